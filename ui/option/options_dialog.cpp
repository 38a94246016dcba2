/*
 * Builds the options dialog over the shared settings record, fills its controls from the record,
 * and on OK writes them back and asks the frame to redraw what changed. The constructor builds the
 * six pages first, because their builders set the member pointers and flag lists that FormCreate
 * and Button1Click then walk. FormCreate therefore has to run after every page exists. While
 * loading_ is set, the change handlers hold back their warnings, since filling a field fires them
 * too. OK checks every field before storing anything, and the browse buttons ask browser_, which
 * tests may replace.
 */
#include "ui/option/options_dialog.h"

#include "core/messages.h"
#include "core/settings/paths.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_placement.h"
#include "ui/help/help_window.h"
#include "ui/option/options_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace rabesko {

namespace {

// The client area is 546 by 333. The tab widget takes all of it but the bottom 46, which leaves it
// 287 high.
constexpr int kClientWidth = 546;
constexpr int kClientHeight = 333;
constexpr int kButtonBarHeight = 46;
// With the 8-pixel gap each place is 137 wide. Place 0 starts at 546 - 3 × 137 = 135, place 1 at
// 272 and place 2 at 409, whose right edge of 538 leaves 8 pixels to the border.
constexpr int kButtonWidth = 129;
constexpr int kButtonHeight = 30;

// Built on first use and shared by every dialog; the constructor points browser_ at it until
// SetFileBrowser replaces it.
FileBrowser& DesktopBrowser()
{
    static DesktopFileBrowser browser;
    return browser;
}

// An effect the caller left empty is skipped, so a test may leave any of the three unset.
void Run(const std::function<void()>& effect)
{
    if (effect)
        effect();
}

// The width in the field; a stored width of three digits keeps them all.
void SetWidthText(QLineEdit* field, std::uint8_t width)
{
    const QString text = QString::number(width);
    // QLineEdit cuts text set beyond its maximum length, so the maximum grows with the stored
    // text: a width of 8 gives 2 and a width of 120 gives 3.
    field->setMaxLength(std::max<int>(2, static_cast<int>(text.size())));
    field->setText(text);
}

// The folder of the program a tool's command line starts: its first word
// (a quoted one whole) up to and including its last "/".
QString ProgramFolder(const QString& commandLine)
{
    // Leading blanks and tabs are skipped first. For example, ' "/opt/my tools/run" -x' gives
    // "/opt/my tools/" and '/usr/bin/vi a.txt' gives "/usr/bin/".
    QStringView rest(commandLine);
    while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest = rest.mid(1);
    QStringView word;
    // A quoted word runs to the next quote, or to the end when none closes it, and blanks inside
    // it belong to the path.
    if (!rest.isEmpty() && rest.front() == u'"') {
        rest = rest.mid(1);
        const qsizetype end = rest.indexOf(u'"');
        word = end < 0 ? rest : rest.left(end);
    } else {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u' ' && rest[end] != u'\t')
            ++end;
        word = rest.left(end);
    }
    // With no '/' in the word, lastIndexOf gives -1 and left(0) returns an empty folder.
    return word.left(word.lastIndexOf(u'/') + 1).toString();
}

// A chosen program as a command line: a path with blanks is quoted so that
// it stays one word when the line is split into program and arguments.
std::string ProgramCommand(const std::string& path)
{
    // ProgramFolder reads such a quoted word back whole, so the folder of "/opt/my tools/run" is
    // still found the next time this tool is browsed.
    if (path.find_first_of(" \t") == std::string::npos)
        return path;
    return '"' + path + '"';
}

} // namespace

// The dialog lives on the stack for one modal run. Here accept is called only from Button1Click,
// so true means the settings were stored.
bool THakelOClass::Execute(Settings& settings, OptionsEffects effects, QWidget* frame, int page)
{
    THakelOClass dialog(settings, std::move(effects), frame, page);
    return dialog.exec() == QDialog::Accepted;
}

