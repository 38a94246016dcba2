/*
 * Builds a document window's idle state from its widgets. Focus is looked for in the body editor
 * first, then in the header inputs in order. For a focused input, its text and selection are
 * converted to Shift_JIS byte offsets. The body then adds its own rows and caret through
 * BodyRows::Read.
 */
#include "ui/frame/document_idle_state.h"

#include "ui/common/qt_text.h"
#include "ui/edit/body_rows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>

namespace rabesko {

namespace {

// True when the focused widget is the control or lies inside it; false when either is null, so a
// null input slot never matches.
bool Within(const QWidget* focused, const QWidget* control)
{
    return control != nullptr && focused != nullptr &&
           (focused == control || control->isAncestorOf(focused));
}

} // namespace

DocumentIdleState
ReadDocumentIdleState(BodyRows& body, const std::array<const QLineEdit*, kHeaderInputCount>& inputs,
                      const QWidget* focused, const UndoState& undo, bool modified)
{
    DocumentIdleState state;
    state.modified = modified;
    state.undo = &undo;
    state.focus = IdleFocus::Elsewhere;
    if (Within(focused, body.Editor()))
        state.focus = IdleFocus::Body;
    // The loop stops at the first input that holds focus, and it does not run at all when the body
    // has focus.
    for (std::size_t i = 0; i < inputs.size() && state.focus == IdleFocus::Elsewhere; ++i) {
        const QLineEdit* input = inputs[i];
        if (!Within(focused, input))
            continue;
        state.focus = IdleFocus::Header;
        state.input = static_cast<HeaderInput>(i);
        const QString text = input->text();
        const int start =
            input->hasSelectedText() ? input->selectionStart() : input->cursorPosition();
        const int end = input->hasSelectedText() ? input->selectionEnd() : start;
        state.inputText = ToSjisForDisplay(text);
        // Offsets count Shift_JIS bytes before and inside the selection, not QChar positions; for
        // example, two double-byte characters before the caret give a start of 4.
        state.inputSelectionStart = ToSjisForDisplay(QStringView(text).first(start)).size();
        state.inputSelectionEnd =
            state.inputSelectionStart +
            ToSjisForDisplay(QStringView(text).sliced(start, end - start)).size();
    }
    // The body reads its rows in every case; the flag tells it whether it holds the focus.
    body.Read(state, state.focus == IdleFocus::Body);
    return state;
}

} // namespace rabesko
