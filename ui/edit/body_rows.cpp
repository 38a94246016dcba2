#include "ui/edit/body_rows.h"

#include "ui/common/qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace rabesko {

BodyRows::BodyRows(QPlainTextEdit* editor) : QObject(editor), editor_(editor)
{
    Attach(editor->document());
}

void BodyRows::Attach(QTextDocument* document)
{
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    all_ = true;
    dirtyFrom_ = dirtyTo_ = -1;
    connect(document, &QTextDocument::contentsChange, this, &BodyRows::Changed);
}

void BodyRows::Changed(int from, int removed, int added)
{
    // The layout itself learns of a change after this signal, so the blocks
    // are laid out at the next reading; until then the range only widens.
    if (dirtyFrom_ < 0) {
        dirtyFrom_ = from;
        dirtyTo_ = from + added;
        return;
    }
    int to = dirtyTo_;
    if (to >= from + removed)
        to += added - removed;
    else if (to > from)
        to = from + added;
    dirtyFrom_ = std::min(dirtyFrom_, from);
    dirtyTo_ = std::max(to, from + added);
}

namespace {

// Not yet measured.
constexpr float kUnmeasured = -2;

} // namespace

float BodyRows::Measure(char16_t c)
{
    std::unique_ptr<std::array<float, 256>>& page = advances_[c >> 8];
    if (!page) {
        page = std::make_unique<std::array<float, 256>>();
        page->fill(kUnmeasured);
    }
    float& advance = (*page)[c & 0xFF];
    const QChar ch(c);
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        advance = -1;
        break;
    default:
        advance = static_cast<float>(metrics_->horizontalAdvance(ch));
        break;
    }
    return advance;
}

inline float BodyRows::Advance(char16_t c)
{
    if (const auto& page = advances_[c >> 8]) {
        const float advance = (*page)[c & 0xFF];
        if (advance != kUnmeasured)
            return advance;
    }
    return Measure(c);
}

bool BodyRows::FitsOneRow(const QTextBlock& block, qreal width, bool plainFormats)
{
    if (!block.isVisible() || !block.layout()->preeditAreaText().isEmpty())
        return false;
    // The body holds plain text: a character format of its own (a font
    // among others) would make the document's font the wrong measure.
    if (!plainFormats) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().propertyCount() != 0)
                return false;
        }
    }
    qreal sum = 0;
    const QString text = block.text();
    for (const QChar c : text) {
        const float advance = Advance(c.unicode());
        if (advance < 0)
            return false;
        sum += advance;
        if (sum > width)
            return false;
    }
    return true;
}

void BodyRows::LayOut(const QTextBlock& first, const QTextBlock& last)
{
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document_->documentLayout());
    if (layout == nullptr)
        return;
    const QTextOption option = document_->defaultTextOption();
    const bool wraps = option.wrapMode() != QTextOption::NoWrap;
    const bool measurable =
        !wraps || !option.flags().testFlag(QTextOption::AddSpaceForLineAndParagraphSeparators);
    // The width a line is laid out in: the editor gives its layout the width
    // of its viewport.  Less a margin for what shaping may add to the plain
    // sum of advances (kerning).
    const int viewport = editor_->viewport()->width();
    qreal width = viewport > 0 ? qreal(viewport) : qreal(INT_MAX);
    width -= 2 * document_->documentMargin();
    width -= std::max<qreal>(8, width / 20);
    // Where the document has never held a character format with properties
    // of its own, no block is asked about its fragments.
    const QList<QTextFormat> formats = document_->allFormats();
    const bool plainFormats =
        std::none_of(formats.cbegin(), formats.cend(), [](const QTextFormat& format) {
            return format.isCharFormat() && format.propertyCount() != 0;
        });
    const QSizeF before = layout->documentSize();
    {
        // One size change for the whole pass, not one per block: the editor
        // refits its scroll bar on each.
        const QSignalBlocker quiet(layout);
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (block.layout()->lineCount() == 0) {
                if (measurable && block.isVisible() &&
                    (!wraps || FitsOneRow(block, width, plainFormats))) {
                    // The editor lays it out when it paints it, to the same
                    // one row.
                    if (block.lineCount() != 1)
                        block.setLineCount(1);
                } else {
                    layout->ensureBlockLayout(block);
                }
            }
            if (block == last)
                break;
        }
    }
    const QSizeF after = layout->documentSize();
    if (after != before)
        emit layout->documentSizeChanged(after);
}

void BodyRows::LayOutChanged()
{
    QTextDocument* doc = document_;
    // A new width, font or wrapping clears every block's layout.
    const QTextOption option = doc->defaultTextOption();
    const int width = editor_->viewport()->width();
    const QFont font = doc->defaultFont();
    if (width != width_ || option.wrapMode() != wrap_ || option.flags() != flags_ ||
        option.tabStopDistance() != tabStop_ || font != font_) {
        width_ = width;
        wrap_ = option.wrapMode();
        flags_ = option.flags();
        tabStop_ = option.tabStopDistance();
        if (font != font_ || !metrics_) {
            font_ = font;
            metrics_.emplace(font_);
            for (auto& page : advances_)
                page.reset();
        }
        all_ = true;
    }
    if (all_) {
        LayOut(doc->firstBlock(), doc->lastBlock());
    } else if (dirtyFrom_ >= 0) {
        const int end = std::max(0, doc->characterCount() - 1);
        LayOut(doc->findBlock(std::min(dirtyFrom_, end)), doc->findBlock(std::min(dirtyTo_, end)));
    }
    all_ = false;
    dirtyFrom_ = dirtyTo_ = -1;
}

void BodyRows::Read(DocumentIdleState& state, bool caret)
{
    if (editor_->document() != document_)
        Attach(editor_->document());
    QTextDocument* doc = document_;
    LayOutChanged();

    state.bodyRows = static_cast<std::size_t>(std::max(0, doc->lineCount()));
    state.lastRowEmpty = doc->lastBlock().length() <= 1;
    if (!caret)
        return;

    const QTextCursor cursor = editor_->textCursor();
    state.bodySelection = cursor.hasSelection();
    const int start = cursor.selectionStart();
    const QTextBlock block = doc->findBlock(start);
    if (!block.isValid()) {
        state.caretRow = state.caretColumn = 0;
        state.caretRowEmpty = true;
        return;
    }
    doc->documentLayout()->blockBoundingRect(block); // lays it out if it is not
    const int inBlock = start - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    const int rowStart = line.isValid() ? line.textStart() : 0;
    const int rowIndex = line.isValid() ? line.lineNumber() : 0;
    state.caretRow = static_cast<std::size_t>(block.firstLineNumber() + rowIndex);
    state.caretColumn =
        ToSjisForDisplay(
            QStringView(block.text()).sliced(rowStart, std::max(0, inBlock - rowStart)))
            .size();
    state.caretRowEmpty = line.isValid() ? line.textLength() == 0 : block.length() <= 1;
}

} // namespace rabesko
