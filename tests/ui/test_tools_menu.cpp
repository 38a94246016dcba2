/*
 * Tests the frame's external-tools menu: which of the six configured tool entries appear in menuH
 * after its menuHA item, and how starting one turns its command line into a program and an
 * argument list. Each test builds a shown frame from settings made by WithTools and may add a
 * FakeDocument as the active MDI child. Most tests record launches through RecordedLaunches
 * instead of starting processes, so the placeholders %1 (file name), %2 (selection) and %3
 * (clipboard text) can be checked one argument at a time. Two tests start real programs in a
 * temporary directory, and one records the warning shown when a program cannot start.
 */
#include "core/settings/settings_file.h"
#include "core/text/codec.h"
#include "ui/common/qt_text.h"
#include "ui/common/sjis_mime.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/nifterm_switch.h"
#include "ui/frame/tools_menu.h"

#include "frame_fixture.h"
#include "null_document_window.h"
#include "scripted_prompts.h"
#include "text_literals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

using namespace rabesko;
using test::ShownFrame;
using test::U;

namespace {

// A document window with a header field and a body, naming its file.
class FakeDocument : public NullDocumentWindow
{
public:
    FakeDocument()
    {
        // The layout and both fields are children of this widget. A test focuses either title or
        // body to choose whose selection %2 takes.
        auto* column = new QVBoxLayout(this);
        title = new QLineEdit(this);
        body = new QPlainTextEdit(this);
        column->addWidget(title);
        column->addWidget(body);
    }

    // Empty stands for a document that has no file yet, and the test then expects no file
    // argument.
    std::string fileName;
    QLineEdit* title = nullptr;
    QPlainTextEdit* body = nullptr;

    // Returns the member by reference, so a test can still change fileName after AddDocument.
    const std::string& FileName() const override { return fileName; }
};

// One recorded start: program is the first word of the expanded command line, and arguments holds
// the words after it.
struct Launch
{
    QString program;
    QStringList arguments;
};

// Records the tools the frame starts instead of starting them.
class RecordedLaunches
{
public:
    RecordedLaunches()
        : override_([this](const QString& program, const QStringList& arguments) {
              launches.push_back({program, arguments});
              return true;
          })
    {}
    std::vector<Launch> launches;

private:
    ToolLauncherOverride override_;
};

// Settings whose tool n (1 to 6) has the given name and command line (UTF-8).
struct Tool
{
    // One-based slot number, used as index n-1 into the six-element arrays, so it must be 1 to 6.
    int n;
    const char* name;
    const char* file;
};

Settings WithTools(std::initializer_list<Tool> tools)
{
    Settings s = Settings::Defaults();
    // Clearing Tools first leaves every slot not listed with an empty name and command line, so
    // only the given tools can become visible.
    s.Tools = {};
    for (const Tool& t : tools) {
        // The literals are UTF-8 source text and are stored through Sjis, the form the settings
        // hold.
        s.Tools.AppName[static_cast<std::size_t>(t.n - 1)] = Sjis(t.name);
        s.Tools.AppFile[static_cast<std::size_t>(t.n - 1)] = Sjis(t.file);
    }
    return s;
}

// The subwindow takes ownership of doc and is made active, so the frame sees this document as the
// current one.
FakeDocument* AddDocument(THakelClass& frame, const std::string& fileName)
{
    auto* doc = new FakeDocument;
    doc->fileName = fileName;
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(doc);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return doc;
}

// The visible entries after the About item: "-" for the separator, else the
// caption and the shortcut.
QStringList ToolEntries(const THakelClass& frame)
{
    const MainMenuItems& m = frame.Menus();
    QStringList entries;
    // Stays false until menuHA is passed, so every earlier action and menuHA itself are skipped.
    // With only tool 4 defined, the result is "-" followed by "name|Ctrl+4".
    bool after = false;
    for (const QAction* a : m.menuH->actions()) {
        if (a == m.menuHA) {
            after = true;
            continue;
        }
        if (!after || !a->isVisible())
            continue;
        entries << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + QLatin1Char('|') + a->shortcut().toString());
    }
    return entries;
}

