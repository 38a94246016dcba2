// The live check's marks on a body editor: which ranges are marked after
// typing, pasting, replacing lines and undo, and the count.  Marks are listed
// in line order and, within a line, in the check's order of kinds.
#include "core/settings/settings.h"
#include "finding_mark_list.h"
#include "ui/common/qt_text.h"
#include "ui/edit/finding_marks.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

using namespace rabesko;
using namespace rabesko::test;

// Each slot builds its own QPlainTextEdit and FindingMarks, so no marks or counts carry over from
// one test to the next.
class TestFindingMarks : public QObject
{
    Q_OBJECT

private slots:
    // The CountChanged record must read exactly 1, 2, 3. No zero is emitted before the first mark,
    // and no repeat comes from keystrokes that leave the count as it was.
    void typingMarksOnlyWhatTheCheckFinds()
    {
        QPlainTextEdit edit;
        FindingMarks marks(&edit, Settings::Defaults().Environment);
        std::vector<std::size_t> counts;
        connect(&marks, &FindingMarks::CountChanged, this,
                [&](std::size_t n) { counts.push_back(n); });
        edit.show();
        edit.setFocus();
        // Eighty single-byte characters reach the limit without passing it, so the line has no
        // mark yet.
        QTest::keyClicks(&edit, QString(80, QLatin1Char('x')));
        QCOMPARE(Marks(edit), std::vector<Mark>());
        QTest::keyClicks(&edit, QStringLiteral("yz"));
        // As these cases show, a Mark reads as block number, start column, length and kind. The
        // two bytes typed past the limit are columns 80 and 81, giving start 80 and length 2.
        QCOMPARE(Marks(edit), (std::vector<Mark>{{0, 80, 2, FindingKind::Over80Bytes}}));
        QTest::keyClick(&edit, Qt::Key_Return);
        // The new line starts with two slashes, which gives a forbidden-start mark of length 2 at
        // column 0. The tab after "//a" sits at column 3.
        QTest::keyClicks(&edit, QStringLiteral("//a\t"));
        QCOMPARE(Marks(edit), (std::vector<Mark>{{0, 80, 2, FindingKind::Over80Bytes},
                                                 {1, 3, 1, FindingKind::TabCode},
                                                 {1, 0, 2, FindingKind::ForbiddenLineStart}}));
        // Typed right after a mark, the text is not taken into it.
        QTest::keyClicks(&edit, QStringLiteral("b"));
        QCOMPARE(Marks(edit), (std::vector<Mark>{{0, 80, 2, FindingKind::Over80Bytes},
                                                 {1, 3, 1, FindingKind::TabCode},
                                                 {1, 0, 2, FindingKind::ForbiddenLineStart}}));
        QCOMPARE(marks.Count(), std::size_t(3));
        QCOMPARE(counts, (std::vector<std::size_t>{1, 2, 3}));
        // TipAt takes a document position, not a column. The block's position plus the tab's
        // column 3 therefore lands inside the tab mark.
        QCOMPARE(marks.TipAt(edit.document()->findBlockByNumber(1).position() + 3),
                 UiText("TABコード"));
        // Position 2 lies among the first line's x characters, well before column 80, so no mark
        // covers it and the tip is empty.
        QCOMPARE(marks.TipAt(2), UiText("")); // no mark there
    }

