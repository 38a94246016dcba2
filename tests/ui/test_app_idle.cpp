/*
 * Checks AppIdle, the frame's idle refresh: it reads the active document window's state and sets
 * the status bar panels for caret position, row count, modified marker and lock lamps, enables the
 * speed buttons and keeps the menu actions in step with them. FakeDocument stands in for the real
 * document window, with real editors whose state it reports through ReadDocumentIdleState. Some
 * tests call Idle()->Run() directly; others leave the refresh to the event loop and count Runs()
 * and Changes() to check that it follows real changes, stops when nothing happens and skips
 * wake-ups that only repaint or blink the caret.
 */
#include "core/message/undo_state.h"
#include "core/text/codec.h"
#include "ui/common/qt_text.h"
#include "ui/edit/body_rows.h"
#include "ui/frame/app_idle.h"
#include "ui/frame/document_idle_state.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/gauge/child_window_standard.h"

#include "frame_fixture.h"
#include "null_document_window.h"
#include "text_literals.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <optional>

using namespace rabesko;
using test::FramePlace;
using test::ShownFrame;
using test::U;

namespace {

// A document window with the inputs of the real one: the body editor and the
// five header inputs, whose state it reports as the real window does.
class FakeDocument : public NullDocumentWindow
{
public:
    FakeDocument()
    {
        // The five header inputs stand above the body in one column, and the body takes all the
        // spare height.
        auto* column = new QVBoxLayout(this);
        for (auto& input : inputs) {
            input = new QLineEdit(this);
            column->addWidget(input);
        }
        body = new QPlainTextEdit(this);
        body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // With the scroll bar always shown, the viewport width, and so the wrapping, does not
        // change when the text grows long enough to scroll.
        body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        column->addWidget(body, 1);
        rows = new BodyRows(body);
    }

    QPlainTextEdit* body = nullptr;
    BodyRows* rows = nullptr;
    // Indexed by casting a HeaderInput value, as input() does.
    std::array<QLineEdit*, kHeaderInputCount> inputs{};
    // The tests set undo, modified and the undo fields directly to choose which commands the
    // refresh should enable.
    UndoState undo;
    bool modified = false;
    int idleCalls = 0;

    QLineEdit* input(HeaderInput i) const { return inputs[static_cast<std::size_t>(i)]; }

    DocumentIdleState IdleState() const override
    {
        // IdleState is const in the interface, so a const_cast is needed to count the calls.
        ++const_cast<FakeDocument*>(this)->idleCalls;
        std::array<const QLineEdit*, kHeaderInputCount> edits{};
        // ReadDocumentIdleState takes const pointers, so the inputs are copied into an array of
        // that type.
        std::copy(inputs.begin(), inputs.end(), edits.begin());
        // focusWidget() names the window's focus child even while another window is active, which
        // the inactive-program test depends on.
        return ReadDocumentIdleState(*rows, edits, focusWidget(), undo, modified);
    }
};

std::unique_ptr<THakelClass> Frame(Settings settings = Settings::Defaults())
{
    return ShownFrame(std::move(settings), FramePlace(10, 20, 800, 600));
}

FakeDocument* AddDocument(THakelClass& frame)
{
    // The MDI area takes ownership of the fake; making its subwindow active makes it the document
    // the refresh reads.
    auto* doc = new FakeDocument;
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(doc);
    sub->resize(500, 300);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return doc;
}

// Every block laid out from scratch and its rows counted: what the status
// bar must show, whatever was laid out before.
int FreshRowCount(QPlainTextEdit* editor)
{
    QTextDocument* doc = editor->document();
    int rows = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        // Asking for the block's bounding rectangle makes the document lay the block out if it has
        // not, so lineCount reflects the current width and font rather than an earlier layout.
        doc->documentLayout()->blockBoundingRect(b);
        rows += b.layout()->lineCount();
    }
    return rows;
}

// Runs the event loop undisturbed (it blocks whenever it has nothing to do)
// for `ms` milliseconds.
void RunLoop(int ms)
{
    QEventLoop loop;
    // A single-shot timer ends the nested loop; with nothing else to do the loop blocks, so each
    // wake-up it makes is a real one and the run counts stay meaningful.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paint events of a widget: each blink of the caret paints it.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go through; the filter only counts.
        return false;
    }
};

} // namespace

