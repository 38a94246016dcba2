/*
 * Keeps the body editor's findings in step with its document and draws them as extra selections.
 * Each contentsChange is turned into a replacement of whole lines in LiveFindings, after which
 * ShowMarks rebuilds every extra selection from the findings line by line. CountChanged goes out
 * only when the total moves. While waiting_ is set, edits are ignored; a viewport paint caught by
 * the event filter posts a low-priority custom event, which triggers the full look, and TipAt can
 * end the wait earlier. LookAtEverything is the fallback whenever a change can't be mapped to
 * lines.
 */
#include "ui/edit/finding_marks.h"

#include "ui/common/qt_text.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <string>
#include <utility>
#include <vector>

namespace rabesko {

FindingMarks::FindingMarks(QPlainTextEdit* editor, const Settings::EnvironmentSection& env)
    : QObject(editor), editor_(editor), rules_(std::make_unique<LiveRules>(env))
{
    connect(editor->document(), &QTextDocument::contentsChange, this,
            &FindingMarks::OnContentsChange);
    LookAtEverything();
}

FindingMarks::~FindingMarks() = default;

void FindingMarks::SetRules(const Settings::EnvironmentSection& env)
{
    // New rules make every stored finding stale, so the whole text is looked at again.
    rules_ = std::make_unique<LiveRules>(env);
    LookAtEverything();
}

void FindingMarks::SetShown(bool shown)
{
    // A call that changes nothing spares a full look at the text.
    if (shown == shown_)
        return;
    shown_ = shown;
    // Hidden, the look runs on no lines, which empties the findings and the marks and sends a
    // count of 0 if the count changed.
    LookAtEverything();
}

void FindingMarks::WaitForFirstPaint()
{
    // A call while already waiting changes nothing.
    if (waiting_)
        return;
    waiting_ = true;
    editor_->viewport()->installEventFilter(this);
}

namespace {

QEvent::Type CatchUpEvent()
{
    // Registered once per run and shared by every FindingMarks, so customEvent can tell its own
    // event from any other.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

bool FindingMarks::eventFilter(QObject* watched, QEvent* e)
{
    // Only the first paint of the viewport counts; the filter comes off at once, so later paints
    // cost nothing.
    if (waiting_ && watched == editor_->viewport() && e->type() == QEvent::Paint) {
        editor_->viewport()->removeEventFilter(this);
        // After this paint has gone out, not within it, and after the
        // repaints already waiting (Qt posts them at low priority): the
        // frame's activation follows its first paint, and the screen settles
        // without waiting for the whole text to be looked at.
        QCoreApplication::postEvent(this, new QEvent(CatchUpEvent()), Qt::LowEventPriority - 1);
    }
    // The paint always goes on to the viewport.
    return false;
}

void FindingMarks::customEvent(QEvent* e)
{
    if (e->type() == CatchUpEvent())
        CatchUp();
}

void FindingMarks::CatchUp()
{
    // Once the wait has ended, nothing is done, so a late catch-up event or a TipAt call never
    // redoes the look.
    if (waiting_)
        LookAtEverything();
}

void FindingMarks::LookAtEverything()
{
    // A full look ends any wait for the first paint, so the posted event that follows finds
    // nothing to do.
    if (std::exchange(waiting_, false))
        editor_->viewport()->removeEventFilter(this);
    // The earlier total lets the signal go out only when the count moves.
    const std::size_t before = findings_.Total();
    std::vector<std::u16string> lines;
    if (shown_) {
        for (QTextBlock b = editor_->document()->firstBlock(); b.isValid(); b = b.next())
            lines.push_back(b.text().toStdU16String());
    }
    findings_.Reset(lines, rules_->rules());
    ShowMarks();
    if (findings_.Total() != before)
        emit CountChanged(findings_.Total());
}

void FindingMarks::OnContentsChange(int position, int removed, int added)
{
    (void)removed;
    // Nothing is kept while hidden; SetShown looks at everything when the marks come back.
    if (!shown_)
        return;
    if (waiting_)
        return; // the whole text is looked at once it has been painted
    QTextDocument* doc = editor_->document();
    // findBlock gives an invalid block for a position past the end, as after text taken from the
    // end, and the last block is used then.
    QTextBlock first = doc->findBlock(position);
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    // The lines now from `first` to `last` stand where the change took out
    // as many lines as the count of lines tells.
    const long addedLines = last.blockNumber() - first.blockNumber() + 1;
    // E.g. findings held 10 lines, the document now has 12, and the change spans 3 blocks: 3 + 10
    // − 12 = 1 line was replaced by 3.
    const long removedLines =
        addedLines + static_cast<long>(findings_.LineCount()) - doc->blockCount();
    // Counts that can't hold, such as findings out of step with the document, fall back to a full
    // look.
    if (addedLines < 1 || removedLines < 0) {
        LookAtEverything();
        return;
    }
    std::vector<std::u16string> lines;
    // `first` is at or before `last` (addedLines is at least 1), so the loop always reaches
    // `last`.
    for (QTextBlock b = first;; b = b.next()) {
        lines.push_back(b.text().toStdU16String());
        if (b == last)
            break;
    }
    const std::size_t before = findings_.Total();
    const auto from = static_cast<std::size_t>(first.blockNumber());
    // Replace's result says whether the marks need drawing again.
    bool redo =
        findings_.Replace(from, static_cast<std::size_t>(removedLines), lines, rules_->rules());
    // A mark the change touched is redone even when the findings stay: text
    // typed at a mark's end would otherwise widen it.
    for (std::size_t i = from; !redo && i < from + lines.size(); ++i)
        redo = !findings_.Line(i).empty();
    // Marks are rebuilt only when needed, so an edit away from any finding leaves the extra
    // selections alone.
    if (redo)
        ShowMarks();
    if (findings_.Total() != before)
        emit CountChanged(findings_.Total());
}

void FindingMarks::ShowMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (findings_.Total() > 0) {
        QTextBlock block = editor_->document()->firstBlock();
        // Lines and blocks are walked together, and the walk stops at whichever runs out first.
        for (std::size_t line = 0; line < findings_.LineCount() && block.isValid();
             ++line, block = block.next()) {
            for (const TextFinding& f : findings_.Line(line)) {
                QTextCursor cursor(block);
                // Starts and lengths are offsets within the line, in the UTF-16 units of the
                // block's text: start 4, length 3 in a block at position 100 covers 104 up to 107.
                cursor.setPosition(block.position() + static_cast<int>(f.start));
                cursor.setPosition(block.position() + static_cast<int>(f.start + f.length),
                                   QTextCursor::KeepAnchor);
                marks.append({cursor, FormatOf(f.finding.kind)});
            }
        }
    }
    // With no marks now and none before, setExtraSelections is skipped.
    if (!marks.isEmpty() || !editor_->extraSelections().isEmpty())
        editor_->setExtraSelections(marks);
}

QString FindingMarks::TipAt(int position)
{
    // A tip asked for before the first paint ends the wait, so it is read from up-to-date
    // findings.
    CatchUp();
    const QTextBlock block = editor_->document()->findBlock(position);
    if (!block.isValid())
        return {};
    // The offset within the line; a position right after a finding's last character is outside it.
    const auto at = static_cast<std::size_t>(position - block.position());
    for (const TextFinding& f : findings_.Line(static_cast<std::size_t>(block.blockNumber()))) {
        if (at >= f.start && at < f.start + f.length)
            return FromSjis(FindingTip(f));
    }
    return {};
}

QTextCharFormat FindingMarks::FormatOf(FindingKind kind)
{
    QTextCharFormat format;
    // Each kind gets its own look: a tinted background, or a coloured underline, wavy for
    // machine-dependent characters.
    switch (kind) {
    case FindingKind::Over80Bytes:
        format.setBackground(QColor(0xFF, 0xE0, 0xE0));
        break;
    case FindingKind::TabCode:
        format.setBackground(QColor(0xD8, 0xD8, 0xF0));
        break;
    case FindingKind::ForbiddenLineStart:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setUnderlineColor(QColor(0xE0, 0x80, 0x00));
        break;
    case FindingKind::MachineDependent:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(Qt::red);
        break;
    }
    return format;
}

} // namespace rabesko
