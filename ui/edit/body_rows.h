// The displayed rows of a document window's body, for the status bar.
#pragma once

#include "ui/window_rules/command_state.h"

#include <QFont>
#include <QFontMetricsF>
#include <QObject>
#include <QPointer>
#include <QTextOption>
#include <array>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

namespace rabesko {

// The rows of a body editor as the status bar counts them: every piece of a
// wrapped line is a row.  The editor lays out only the lines it paints, so
// this lays out the rest, once: afterwards only what changed (or everything,
// after a change of width, font or wrapping), never the whole body on every
// reading.  A line whose characters' widths add up to clearly less than the
// width is one row without being laid out: laying out shapes the text, which
// for most lines of a message is far more work than the answer needs.
class BodyRows : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the editor, as its child.
    explicit BodyRows(QPlainTextEdit* editor);

    // bodyRows and lastRowEmpty; with `caret` also the caret row and column,
    // whether that row is empty and whether anything is selected.
    void Read(DocumentIdleState& state, bool caret);

    QPlainTextEdit* Editor() const { return editor_; }

private:
    void Attach(QTextDocument* document);
    void Changed(int from, int removed, int added);
    void LayOutChanged();
    void LayOut(const QTextBlock& first, const QTextBlock& last);
    // Whether `block` is certainly one row within `width`, told from the
    // advances of its characters alone.  `plainFormats`: no character format
    // of the document has properties, so the fragments need no look.
    bool FitsOneRow(const QTextBlock& block, qreal width, bool plainFormats);
    // The advance of `c` in font_; negative for a character whose width only
    // a layout can tell (a TAB, a control, a mark, half a surrogate pair).
    float Advance(char16_t c);
    // Advance for a character not measured yet.
    float Measure(char16_t c);

    QPlainTextEdit* editor_;
    QPointer<QTextDocument> document_;
    // What the present layout was made for.
    int width_ = -1;
    QFont font_;
    QTextOption::WrapMode wrap_ = QTextOption::NoWrap;
    QTextOption::Flags flags_;
    qreal tabStop_ = -1;
    bool all_ = true;
    // Document positions around what changed since the last reading.
    int dirtyFrom_ = -1;
    int dirtyTo_ = -1;
    // Advances in font_ of the characters met so far, by code unit, in pages
    // of 256 made as they are needed.
    std::optional<QFontMetricsF> metrics_;
    std::array<std::unique_ptr<std::array<float, 256>>, 256> advances_;
};

} // namespace rabesko