class TestAppIdle : public QObject
{
    Q_OBJECT

private:
    const StatusBarPanels* p = nullptr;

    static bool Enabled(const THakelClass& frame, int n)
    {
        // SpeedButton(n) is looked up by its number; the tests use 1 to 22.
        return frame.SpeedButton(n)->isEnabled();
    }

    // SpeedButton11 to SpeedButton21 as '1' and '0'.
    static QString EditButtons(const THakelClass& frame)
    {
        // Button 11 gives the first character: "00000111111" means 11 to 15 disabled and 16 to 21
        // enabled.
        QString bits;
        for (int n = 11; n <= 21; ++n)
            bits += Enabled(frame, n) ? u'1' : u'0';
        return bits;
    }

    static void ExpectMirrors(const THakelClass& frame)
    {
        const MainMenuItems& m = frame.Menus();
        // Each menu action is paired with the speed button it must match in enabled state.
        const std::pair<QAction*, int> pairs[] = {{m.menuFS, 4},  {m.menuEU, 11}, {m.menuET, 12},
                                                  {m.menuEC, 13}, {m.menuEP, 14}, {m.menuEQ, 15},
                                                  {m.menuEF, 16}, {m.menuEI, 20}, {m.menuEA, 21}};
        for (const auto& [action, button] : pairs)
            QCOMPARE(action->isEnabled(), Enabled(frame, button));
    }

private slots:
    void init()
    {
        // A flash time of zero stops the caret blinking so blinks cause no wake-ups, and an empty
        // clipboard starts each test with Paste disabled.
        QApplication::setCursorFlashTime(0);
        QGuiApplication::clipboard()->clear();
    }

    void noChildWindowEmptiesPanelsAndDisablesDocumentCommands()
    {
        auto frame = Frame();
        const StatusBarPanels& s = frame->StatusBar();
        // Panels and buttons are first set to stale values, so the test shows that Run clears and
        // disables them rather than relying on how they started.
        for (QLabel* panel : {s.Panel4, s.Panel5, s.Panel6, s.Panel9})
            panel->setText(QStringLiteral("old"));
        for (int n = 1; n <= 22; ++n)
            frame->SpeedButton(n)->setEnabled(true);
        frame->Menus().menuVM->menuAction()->setEnabled(true);

        frame->Idle()->Run();
        for (QLabel* panel : {s.Panel4, s.Panel5, s.Panel6, s.Panel9})
            QCOMPARE(panel->text(), QString());
        for (int n = 1; n <= 22; ++n)
            QCOMPARE(Enabled(*frame, n), n <= 3 || n == 10 || n == 22);
        QVERIFY(!frame->Menus().menuVM->menuAction()->isEnabled());
        ExpectMirrors(*frame);
    }

    void lampsFollowTheLocksAndGoDarkWhileTheKeyIsDown()
    {
        auto frame = Frame();
        LockKeys keys;
        // The lambda captures keys by reference, so each change made below is read by the next
        // Run.
        frame->Idle()->SetLockKeysForTesting([&keys] { return keys; });
        const StatusBarPanels& s = frame->StatusBar();

        keys.capsLockOn = true;
        frame->Idle()->Run();
        QCOMPARE(s.Panel8->text(), U("CAP"));
        QCOMPARE(s.Panel7->text(), QString());
        // With the Caps Lock key held down, the CAP lamp goes dark although the lock is still on.
        keys.capsLockDown = true;
        keys.numLockOn = true;
        frame->Idle()->Run();
        QCOMPARE(s.Panel8->text(), QString());
        QCOMPARE(s.Panel7->text(), U("NUM"));
        keys = {};
        frame->Idle()->Run();
        QCOMPARE(s.Panel7->text(), QString());
    }

    void bodyCaretLineCountAndModifiedMarker()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        // A full-width character and a line break in bytes: あ is two bytes.
        doc->body->setPlainText(BodyFromSjis(Sjis("abc\r\nあいう\r\n")));
        doc->body->setFocus();
        QTextCursor c = doc->body->textCursor();
        c.setPosition(doc->body->document()->findBlockByNumber(1).position() + 1);
        doc->body->setTextCursor(c);