void SelectAll(QLineEdit* line, const QString& text)
{
    line->setText(text);
    // Focus must come before selectAll so that this field is the focused widget whose selection
    // the frame reads.
    line->setFocus();
    line->selectAll();
}

} // namespace

class TestToolsMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void noToolsHideTheSeparator();
    void onlyTheDefinedToolsAreShown();
    void captionsAsWritten();
    void updateAfterTheSettingsChange();

    void fileNameAsTheFileSystemNamesIt();
    void noDocumentGivesNoFileArgument();
    void selectionOfTheFocusedField();
    void selectionOfTheBody();
    void noSelectionOutsideADocument();
    void clipboardText();
    void clipboardWithoutText();
    void textsWithoutMarks();
    void hostileTextsStayOneArgument_data();
    void hostileTextsStayOneArgument();
    void longSelectionIsCut();
    void shortcutsStartTheirTool();
    void emptyLineStartsNothing();
    void realStartPassesTheNameWhole();
    void programThatCannotStartIsNamed();

    void switchWithoutX11DoesNothing();
};

void TestToolsMenu::init()
{
    // Clearing the clipboard keeps text left by an earlier test from reaching %3.
    QGuiApplication::clipboard()->clear();
}

void TestToolsMenu::noToolsHideTheSeparator()
{
    auto frame = ShownFrame(WithTools({}));
    const MainMenuItems& m = frame->Menus();
    QVERIFY(!m.toolsSeparator->isVisible());
    for (QAction* item : m.menuR)
        QVERIFY(!item->isVisible());
    QCOMPARE(ToolEntries(*frame), QStringList());
}

void TestToolsMenu::onlyTheDefinedToolsAreShown()
{
    // The shortcut follows the slot and not the position, so tool 4 alone still gets Ctrl+4.
    auto frame = ShownFrame(WithTools({{4, "四番(&4)", "tool4"}}));
    QCOMPARE(ToolEntries(*frame), (QStringList{"-", U("四番(&4)|Ctrl+4")}));

    // Entries 2 and 6; a name without a command line is no entry.
    auto other = ShownFrame(WithTools({{2, "Two", "two %1"}, {3, "Three", ""}, {6, "Six", "six"}}));
    QCOMPARE(ToolEntries(*other), (QStringList{"-", "Two|Ctrl+2", "Six|Ctrl+6"}));
}

void TestToolsMenu::captionsAsWritten()
{
    // "&&" is one ampersand, "&" before a character its access key; an empty
    // name gives an item with an empty caption.
    auto frame = ShownFrame(
        WithTools({{1, "&1 電卓&&関数電卓", "gnome-calculator"}, {2, "", "xdg-open %1"}}));
    QCOMPARE(ToolEntries(*frame), (QStringList{"-", U("&1 電卓&&関数電卓|Ctrl+1"), "|Ctrl+2"}));
}

void TestToolsMenu::updateAfterTheSettingsChange()
{
    auto frame = ShownFrame(WithTools({{1, "One", "one"}, {5, "Five", "five"}}));
    // Edits made directly to the settings show only after UpdateToolsMenu. Tool 1 loses its
    // command line, tool 3 gains one without a name, and tool 5 is renamed.
    frame->settings().Tools.AppFile[0].clear();
    frame->settings().Tools.AppName[4] = "FIVE";
    frame->settings().Tools.AppFile[2] = "three";
    frame->UpdateToolsMenu();
    QCOMPARE(ToolEntries(*frame), (QStringList{"-", "|Ctrl+3", "FIVE|Ctrl+5"}));
    // A hidden item keeps its caption.
    QCOMPARE(frame->Menus().menuR[0]->text(), QStringLiteral("One"));

    // Resetting every tool hides all items and the separator again, so no entries remain.
    frame->settings().Tools = {};
    frame->UpdateToolsMenu();
    QCOMPARE(ToolEntries(*frame), QStringList());
}

