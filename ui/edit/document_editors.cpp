#include "ui/edit/document_editors.h"

#include "ui/common/qt_text.h"
#include "ui/common/sjis_mime.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace rabesko {

namespace {

constexpr char16_t kSelector1 = 0xFE01;
constexpr char16_t kSelector2 = 0xFE02;

bool IsSelector(QChar c)
{
    return c.unicode() == kSelector1 || c.unicode() == kSelector2;
}

// Where Backspace at `caret` starts deleting: a selector goes with the
// character in front of it.  `at(i)` is the character at `i`; only the few
// before the caret are read.
template <typename CharAt> qsizetype BackspaceStart(qsizetype caret, CharAt at)
{
    qsizetype start = caret - 1;
    if (start > 0 && IsSelector(at(start)))
        --start;
    if (start > 0 && at(start).isLowSurrogate() && at(start - 1).isHighSurrogate())
        --start;
    return start;
}

// Length of the character at `i`: a surrogate pair and any selectors after
// it stay whole.
qsizetype CharacterLength(const QString& text, qsizetype i)
{
    qsizetype n = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        n = 2;
    while (i + n < text.size() && IsSelector(text.at(i + n)))
        ++n;
    return n;
}

} // namespace

bool OverridesShortcut(QEvent* e, bool header)
{
    if (e->type() != QEvent::ShortcutOverride)
        return false;
    const EditorKey key = ClassifyEditorKey(*static_cast<QKeyEvent*>(e), header);
    if (key == EditorKey::None)
        return false;
    // A key the frame's menus bind is left to their shortcuts; the control
    // takes every other key it replaces, before any shortcut can.
    if (key == EditorKey::MenuCommand)
        e->ignore();
    else
        e->accept();
    return true;
}

EditorKey ClassifyEditorKey(const QKeyEvent& event, bool header)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;

    if (ctrl && key == Qt::Key_Y)
        return EditorKey::Cut;
    if (ctrl && key == Qt::Key_K)
        return EditorKey::Copy;
    if (header && shift && key == Qt::Key_Down)
        return EditorKey::SelectAll;
    if (header && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (mods == Qt::NoModifier || shift))
        return EditorKey::Enter;
    if (shift && key == Qt::Key_Delete)
        return EditorKey::Cut;
    if (ctrl && key == Qt::Key_Insert)
        return EditorKey::Copy;
    if (shift && key == Qt::Key_Insert)
        return EditorKey::Paste;
    if (ctrl && (key == Qt::Key_Z || key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_V ||
                 key == Qt::Key_A || key == Qt::Key_B || key == Qt::Key_I))
        return EditorKey::MenuCommand;
    // A character typed with at most Shift is bound to none of these, and
    // asking the platform's bindings costs more than the rest of a press.
    if (key < Qt::Key_Escape && (mods & ~Qt::ShiftModifier) == Qt::NoModifier)
        return EditorKey::None;
    // Other bindings of the platform for the same edits (Ctrl+Shift+Z,
    // the Sun keys) would run the controls' own undo and clipboard.
    for (QKeySequence::StandardKey standard :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy,
          QKeySequence::Paste, QKeySequence::SelectAll})
        if (event.matches(standard))
            return EditorKey::Swallow;
    return EditorKey::None;
}

// --- the body editor

BodyEditor::BodyEditor(EditorHost& host, QWidget* parent) : QPlainTextEdit(parent), host_(host)
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    // The strip between the frame and the formatting rectangle is part of
    // the text area.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    setAutoFillBackground(true);
}

QString BodyEditor::Text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

bool BodyEditor::event(QEvent* e)
{
    return OverridesShortcut(e, false) || QPlainTextEdit::event(e);
}