        frame->Idle()->Run();
        const StatusBarPanels& s = frame->StatusBar();
        QCOMPARE(s.Panel5->text(), U("2:3"));
        QCOMPARE(s.Panel6->text(), U("行数:2"));
        QCOMPARE(s.Panel9->text(), QString());
        QCOMPARE(EditButtons(*frame), U("00000111111"));
        ExpectMirrors(*frame);

        doc->modified = true;
        doc->undo.undoFlag = true;
        // A selection made backwards shows where it starts.
        c.setPosition(doc->body->document()->findBlockByNumber(1).position() + 3);
        c.setPosition(1, QTextCursor::KeepAnchor);
        doc->body->setTextCursor(c);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        // Processing events lets the clipboard change arrive before Run reads it.
        QCoreApplication::processEvents();
        frame->Idle()->Run();
        QCOMPARE(s.Panel5->text(), U("1:2"));
        QCOMPARE(s.Panel9->text(), U("更新"));
        QCOMPARE(EditButtons(*frame), U("11111111111"));
        ExpectMirrors(*frame);

        // The empty last row: caret there, nothing to format or align.
        c.movePosition(QTextCursor::End);
        doc->body->setTextCursor(c);
        frame->Idle()->Run();
        QCOMPARE(s.Panel5->text(), U("3:1"));
        QCOMPARE(EditButtons(*frame), U("10011000011"));
    }

    void headerInputCountsAsLineZeroAndKeepsTheMarker()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        const StatusBarPanels& s = frame->StatusBar();
        doc->body->setPlainText(QStringLiteral("text"));
        doc->modified = true;
        doc->body->setFocus();
        frame->Idle()->Run();
        QCOMPARE(s.Panel9->text(), U("更新"));

        QLineEdit* handle = doc->input(HeaderInput::Handle);
        handle->setText(U("ab漢字"));
        handle->setFocus();
        handle->setCursorPosition(3);
        doc->modified = false;
        // The undo field holds the current text, so there is nothing to undo and only button 21
        // stays enabled.
        doc->undo.field(HeaderInput::Handle).text = Sjis("ab漢字");
        frame->Idle()->Run();
        QCOMPARE(s.Panel5->text(), U("0:5"));
        QCOMPARE(s.Panel6->text(), U("行数:1"));
        QCOMPARE(s.Panel9->text(), U("更新")); // as it was
        QCOMPARE(EditButtons(*frame), U("00000000001"));

        handle->setSelection(4, -3); // backwards over 字 and 漢
        // Once the undo field differs from the text, undo is enabled along with cut and copy for
        // the selection, which starts at byte 1 and shows as 0:2.
        doc->undo.field(HeaderInput::Handle).text = "ab";
        frame->Idle()->Run();
        QCOMPARE(s.Panel5->text(), U("0:2"));
        QCOMPARE(EditButtons(*frame), U("11100000001"));
        ExpectMirrors(*frame);
    }

    void focusWithinTheWindowCountsWhenTheProgramIsNotActive()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->input(HeaderInput::ForumTitle)->setText(QStringLiteral("abc"));
        doc->input(HeaderInput::ForumTitle)->setFocus();
        auto other = std::make_unique<QWidget>();
        other->show();
        // The frame is not the active window here, yet the title input with its caret at the end
        // of "abc" still shows as 0:4.
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        frame->Idle()->Run();
        QCOMPARE(frame->StatusBar().Panel5->text(), U("0:4"));
    }

    void standardWindowActiveLeavesCommandsAsItSetThem()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setPlainText(QStringLiteral("a\nb"));
        doc->body->setFocus();
        frame->Idle()->Run();
        QVERIFY(Enabled(*frame, 21));

        LockKeys keys;
        frame->Idle()->SetLockKeysForTesting([&keys] { return keys; });
        // While the standard window is active, the refresh is expected to leave the document
        // commands and the row panel as they stand.
        THakelGClass* standard = THakelGClass::Open(*frame);
        QTRY_COMPARE(frame->ClientArea()->currentSubWindow(), standard);
        frame->Idle()->Run();
        // An odd state nobody would set, to see that it stays.
        frame->SpeedButton(20)->setEnabled(true);
        frame->StatusBar().Panel6->setText(QStringLiteral("kept"));
        const QString edit = EditButtons(*frame);
        const std::uint64_t before = frame->Idle()->Changes();

        frame->Idle()->Run();
        // The one change is menuEI following button 20, which the test enabled by hand.
        QCOMPARE(frame->Idle()->Changes(), before + 1); // menuEI follows its button
        QCOMPARE(EditButtons(*frame), edit);
        QCOMPARE(frame->StatusBar().Panel6->text(), U("kept"));
        QVERIFY(frame->Menus().menuEI->isEnabled());
        ExpectMirrors(*frame);

        // The lamps alone still follow the keyboard.
        keys.capsLockOn = true;
        frame->Idle()->Run();
        QCOMPARE(frame->StatusBar().Panel8->text(), U("CAP"));
        QCOMPARE(frame->StatusBar().Panel6->text(), U("kept"));
    }

    void rowsAreTheWrappedRowsTheEditorDisplays()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        QPlainTextEdit* body = doc->body;
        QString longLine;
        for (int i = 0; i < 60; ++i)
            longLine += U("あいうえおかきくけこ");
        body->setPlainText(U("short\n") + longLine + U("\nend"));
        body->setFocus();
        frame->Idle()->Run();

        const StatusBarPanels& s = frame->StatusBar();
        const int rows = FreshRowCount(body);
        QVERIFY2(rows > 4, "the long line wraps");
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(rows));

        // The caret at the very end stands on the last row.
        QTextCursor c = body->textCursor();
        c.movePosition(QTextCursor::End);
        body->setTextCursor(c);
        frame->Idle()->Run();
        // The caret after "end" stands on the last row at column 4: three bytes, counted from one.
        QCOMPARE(s.Panel5->text(), U("%1:4").arg(rows));

        // On the second row of the long line, counted in bytes from that row.
        const QTextBlock block = body->document()->findBlockByNumber(1);
        const QTextLine second = block.layout()->lineAt(1);
        // Two full-width characters into the long line's second row are 4 bytes, shown as column
        // 5; row 3, because "short" fills row 1 and the long line starts on row 2.
        c.setPosition(block.position() + second.textStart() + 2);
        body->setTextCursor(c);
        frame->Idle()->Run();
        QCOMPARE(s.Panel5->text(), U("3:5"));

        // A narrower window wraps into more rows, a wider one into fewer.
        for (int width : {300, 700}) {
            // Resizing the subwindow, then processing events, lets the editor lay out again before
            // the refresh counts.
            doc->parentWidget()->resize(width, 300);
            QCoreApplication::processEvents();
            frame->Idle()->Run();
            QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));
        }
        // The loop ends at 700 pixels, wider than the 500 the window started at, so there are
        // fewer rows than before.
        QVERIFY(FreshRowCount(body) < rows);

        // Text put in across lines, then a larger font.
        c.setPosition(2);
        // Inserting at position 2 puts the text inside "short", splitting it across lines.
        c.insertText(longLine + U("\n\n") + longLine);
        frame->Idle()->Run();
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));
        QFont larger = body->font();
        larger.setPointSize(larger.pointSize() * 2);
        body->setFont(larger);
        QCoreApplication::processEvents();
        frame->Idle()->Run();
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));
    }

    void linesNearTheEdgeCountTheRowsTheEditorDisplays()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        QPlainTextEdit* body = doc->body;
        body->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        body->setFocus();
        QCoreApplication::processEvents();

        // Every length from well inside the width to past it, in full-width,
        // half-width and mixed text, and with a TAB or a selector, whose
        // widths only a layout tells.
        const QFontMetricsF metrics(body->font());
        const qreal width = body->viewport()->width();
        QString text;
        for (const QString& unit :
             {U("あ"), U("a"), U("aあ"), U("\tあ"), U("辻\uFE01"), U("ab ")}) {
            // For a unit that fits, say, 20 times, lines of 14 to 22 units are added, so lengths
            // just inside and just past the edge are all covered.
            const int fit = static_cast<int>(width / metrics.horizontalAdvance(unit));
            for (int n = std::max(1, fit - 6); n <= fit + 2; ++n)
                text += unit.repeated(n) + u'\n';
        }
        text.chop(1); // an empty last row would not count
        body->setPlainText(text);
        const StatusBarPanels& s = frame->StatusBar();
        frame->Idle()->Run();
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));

        // Narrower, so that more lines wrap, then without wrapping.
        doc->parentWidget()->resize(doc->parentWidget()->width() * 2 / 3, 300);
        QCoreApplication::processEvents();
        frame->Idle()->Run();
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));
        body->setLineWrapMode(QPlainTextEdit::NoWrap);
        QCoreApplication::processEvents();
        frame->Idle()->Run();
        // Without wrapping, each block is exactly one row.
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(body->document()->blockCount()));

        // A line in a larger font of its own: by the document's font it
        // would fit, in its own it wraps.
        body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        const int fit =
            static_cast<int>(body->viewport()->width() / metrics.horizontalAdvance(U("あ")));
        // Each line is four characters short of filling the width in the document's font, so each
        // takes one row until its own font grows.
        body->setPlainText(U("あ").repeated(fit - 4) + u'\n' + U("あ").repeated(fit - 4));
        frame->Idle()->Run();
        QCOMPARE(s.Panel6->text(), U("行数:2"));
        QTextCursor first(body->document());
        first.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat larger;
        larger.setFontPointSize(body->font().pointSizeF() * 2);
        // Doubling the first line's size alone makes it wrap, so the count must come from each
        // block's own layout.
        first.mergeCharFormat(larger);
        frame->Idle()->Run();
        QVERIFY(FreshRowCount(body) > 2);
        QCOMPARE(s.Panel6->text(), U("行数:%1").arg(FreshRowCount(body)));
    }

    void aSecondRunChangesNothing()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setPlainText(QStringLiteral("one\ntwo"));
        doc->body->setFocus();
        frame->Idle()->Run();
        // Changes() counts what Run altered; a second Run over the same state must alter nothing.
        const std::uint64_t changes = frame->Idle()->Changes();
        frame->Idle()->Run();
        QCOMPARE(frame->Idle()->Changes(), changes);
    }

    void clipboardChangesReachPaste()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setFocus();
        frame->Idle()->Run();
        // Button 14 starts disabled because init emptied the clipboard.
        QVERIFY(!Enabled(*frame, 14));
        // Left to the event loop: the refresh runs each time it has emptied
        // its queue.
        QGuiApplication::clipboard()->setText(QStringLiteral("paste me"));
        RunLoop(20);
        QVERIFY(Enabled(*frame, 14));
        QVERIFY(frame->Menus().menuEQ->isEnabled());
        QGuiApplication::clipboard()->clear();
        RunLoop(20);
        QVERIFY(!Enabled(*frame, 14));
    }

    void runsInsideAModalLoop()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setFocus();
        RunLoop(20);
        // An empty body shows 0 rows.
        QCOMPARE(frame->StatusBar().Panel6->text(), U("行数:0"));

        QDialog dialog(frame.get());
        QString seen;
        // The text changes from inside the dialog's own loop, and 50 ms later the panel must
        // already show 3 rows, so the refresh also runs while a modal loop is going.
        QTimer::singleShot(0, &dialog, [&] {
            doc->body->setPlainText(QStringLiteral("a\nb\nc"));
            QTimer::singleShot(50, &dialog, [&] {
                seen = frame->StatusBar().Panel6->text();
                dialog.accept();
            });
        });
        dialog.exec();
        QCOMPARE(seen, U("行数:3"));
    }

    void idleProgramSettlesToNoRuns()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setPlainText(QStringLiteral("some text\nto edit"));
        doc->body->setFocus();
        QTRY_VERIFY(doc->body->hasFocus());
        // The first 300 ms let focus and the first refreshes settle before counting starts.
        RunLoop(300);

        AppIdle* idle = frame->Idle();
        const std::uint64_t runs = idle->Runs();
        const std::uint64_t changes = idle->Changes();
        RunLoop(1000);
        // The loop wakes once, for the timer that ends it.
        QVERIFY2(idle->Runs() - runs <= 2, qPrintable(QString::number(idle->Runs() - runs)));
        QCOMPARE(idle->Changes(), changes);
    }

    void blinkingCaretRunsNoRefresh()
    {
        // A flash time of 100 ms makes the caret blink several times within the one-second count.
        QApplication::setCursorFlashTime(100);
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setPlainText(QStringLiteral("some text"));
        QLineEdit* input = doc->input(HeaderInput::ForumTitle);
        input->setText(QStringLiteral("title"));
        // In the body, then in a header input.
        for (QWidget* editor :
             {static_cast<QWidget*>(doc->body->viewport()), static_cast<QWidget*>(input)}) {
            editor->setFocus();
            QTRY_VERIFY(editor->hasFocus());
            RunLoop(200);

            PaintCounter blinks;
            editor->installEventFilter(&blinks);
            AppIdle* idle = frame->Idle();
            const std::uint64_t runs = idle->Runs();
            const std::uint64_t changes = idle->Changes();
            RunLoop(1000);
            editor->removeEventFilter(&blinks);
            const std::uint64_t blinkRuns = idle->Runs() - runs;
            const QString counts =
                QStringLiteral("%1 runs, %2 blinks").arg(blinkRuns).arg(blinks.paints);
            qInfo("%s", qPrintable(counts));
            // At least two paints prove that the caret really blinked while the runs were being
            // counted.
            QVERIFY2(blinks.paints >= 2, qPrintable(counts));
            // Neither the caret's timer nor the repaint it queues needs a
            // refresh; the test's own loop and its timer may run one each.
            QVERIFY2(blinkRuns <= 2, qPrintable(counts));
            QCOMPARE(idle->Changes(), changes);
        }
    }

    void aTypedCharacterIsPaintedBeforeTheStatusFollowsIt()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setFocus();
        QTRY_VERIFY(doc->body->hasFocus());
        RunLoop(50);
        QLabel* position = frame->StatusBar().Panel5;
        const QString before = position->text();

        // What the status bar shows when the body first paints the character.
        struct FirstPaint : QObject
        {
            QLabel* position = nullptr;
            std::optional<QString> seen;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && !seen)
                    seen = position->text();
                return false;
            }
        } paint;
        paint.position = position;
        // The filter records what the position panel shows at the body's first paint after the
        // key; the test expects the old text then and a new one afterwards, so the paint comes
        // before the refresh.
        doc->body->viewport()->installEventFilter(&paint);
        QTest::keyClick(doc->body, Qt::Key_X);
        RunLoop(50);
        doc->body->viewport()->removeEventFilter(&paint);

        QCOMPARE(doc->body->toPlainText(), QStringLiteral("x"));
        QVERIFY(paint.seen.has_value());
        QCOMPARE(*paint.seen, before);
        QVERIFY(position->text() != before);
    }

    void aWakeUpThatOnlyRedisplayedRunsNoRefresh()
    {
        auto frame = Frame();
        FakeDocument* doc = AddDocument(*frame);
        doc->body->setFocus();
        RunLoop(50);
        AppIdle* idle = frame->Idle();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // aboutToBlock is emitted by hand to make the refresh decide whether to run; this first
        // one settles whatever was pending before the count is taken.
        emit dispatcher->aboutToBlock();
        const std::uint64_t runs = idle->Runs();

        doc->body->viewport()->repaint();
        emit dispatcher->aboutToBlock();
        QCOMPARE(idle->Runs(), runs);

        // Nor does a timer of an editor's text control: it blinks the caret.
        QObject* control = nullptr;
        for (QObject* child : doc->body->findChildren<QObject*>()) {
            if (child->inherits("QWidgetTextControl"))
                control = child;
        }
        QVERIFY(control != nullptr);
        // A timer event with id zero sent straight to the text control is expected to cause no
        // run.
        QTimerEvent blink(0);
        QCoreApplication::sendEvent(control, &blink);
        emit dispatcher->aboutToBlock();
        QCOMPARE(idle->Runs(), runs);

        // Anything else may have changed what the refresh reads.
        QEvent other(QEvent::User);
        // A user-type event sent to the body must cause one run at the next wake-up.
        QCoreApplication::sendEvent(doc->body, &other);
        emit dispatcher->aboutToBlock();
        QCOMPARE(idle->Runs(), runs + 1);

        // So may the window system's own work, which dispatches no event.
        emit dispatcher->aboutToBlock();
        QCOMPARE(idle->Runs(), runs + 2);

        // A clipboard change is such work.
        doc->body->viewport()->repaint();
        QGuiApplication::clipboard()->setText(QStringLiteral("changed"));
        emit dispatcher->aboutToBlock();
        QCOMPARE(idle->Runs(), runs + 3);
    }
};

// QTEST_MAIN builds the application and runs the slots in turn, with init before each; the moc
// include is needed for the Q_OBJECT class declared here.
QTEST_MAIN(TestAppIdle)
#include "test_app_idle.moc"