    void pastingReplacingAndUndo()
    {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
        // The marks object is built after the text is set. The settings test below shows that
        // construction checks text already present; this text simply has nothing to mark.
        FindingMarks marks(&edit, Settings::Defaults().Environment);
        QCOMPARE(Marks(edit), std::vector<Mark>());

        // Paste two lines with a circled one into the middle of "two".
        QTextCursor cursor(edit.document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::Right);
        cursor.insertText(QStringLiteral("\u2460\n/e\t"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("one\nt\u2460\n/e\two\nthree"));
        QCOMPARE(Marks(edit), (std::vector<Mark>{{1, 1, 1, FindingKind::MachineDependent},
                                                 {2, 2, 1, FindingKind::TabCode},
                                                 {2, 0, 2, FindingKind::ForbiddenLineStart}}));
        // The block position plus 1 is the circled one's column. Its tip quotes the character
        // itself.
        QCOMPARE(marks.TipAt(edit.document()->findBlockByNumber(1).position() + 1),
                 UiText("機種依存文字「①」(8740)"));

        // Replacing two lines by one, as aligning does.
        QTextCursor lines(edit.document()->findBlockByNumber(1));
        lines.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
        lines.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        lines.insertText(QStringLiteral("    \t"));
        QCOMPARE(Marks(edit), (std::vector<Mark>{{1, 4, 1, FindingKind::TabCode}}));
        QCOMPARE(marks.Count(), std::size_t(1));

        // One undo brings back the two pasted lines with all three marks. The marks are found
        // again from the restored text.
        edit.undo();
        QCOMPARE(Marks(edit), (std::vector<Mark>{{1, 1, 1, FindingKind::MachineDependent},
                                                 {2, 2, 1, FindingKind::TabCode},
                                                 {2, 0, 2, FindingKind::ForbiddenLineStart}}));
        // The second undo removes the paste, leaving the original clean three lines and a count of
        // zero.
        edit.undo();
        QCOMPARE(Marks(edit), std::vector<Mark>());
        QCOMPARE(marks.Count(), std::size_t(0));
    }

    // Lines an edit does not touch keep their marks, which move with them.
    void marksFollowTheirTextWhenLinesAboveChange()
    {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("a\n\tb"));
        FindingMarks marks(&edit, Settings::Defaults().Environment);
        QTextCursor top(edit.document());
        top.insertText(QStringLiteral("x\ny\n"));
        // Inserting two lines at the top moves the tab line from block 1 to block 3. Its mark
        // moves with it, at the same column.
        QCOMPARE(Marks(edit), (std::vector<Mark>{{3, 0, 1, FindingKind::TabCode}}));
        QTextCursor tabLine(edit.document()->findBlockByNumber(3));
        // Typing "z" at the start of the tab line pushes the tab to column 1.
        tabLine.insertText(QStringLiteral("z"));
        QCOMPARE(Marks(edit), (std::vector<Mark>{{3, 1, 1, FindingKind::TabCode}}));
        top.movePosition(QTextCursor::Start);
        // The selection spans the two inserted lines, so removing them brings the tab line back to
        // block 1. Its column stays 1.
        top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
        top.removeSelectedText();
        QCOMPARE(Marks(edit), (std::vector<Mark>{{1, 1, 1, FindingKind::TabCode}}));
    }

    void settingsAndTheViewSwitch()
    {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("a\tb\n\u2460"));
        Settings s = Settings::Defaults();
        FindingMarks marks(&edit, s.Environment);
        QCOMPARE(marks.Count(), std::size_t(2));

        s.Environment.CheckTabCode = false;
        // SetRules re-checks at once. With the tab check off, only the circled one stays marked.
        marks.SetRules(s.Environment);
        QCOMPARE(Marks(edit), (std::vector<Mark>{{1, 0, 1, FindingKind::MachineDependent}}));

        // Hiding clears every mark and sets the count to zero.
        marks.SetShown(false);
        QCOMPARE(Marks(edit), std::vector<Mark>());
        QCOMPARE(marks.Count(), std::size_t(0));
        // Typing while hidden looks at nothing.
        edit.appendPlainText(QStringLiteral("\u2460"));
        QCOMPARE(marks.Count(), std::size_t(0));
        // Showing again checks the whole text under the current rules. The tab is still unchecked,
        // so the count of 2 comes from the two circled ones, including the one added while hidden.
        marks.SetShown(true);
        QCOMPARE(marks.Count(), std::size_t(2));
    }
};

QTEST_MAIN(TestFindingMarks)
#include "test_finding_marks.moc"