void TestToolsMenu::fileNameAsTheFileSystemNamesIt()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{2, "Edit", "xdg-open %1"}}));
    // Case, blanks and characters Shift_JIS cannot hold all reach the tool.
    const std::string name = "/tmp/My Docs/Caf\xC3\xA9 \xE6\x97\xA5\xE8\xA8\x98.STX";
    AddDocument(*frame, name);
    // menuR[1] is tool 2. Triggering its action starts the tool the same way a click does.
    frame->Menus().menuR[1]->trigger();
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    QCOMPARE(recorded.launches[0].program, QStringLiteral("xdg-open"));
    // The whole name arrives as one argument, blank included.
    QCOMPARE(recorded.launches[0].arguments, QStringList{QString::fromUtf8(name)});
}

void TestToolsMenu::noDocumentGivesNoFileArgument()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{2, "Edit", "xdg-open %1"}, {3, "Q", "tool \"%1\" x"}}));
    // menuR1Click takes the zero-based index: 1 starts tool 2 and 2 starts tool 3.
    frame->menuR1Click(1);
    frame->menuR1Click(2);
    QCOMPARE(recorded.launches.size(), std::size_t{2});
    QCOMPARE(recorded.launches[0].arguments, QStringList());
    // Without a file, an unquoted %1 disappears, while the quoted "%1" stays behind as one empty
    // argument.
    QCOMPARE(recorded.launches[1].arguments, (QStringList{QString(), "x"}));

    // A document without a file yet.
    AddDocument(*frame, "");
    frame->menuR1Click(1);
    QCOMPARE(recorded.launches.back().arguments, QStringList());
}

void TestToolsMenu::selectionOfTheFocusedField()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool --text=%2 %1"}}));
    FakeDocument* doc = AddDocument(*frame, "/m/a.stx");
    doc->title->setText(U("件名のテスト"));
    doc->title->setFocus();
    // Selects characters 2 and 3 of the six, "のテ".
    doc->title->setSelection(2, 2);
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    QCOMPARE(recorded.launches[0].arguments, (QStringList{U("--text=のテ"), "/m/a.stx"}));

    // Nothing selected: the placeholder goes.
    doc->title->deselect();
    frame->menuR1Click(0);
    // The empty selection still leaves the prefix "--text=" as its own argument.
    QCOMPARE(recorded.launches.back().arguments, (QStringList{"--text=", "/m/a.stx"}));
}

void TestToolsMenu::selectionOfTheBody()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool %2"}}));
    FakeDocument* doc = AddDocument(*frame, "/m/a.stx");
    doc->body->setPlainText(U("一行目\n二行目\n三行目"));
    doc->body->setFocus();
    QTextCursor cursor = doc->body->textCursor();
    // Positions 2 to 9 cover seven characters: "目", a break, "二行目", a break and "三".
    cursor.setPosition(2);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    doc->body->setTextCursor(cursor);
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    // The lines reach the tool with the desktop's line breaks.
    QCOMPARE(recorded.launches[0].arguments, QStringList{U("目\n二行目\n三")});
}

void TestToolsMenu::noSelectionOutsideADocument()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool %2 %1"}}));
    // A child window that is no document, such as the child-window standard.
    auto* other = new QLineEdit;
    QMdiSubWindow* sub = frame->ClientArea()->addSubWindow(other);
    sub->show();
    frame->ClientArea()->setActiveSubWindow(sub);
    SelectAll(other, QStringLiteral("selected"));
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    QCOMPARE(recorded.launches[0].arguments, QStringList());
}

void TestToolsMenu::clipboardText()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool %3"}}));
    // Per the expected value, the CRLF becomes LF and the trailing LF is kept.
    QGuiApplication::clipboard()->setText(U("引用\r\nもう一行\n"));
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    QCOMPARE(recorded.launches[0].arguments, QStringList{U("引用\nもう一行\n")});
}