THakelOClass::THakelOClass(Settings& settings, OptionsEffects effects, QWidget* frame, int page)
    : QDialog(frame), settings_(settings), effects_(std::move(effects)), browser_(&DesktopBrowser())
{
    setObjectName(QStringLiteral("HakelOClass"));
    setWindowTitle(UiText("ｵﾌﾟｼｮﾝ"));
    // The 12-pixel font is inherited by every control that does not set its own.
    QFont dialogFont = font();
    dialogFont.setPixelSize(12);
    setFont(dialogFont);

    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    notebook_->setUsesScrollButtons(false);
    // Tab order is page order, so the page given to Execute, CurrentPage and the help topic all
    // count these tabs from 0.
    notebook_->addTab(BuildPage0(), UiText("動作環境"));
    notebook_->addTab(BuildPage1(), UiText("整形"));
    notebook_->addTab(BuildPage2(), UiText("ﾁｪｯｸ"));
    notebook_->addTab(BuildPage3(), UiText("ﾂｰﾙﾊﾞｰ"));
    notebook_->addTab(BuildPage4(), UiText("ﾎﾟｯﾌﾟｱｯﾌﾟ"));
    notebook_->addTab(BuildPage5(), UiText("外部ﾂｰﾙ"));
    // The dialog has no layout, so the notebook and the buttons are placed by hand in the fixed
    // client area.
    notebook_->setGeometry(0, 0, kClientWidth, kClientHeight - kButtonBarHeight);

    // The button bar: OK, cancel and help at the right.
    const int top = kClientHeight - kButtonBarHeight + (kButtonBarHeight - kButtonHeight) / 2;
    const int gap = 8;
    // place counts from the left of the three buttons. Each button's top is 287 + (46 - 30) / 2 =
    // 295, which centres it in the bar.
    auto addButton = [&](const char* name, const char* text, int place) {
        auto* button = new QPushButton(UiText(text), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(kClientWidth - (3 - place) * (kButtonWidth + gap), top, kButtonWidth,
                            kButtonHeight);
        return button;
    };
    QPushButton* ok = addButton("Button1", "&OK", 0);
    QPushButton* cancel = addButton("Button2", "ｷｬﾝｾﾙ", 1);
    QPushButton* help = addButton("Button3", "ﾍﾙﾌﾟ(&H)", 2);
    // As the default button, OK is pressed by Enter in a field.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &THakelOClass::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &THakelOClass::Button2Click);
    connect(help, &QPushButton::clicked, this, &THakelOClass::Button3Click);

    setFixedSize(kClientWidth, kClientHeight);
    // FormCreate needs every page built, so it runs after the pages and before the page is chosen.
    FormCreate();

    // A page out of range is clamped: -1 opens page 0 and 9 opens page 5.
    notebook_->setCurrentIndex(std::clamp(page, 0, kPageCount - 1));
    notebook_->tabBar()->setFocus();
    // Placed after setFixedSize so that the centring uses the final size.
    PlaceCentredOver(this, frame);
}

THakelOClass::~THakelOClass() = default;

int THakelOClass::CurrentPage() const
{
    return notebook_->currentIndex();
}

// --- filling

void THakelOClass::FormCreate()
{
    // setText fires textChanged, so Edit02Change and Edit11Change run during the fill, and
    // loading_ keeps their warnings back.
    loading_ = true;
    const Settings::EnvironmentSection& env = settings_.Environment;
    // FillField is used so that a stored text longer than the byte limit is still shown whole
    // rather than refused by the validator.
    FillField(Edit01, FromSjis(NormalizeDirectory(env.NifTerm, DirectoryMode::ForStorage)));
    // Each flag list pairs a box with a member pointer, so a single loop serves all the boxes of a
    // page.
    for (const EnvironmentFlag& f : page0Flags_)
        f.box->setChecked(env.*f.flag);
    FillField(Edit02, FromSjis(env.Quotation));

    CheckBox10->setChecked(env.WidthDialog);
    SetWidthText(Edit11, env.Width);
    Edit11Change(); // the hint, even where the text did not change
    // A stored rule the list does not have shows no item and stays as it is.
    ComboBox11->setCurrentIndex(env.Kinsoku < ComboBox11->count() ? env.Kinsoku : -1);
    FillField(Edit12, FromSjis(env.Kinsoku1));
    FillField(Edit13, FromSjis(env.Kinsoku2));
    CheckBox11->setChecked(env.AutoSelect);
    CheckBox12->setChecked(env.IndentDialog);
    SetWidthText(Edit14, env.Indent);

    for (const EnvironmentFlag& f : page2Flags_)
        f.box->setChecked(env.*f.flag);
    FillField(Edit21, FromSjis(env.UnCompatible));

    for (const CommandFlag& f : toolBarFlags_)
        f.box->setChecked(settings_.Command.*f.flag);
    // An unknown stored button size leaves the list blank, just as an unknown line-break rule
    // does, and OK then keeps the stored value.
    ComboBox41->setCurrentIndex(env.ButtonSize < ComboBox41->count() ? env.ButtonSize : -1);
    for (const CommandFlag& f : popUpFlags_)
        f.box->setChecked(settings_.Command.*f.flag);

    for (std::size_t i = 0; i < toolNames_.size(); ++i) {
        FillField(toolNames_[i], FromSjis(settings_.Tools.AppName[i]));
        FillField(toolFiles_[i], FromSjis(settings_.Tools.AppFile[i]));
    }

    // toggled fires only on a change, so Label21 and Edit21 are set here to match whatever state
    // was loaded.
    CheckBox25Click();
    loading_ = false;
}

// --- OK, cancel, help

void THakelOClass::Button1Click()
{
    // Nothing is written before this check passes, so a refusal leaves the record untouched and
    // the dialog open.
    if (!FieldsAreStorable())
        return;
    // FieldsAreStorable has just encoded each of these fields, so the bytes taken here are
    // complete.
    const auto text = [](const QLineEdit* field) { return ToSjis(field->text()).bytes; };
    Settings::EnvironmentSection& env = settings_.Environment;

    env.NifTerm = text(Edit01);
    for (const EnvironmentFlag& f : page0Flags_)
        env.*f.flag = f.box->isChecked();
    env.Quotation = text(Edit02);

    env.WidthDialog = CheckBox10->isChecked();
    // No selection means the stored rule is one the list lacks, and that rule is kept rather than
    // overwritten.
    if (ComboBox11->currentIndex() >= 0)
        env.Kinsoku = static_cast<std::uint8_t>(ComboBox11->currentIndex());
    // The dereference relies on FieldsAreStorable having refused a width that is not a number.
    env.Width = static_cast<std::uint8_t>(*DigitsValue(Edit11->text()));
    env.Kinsoku1 = text(Edit12);
    env.Kinsoku2 = text(Edit13);
    env.AutoSelect = CheckBox11->isChecked();
    env.IndentDialog = CheckBox12->isChecked();
    env.Indent = static_cast<std::uint8_t>(*DigitsValue(Edit14->text()));
    // Each effect runs right after the settings it reads are stored and before accept closes the
    // dialog: the indent captions after the widths, the toolbar after its flags and size, and the
    // tools menu after the six tools.
    Run(effects_.updateIndentCaptions);

    for (const EnvironmentFlag& f : page2Flags_)
        env.*f.flag = f.box->isChecked();
    env.UnCompatible = text(Edit21);

    for (const CommandFlag& f : toolBarFlags_)
        settings_.Command.*f.flag = f.box->isChecked();
    if (ComboBox41->currentIndex() >= 0)
        env.ButtonSize = static_cast<std::uint8_t>(ComboBox41->currentIndex());
    Run(effects_.arrangeToolBar);

    for (const CommandFlag& f : popUpFlags_)
        settings_.Command.*f.flag = f.box->isChecked();

    for (std::size_t i = 0; i < toolNames_.size(); ++i) {
        settings_.Tools.AppName[i] = text(toolNames_[i]);
        settings_.Tools.AppFile[i] = text(toolFiles_[i]);
    }
    Run(effects_.updateToolsMenu);

    accept();
}

void THakelOClass::Button2Click()
{
    reject();
}

void THakelOClass::Button3Click()
{
    // Help topics are 1000 apart per page, so page 2 opens kOptionsFirst + 2000.
    HelpWindow::ShowTopic(help_topic::kOptionsFirst + 1000 * CurrentPage(), parentWidget());
}

bool THakelOClass::FieldsAreStorable()
{
    // The two width fields are marked by a non-empty notANumber and are tested for digits only.
    // Every other field is tested for whether ToSjis can encode it.
    struct Field
    {
        QLineEdit* field;
        // For a width: the caption and text of its refusal.
        std::string_view caption = {};
        std::string_view notANumber = {};
    };
    // Fields are checked in this order, page by page, and only the first failure is reported.
    std::vector<Field> fields = {
        {Edit01}, {Edit02}, {Edit11, msg::kWrapWidthCaption, msg::kWrapWidthNotANumber},
        {Edit12}, {Edit13}, {Edit14, msg::kIndentWidthCaption, msg::kIndentWidthNotANumber},
        {Edit21},
    };
    for (std::size_t i = 0; i < toolNames_.size(); ++i) {
        fields.push_back({toolNames_[i]});
        fields.push_back({toolFiles_[i]});
    }

    for (const Field& f : fields) {
        if (!f.notANumber.empty()) {
            if (DigitsValue(f.field->text()))
                continue;
            ShowField(f.field);
            f.field->selectAll();
            Prompts().Refuse(this, UiText(f.caption), UiText(f.notANumber));
            return false;
        }
        // badIndex and badLength mark a span of the field's own text, so that same span is
        // selected and quoted in the message.
        const EncodeResult encoded = ToSjis(f.field->text());
        if (encoded.ok())
            continue;
        const auto start = static_cast<int>(*encoded.badIndex);
        const auto length = static_cast<int>(encoded.badLength);
        ShowField(f.field);
        f.field->setSelection(start, length);
        Prompts().Refuse(
            this, UiText(msg::kOptionsCaption),
            UiMessage(msg::kCharacterNotHoldable, {f.field->text().mid(start, length)}));
        return false;
    }
    return true;
}

void THakelOClass::ShowField(QLineEdit* field)
{
    // Every page is tested, so the page holding the field becomes current before the field takes
    // focus.
    for (int i = 0; i < notebook_->count(); ++i) {
        if (notebook_->widget(i)->isAncestorOf(field))
            notebook_->setCurrentIndex(i);
    }
    field->setFocus(Qt::OtherFocusReason);
}

// --- browsing

bool THakelOClass::TakePath(const QString& chosen, std::string& path)
{
    // QFile::encodeName turns the chosen path into local file-name bytes. When PathFromNative
    // cannot hold those bytes for the settings, the choice is refused.
    std::optional<std::string> held = PathFromNative(QFile::encodeName(chosen).toStdString());
    if (!held) {
        Prompts().Refuse(this, UiText(msg::kBrowseCaption),
                         UiMessage(msg::kPathNotStorable, {chosen}));
        return false;
    }
    path = std::move(*held);
    return true;
}

bool THakelOClass::PathFits(const std::string& text, const QString& chosen)
{
    // kSettingBytes is the same limit each text field's validator applies to typing.
    if (text.size() <= kSettingBytes)
        return true;
    Prompts().Refuse(this, UiText(msg::kBrowseCaption), UiMessage(msg::kPathTooLong, {chosen}));
    return false;
}

void THakelOClass::Button01Click()
{
    // The dialog starts in the folder now in the field, with the log file's name filled in as its
    // only filter, because only that file's folder is kept.
    FileChoice choice;
    choice.title = UiText("ﾛｸﾞﾃﾞｨﾚｸﾄﾘ参照：todolst2.datを選択して下さい。");
    choice.directory = Edit01->text();
    choice.fileName = QStringLiteral("todolst2.dat");
    choice.filters = {{UiText("NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ"), QStringLiteral("todolst2.dat")}};
    const QString chosen = browser_->ChooseFile(this, choice);
    if (chosen.isEmpty())
        return;
    std::string path;
    if (!TakePath(chosen, path))
        return;
    // "/" is never the second byte of a double-byte character.
    const std::string folder =
        NormalizeDirectory(path.substr(0, path.rfind('/') + 1), DirectoryMode::ForStorage);
    if (!PathFits(folder, chosen))
        return;
    FillField(Edit01, FromSjis(folder));
}

void THakelOClass::Button61Click(int row)
{
    // row runs from 0 to 5 and indexes both tool arrays, as the connection made in BuildPage5
    // passes it.
    const auto i = static_cast<std::size_t>(row);
    FileChoice choice;
    choice.title = UiText("ﾂｰﾙ参照");
    // Browsing starts in the folder of the program the line now names.
    choice.directory = ProgramFolder(toolFiles_[i]->text());
    // The first filter, selected at the start, lists only files the desktop can run; the other two
    // widen the choice.
    choice.filters = {{UiText("実行ﾌｧｲﾙ"), QStringLiteral("*"), true},
                      {UiText("ｼｪﾙｽｸﾘﾌﾟﾄ(*.sh)"), QStringLiteral("*.sh")},
                      {UiText("全ﾌｧｲﾙ(*)"), QStringLiteral("*")}};
    const QString chosen = browser_->ChooseFile(this, choice);
    if (chosen.isEmpty())
        return;
    std::string path;
    if (!TakePath(chosen, path))
        return;
    // Quoting comes before the length test, so the two added quotes count toward the limit.
    const std::string command = ProgramCommand(path);
    if (!PathFits(command, chosen))
        return;
    // The chosen program replaces the whole line, arguments and all.
    FillField(toolFiles_[i], FromSjis(command));
    // A name already typed is kept; an empty one takes the program's file name.
    if (toolNames_[i]->text().isEmpty())
        FillField(toolNames_[i], FromSjis(FileNamePart(path)));
}

// --- fields

void THakelOClass::Edit02Change()
{
    // Skipped while loading, so a stored quotation mark does not warn each time the dialog opens.
    if (loading_)
        return;
    // Tested on the bytes: the full-width "＞" is 0x81 0x84.
    const std::string head = ToSjis(Edit02->text().left(2)).bytes;
    if (head.compare(0, 2, "\x81\x84") == 0)
        Prompts().Advise(this, UiText(msg::kQuotationCaption), UiText(msg::kQuotationWarning));
}

void THakelOClass::Edit11Change()
{
    const QString text = Edit11->text();
    const std::optional<int> value = DigitsValue(text);
    // The hint halves the width: 72 shows 36, 75 shows 37, and a text that is not a number shows
    // 0.
    Label13->setText(UiText("(全角 %1文字)").arg(value ? *value / 2 : 0));
    // Only a typed value warns, never a loaded, empty or non-numeric one.
    if (loading_ || text.isEmpty() || !value)
        return;
    // Each edit that leaves 80 or more warns: typing 1, 2, 0 warns only at 120, and changing 85 to
    // 86 warns again.
    if (*value >= 80)
        Prompts().Advise(this, UiText(msg::kWrapWidthCaption), UiText(msg::kWrapWidthWarning));
}

void THakelOClass::Edit11Exit()
{
    const QString text = Edit11->text();
    // Runs when the focus moves on within the dialog; an empty width or "0" is put back to 72.
    if (text.isEmpty() || text == QStringLiteral("0"))
        Edit11->setText(QStringLiteral("72"));
}

void THakelOClass::Edit14Exit()
{
    // Unlike the wrap width, an indent of 0 is a valid value, so only an empty field is filled,
    // with 0.
    if (Edit14->text().isEmpty())
        Edit14->setText(QStringLiteral("0"));
}

void THakelOClass::CheckBox25Click()
{
    // Label21 and Edit21 are enabled only while CheckBox25 is checked.
    const bool on = CheckBox25->isChecked();
    Label21->setEnabled(on);
    Edit21->setEnabled(on);
}

} // namespace rabesko