void BodyEditor::keyPressEvent(QKeyEvent* e)
{
    const EditorKey key = ClassifyEditorKey(*e, false);
    switch (key) {
    case EditorKey::None:
        break;
    case EditorKey::Swallow:
    case EditorKey::MenuCommand:
    case EditorKey::Enter:
        e->accept();
        return;
    case EditorKey::Cut:
    case EditorKey::Copy:
    case EditorKey::Paste:
    case EditorKey::SelectAll:
        e->accept();
        host_.EditorCommand(this, key);
        return;
    }
    if (e->key() == Qt::Key_Backspace && !isReadOnly() &&
        (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        QTextCursor cursor = textCursor();
        if (!cursor.hasSelection() && cursor.position() > 0) {
            const qsizetype caret = cursor.position();
            // Not Text(): a copy of the whole body on every press.
            const QTextDocument* doc = document();
            const qsizetype start = BackspaceStart(
                caret, [doc](qsizetype i) { return doc->characterAt(static_cast<int>(i)); });
            cursor.setPosition(static_cast<int>(start));
            cursor.setPosition(static_cast<int>(caret), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            setTextCursor(cursor);
            ensureCursorVisible();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void BodyEditor::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    host_.EditorContextMenu(this, e->globalPos());
}

QMimeData* BodyEditor::createMimeDataFromSelection() const
{
    // A drag or the X selection: plain text for other programs, the exact
    // bytes for this one.
    const EncodeResult bytes = BodyToSjis(textCursor().selectedText());
    if (!bytes.ok())
        return QPlainTextEdit::createMimeDataFromSelection();
    return SjisMimeData(bytes.bytes);
}

void BodyEditor::insertFromMimeData(const QMimeData* source)
{
    // A drop or a middle-button paste: this program's bytes as they were, or
    // another program's text with every kind of line end as one break.
    if (source != nullptr && source->hasFormat(QLatin1String(kSjisMimeType))) {
        insertPlainText(BodyFromSjis(SjisFromMimeData(source).bytes));
        return;
    }
    if (source != nullptr && source->hasText())
        insertPlainText(WithLineFeeds(source->text()));
}

// --- header inputs

HeaderInputEdit::HeaderInputEdit(EditorHost& host, QWidget* parent, std::size_t byteLimit,
                                 bool inputMethod, bool selectOnEntry)
    : QLineEdit(parent), host_(host), byteLimit_(byteLimit), inputMethod_(inputMethod),
      selectOnEntry_(selectOnEntry)
{}

QVariant HeaderInputEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && !inputMethod_)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

bool HeaderInputEdit::event(QEvent* e)
{
    return OverridesShortcut(e, true) || QLineEdit::event(e);
}

QString HeaderInputEdit::Fitting(const QString& typed) const
{
    if (byteLimit_ == 0)
        return typed;
    QString remaining = text();
    if (hasSelectedText())
        remaining.remove(selectionStart(), selectedText().size());
    const std::size_t used = SjisByteCount(remaining);
    if (used >= byteLimit_)
        return {};
    const std::size_t room = byteLimit_ - used;
    qsizetype end = 0;
    std::size_t length = 0;
    while (end < typed.size()) {
        const qsizetype n = CharacterLength(typed, end);
        const std::size_t bytes = SjisByteCount(typed.mid(end, n));
        if (length + bytes > room)
            break;
        length += bytes;
        end += n;
    }
    return typed.left(end);
}

void HeaderInputEdit::keyPressEvent(QKeyEvent* e)
{
    const EditorKey key = ClassifyEditorKey(*e, true);
    switch (key) {
    case EditorKey::None:
        break;
    case EditorKey::Swallow:
    case EditorKey::MenuCommand:
        e->accept();
        return;
    case EditorKey::Cut:
    case EditorKey::Copy:
    case EditorKey::Paste:
    case EditorKey::SelectAll:
    case EditorKey::Enter:
        e->accept();
        host_.EditorCommand(this, key);
        return;
    }
    if (e->key() == Qt::Key_Backspace && !isReadOnly() &&
        (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
        !hasSelectedText() && cursorPosition() > 0) {
        const qsizetype caret = cursorPosition();
        const QString current = text();
        const qsizetype start =
            BackspaceStart(caret, [&current](qsizetype i) { return current.at(i); });
        setSelection(static_cast<int>(start), static_cast<int>(caret - start));
        del();
        e->accept();
        return;
    }

    const QString typed = e->text();
    const bool typesText =
        !typed.isEmpty() && typed.at(0).isPrint() &&
        (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier)) ==
            Qt::NoModifier;
    if (typesText && byteLimit_ != 0) {
        const QString fitting = Fitting(typed);
        e->accept();
        if (fitting.size() == typed.size()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        // Typing beyond the limit is refused; a text that fits in part is
        // typed as far as it fits.
        if (!fitting.isEmpty())
            insert(fitting);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void HeaderInputEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (byteLimit_ == 0 || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    const QString fitting = Fitting(e->commitString());
    if (fitting.size() == e->commitString().size()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent limited(e->preeditString(), e->attributes());
    limited.setCommitString(fitting, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&limited);
}

void HeaderInputEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // QLineEdit selects everything when it is entered from the keyboard.
    const Qt::FocusReason reason = e->reason();
    if (!selectOnEntry_ && hasSelectedText() &&
        (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason))
        deselect();
}

void HeaderInputEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason reason = e->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        emit Left();
}

void HeaderInputEdit::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    host_.EditorContextMenu(this, e->globalPos());
}

} // namespace rabesko