void TestToolsMenu::clipboardWithoutText()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool -a%3 %3"}}));
    // The clipboard takes ownership of data through setMimeData.
    auto* data = new QMimeData;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    // With no text on the clipboard, the %3 joined to "-a" is dropped, and the lone %3 is passed
    // as written.
    QCOMPARE(recorded.launches[0].arguments, (QStringList{"-a", "%3"}));
}

void TestToolsMenu::textsWithoutMarks()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool %2 %3"}}));
    FakeDocument* doc = AddDocument(*frame, "/m/a.stx");
    // 纊 by its second code (the mark U+FE01 after it) and the stray byte
    // 0xFF, as the body holds them.
    doc->body->setPlainText(FromSjis("\xED\x40x\xFFy"));
    doc->body->setFocus();
    doc->body->selectAll();
    // The program's own clipboard bytes: 0xED40, a line break, a stray 0x80.
    QGuiApplication::clipboard()->setMimeData(SjisMimeData("\xED\x40\r\n\x80"));
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    // The expected values show the mark after 纊 removed, each stray byte turned into U+FFFD, and
    // the CRLF from the clipboard shortened to LF.
    QCOMPARE(recorded.launches[0].arguments, (QStringList{U("纊x\uFFFDy"), U("纊\n\uFFFD")}));
}

void TestToolsMenu::hostileTextsStayOneArgument_data()
{
    // Each row's text serves both as the title selection and as the clipboard text.
    QTest::addColumn<QString>("text");
    QTest::newRow("command separator") << QStringLiteral("a; rm -rf ~");
    QTest::newRow("substitution") << QStringLiteral("$(reboot)");
    QTest::newRow("backquotes") << QStringLiteral("`id`");
    QTest::newRow("quotes") << QStringLiteral("\" x \" 'y'");
    QTest::newRow("redirection and pipe") << QStringLiteral("> ~/.bashrc | sh &");
    QTest::newRow("option") << QStringLiteral("--help -rf");
    QTest::newRow("placeholders") << QStringLiteral("%1 %2 %3");
}

void TestToolsMenu::hostileTextsStayOneArgument()
{
    QFETCH(QString, text);
    RecordedLaunches recorded;
    // Tool 2 quotes "--in=%3", so the text must join that prefix in a single argument.
    auto frame = ShownFrame(WithTools({{1, "T", "tool %2 -x"}, {2, "C", "tool \"--in=%3\" -y"}}));
    FakeDocument* doc = AddDocument(*frame, "/m/a.stx");
    SelectAll(doc->title, text);
    QGuiApplication::clipboard()->setText(text);
    frame->menuR1Click(0);
    frame->menuR1Click(1);
    QCOMPARE(recorded.launches.size(), std::size_t{2});
    QCOMPARE(recorded.launches[0].program, QStringLiteral("tool"));
    // The text stays one argument exactly as given, and even "%1 %2 %3" is not expanded a second
    // time.
    QCOMPARE(recorded.launches[0].arguments, (QStringList{text, "-x"}));
    QCOMPARE(recorded.launches[1].arguments, (QStringList{"--in=" + text, "-y"}));
}

void TestToolsMenu::longSelectionIsCut()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "T", "tool %2 -x"}}));
    FakeDocument* doc = AddDocument(*frame, "/m/a.stx");
    // 300 characters, more than the command line may hold after expansion.
    doc->body->setPlainText(QString(300, QLatin1Char('a')));
    doc->body->setFocus();
    doc->body->selectAll();
    frame->menuR1Click(0);
    QCOMPARE(recorded.launches.size(), std::size_t{1});
    // "tool " and 250 bytes make the 255 of the line; "-x" is cut away.
    QCOMPARE(recorded.launches[0].arguments, QStringList{QString(250, QLatin1Char('a'))});
}

void TestToolsMenu::shortcutsStartTheirTool()
{
    RecordedLaunches recorded;
    auto frame = ShownFrame(WithTools({{1, "One", "one"}, {6, "Six", "six %1"}}));
    AddDocument(*frame, "/m/a.stx");
    // The shortcuts reach the frame's actions only while its window is active, so the test waits
    // for that first.
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QTest::keySequence(frame.get(), QKeySequence(QStringLiteral("Ctrl+6")));
    QTest::keySequence(frame.get(), QKeySequence(QStringLiteral("Ctrl+1")));
    // Hidden entries start nothing.
    QTest::keySequence(frame.get(), QKeySequence(QStringLiteral("Ctrl+3")));
    QCOMPARE(recorded.launches.size(), std::size_t{2});
    QCOMPARE(recorded.launches[0].program, QStringLiteral("six"));
    QCOMPARE(recorded.launches[0].arguments, QStringList{"/m/a.stx"});
    QCOMPARE(recorded.launches[1].program, QStringLiteral("one"));
}

void TestToolsMenu::emptyLineStartsNothing()
{
    RecordedLaunches recorded;
    // A command line of blanks and one whose program is an empty quoted string give nothing to
    // start.
    auto frame = ShownFrame(WithTools({{2, "Blank", "   "}, {3, "Quotes", "\"\" x"}}));
    for (int tool = 0; tool < 6; ++tool)
        frame->menuR1Click(tool);
    // Indices outside 0 to 5 are ignored rather than starting any tool.
    frame->menuR1Click(-1);
    frame->menuR1Click(6);
    QCOMPARE(recorded.launches.size(), std::size_t{0});
}

void TestToolsMenu::realStartPassesTheNameWhole()
{
    // touch run without a shell creates exactly the file named, however
    // much of the name a shell would read as commands.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("a b; touch x $(touch y) `touch z`.stx");
    const QString path = dir.filePath(name);
    auto frame = ShownFrame(WithTools({{1, "Touch", "touch %1"}}));
    // encodeName gives the file system's bytes for the path, the form in which FileName hands it
    // to the frame.
    AddDocument(*frame, QFile::encodeName(path).toStdString());
    frame->menuR1Click(0);
    // The program runs on its own, so the check polls until the file appears.
    QTRY_VERIFY(QFile::exists(path));
    // Only the named file exists, so touch made no files x, y or z.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestToolsMenu::programThatCannotStartIsNamed()
{
    test::ScriptedPrompts prompts;
    // While use exists, message boxes are answered by prompts, which records each one.
    PromptsOverride use(prompts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("no such calculator"));
    const QString touched = dir.filePath(QStringLiteral("started"));
    // The quotes keep the blanks of the missing path inside one program name.
    const std::string calculator = "\"" + missing.toStdString() + "\" %1";
    const std::string touch = "touch " + touched.toStdString();
    auto frame =
        ShownFrame(WithTools({{1, "Calc", calculator.c_str()}, {2, "Touch", touch.c_str()}}));
    AddDocument(*frame, "/m/a.stx");

    // Advice that names the program as the line gives it; the frame goes on.
    frame->menuR1Click(0);
    QCOMPARE(prompts.asked.size(), std::size_t{1});
    // The expected caption and the start of the text are compared exactly, while the rest of the
    // text is printed if the check fails.
    QCOMPARE(prompts.asked[0].caption, U("Rabesko - 外部ツール"));
    QVERIFY2(prompts.asked[0].text.startsWith(missing + U(" を起動できません。")),
             qPrintable(prompts.asked[0].text));
    QCOMPARE(prompts.asked[0].icon, MessageIcon::Warning);
    QCOMPARE(prompts.asked[0].buttons, MessageButtons::Ok);

    // A program that starts says nothing.
    frame->menuR1Click(1);
    // Waiting for the file shows that the second start has really happened before the test checks
    // that no new prompt was added.
    QTRY_VERIFY(QFile::exists(touched));
    QCOMPARE(prompts.asked.size(), std::size_t{1});
}

void TestToolsMenu::switchWithoutX11DoesNothing()
{
    auto frame = ShownFrame(WithTools({}));
    // The test expects the switch to report failure here. Triggering menuWN afterwards must then
    // return with no effect the test can see.
    QVERIFY(!SwitchToNifTerm());
    frame->Menus().menuWN->trigger();
}

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestToolsMenu)
#include "test_tools_menu.moc"
