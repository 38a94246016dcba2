// The six pages of the options dialog, with every control and caption.
#include "ui/common/qt_text.h"
#include "ui/frame/document_font.h"
#include "ui/option/options_dialog.h"
#include "ui/option/options_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rabesko {

namespace {

// Pages and group boxes take a 10-pixel margin and 4-pixel spacing through Tight, and group boxes
// then narrow their spacing to 1.
constexpr int kMargin = 10;
constexpr int kSpacing = 4;

// With a buddy, the label's & mnemonic moves focus to that control, which is why each field is
// made before its label.
QLabel* NewLabel(QWidget* parent, const char* text, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(UiText(text), parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const char* text)
{
    auto* button = new QPushButton(UiText(text), parent);
    button->setObjectName(name);
    return button;
}

// Fixed-pitch, with the packaged Japanese font first so that full-width
// characters take two cells.
QFont FixedFont(int pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fallback family is tried first and the system's fixed family second, for characters the
    // first lacks.
    font.setFamilies({QString::fromLatin1(kFallbackFontFamily), font.family()});
    // The style hint steers Qt's own matching toward a fixed-pitch face when neither family is
    // found.
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixels);
    return font;
}

QWidget* NewPage()
{
    // Created without a parent; addTab in the constructor reparents the page into the notebook.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    return page;
}

// Works for any layout kind and returns its argument, so a layout can be made and tightened in one
// expression.
template <typename Layout> Layout* Tight(Layout* layout)
{
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    return layout;
}

// A width field followed by its unit.
QHBoxLayout* WidthRow(WidthEdit* field)
{
    // The row is not yet in a layout, so the unit label is parented to the field's own parent, the
    // page.
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    // 32 pixels holds the two or three digits SetWidthText allows.
    field->setFixedWidth(32);
    row->addWidget(field);
    row->addWidget(NewLabel(field->parentWidget(), "ﾊﾞｲﾄ"));
    return row;
}

} // namespace

// Registers the box with its settings member. FormCreate and Button1Click load and store only
// boxes registered this way, in the order they were pushed.
QCheckBox* THakelOClass::AddFlag(QWidget* parent, const char* name, const char* caption,
                                 bool Settings::EnvironmentSection::*flag,
                                 std::vector<EnvironmentFlag>& group)
{
    auto* box = new QCheckBox(UiText(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    group.push_back({box, flag});
    return box;
}

// The same for a command flag; the two overloads differ only in the section the member belongs to.
QCheckBox* THakelOClass::AddFlag(QWidget* parent, const char* name, const char* caption,
                                 bool Settings::CommandSection::*flag,
                                 std::vector<CommandFlag>& group)
{
    auto* box = new QCheckBox(UiText(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    group.push_back({box, flag});
    return box;
}

// Every field made here refuses typing past kSettingBytes bytes, the same limit PathFits applies
// to browsed values.
QLineEdit* THakelOClass::AddText(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(new ByteLimitValidator(kSettingBytes, field));
    return field;
}

// "動作環境": NifTerm's log directory, saving, recovery copies, the quotation
// mark.
QWidget* THakelOClass::BuildPage0()
{
    using E = Settings::EnvironmentSection;
    QWidget* page = NewPage();
    auto* column = Tight(new QVBoxLayout(page));

    // Edit01 exists before its label so the label can point its mnemonic at it.
    Edit01 = AddText(page, "Edit01");
    column->addWidget(NewLabel(page, "NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ(&L):", Edit01));
    auto* directory = new QHBoxLayout;
    directory->addWidget(Edit01, 1);
    QPushButton* browse = NewButton(page, QStringLiteral("Button01"), "参照(&R)...");
    // The browse result replaces the field's text only after TakePath and PathFits accept it.
    connect(browse, &QPushButton::clicked, this, &THakelOClass::Button01Click);
    directory->addWidget(browse);
    column->addLayout(directory);
    column->addSpacing(6);

    // Each AddFlag both creates the box and records it in page0Flags_ against its environment
    // setting.
    column->addWidget(
        AddFlag(page, "CheckBox01", "保存前に自動的に整形する(&A)", &E::AutoForm, page0Flags_));
    column->addWidget(AddFlag(page, "CheckBox02", "保存前に自動的にチェックする(&C)", &E::AutoCheck,
                              page0Flags_));
    column->addWidget(AddFlag(page, "CheckBox03", "予約後は強制的にNifTermをアクティブにする(&N)",
                              &E::AutoDeactive, page0Flags_));
    column->addWidget(
        AddFlag(page, "CheckBox04", "保存時にバックアップを作る(&B)", &E::BackUp, page0Flags_));
    column->addWidget(AddFlag(page, "CheckBox05", "異常終了に備えて復元用のコピーを作る(&K)",
                              &E::Recovery, page0Flags_));
    column->addSpacing(6);

    Edit02 = AddText(page, "Edit02");
    Edit02->setFixedWidth(96);
    // textChanged also fires while FormCreate fills the field, which is why Edit02Change checks
    // loading_.
    connect(Edit02, &QLineEdit::textChanged, this, &THakelOClass::Edit02Change);
    auto* quotation = new QHBoxLayout;
    quotation->addWidget(NewLabel(page, "引用符(&Q):", Edit02));
    quotation->addWidget(Edit02);
    quotation->addStretch();
    column->addLayout(quotation);
    // The final stretch keeps the controls at the top of the page.
    column->addStretch();
    return page;
}

// "整形": the wrap width, the line-break rule, indentation.
QWidget* THakelOClass::BuildPage1()
{
    QWidget* page = NewPage();
    auto* grid = Tight(new QGridLayout(page));
    // Column 0 holds the captions and column 1 takes any extra width.
    grid->setColumnStretch(1, 1);
    // row counts up as each line is added, so a line can be inserted without renumbering the rest.
    int row = 0;

    // CheckBox10 is not made by AddFlag and belongs to no flag list, so FormCreate and
    // Button1Click handle it by name, as they do CheckBox11 and CheckBox12.
    CheckBox10 = new QCheckBox(UiText("整形時に折り返し幅を変更する(&F)"), page);
    CheckBox10->setObjectName(QStringLiteral("CheckBox10"));
    grid->addWidget(CheckBox10, row++, 0, 1, 2);

    // A WidthEdit rather than AddText: it has no byte limit, and FieldsAreStorable tests only that
    // it holds a number.
    Edit11 = new WidthEdit(page);
    Edit11->setObjectName(QStringLiteral("Edit11"));
    Label13 = new QLabel(page);
    Label13->setObjectName(QStringLiteral("Label13"));
    // Label13's hint follows every change, while the reset to 72 waits for the focus to leave.
    connect(Edit11, &QLineEdit::textChanged, this, &THakelOClass::Edit11Change);
    connect(Edit11, &WidthEdit::Leaving, this, &THakelOClass::Edit11Exit);
    grid->addWidget(NewLabel(page, "折り返し幅(&W): ", Edit11), row, 0);
    QHBoxLayout* width = WidthRow(Edit11);
    width->addSpacing(8);
    width->addWidget(Label13);
    width->addStretch();
    grid->addLayout(width, row++, 1);

    ComboBox11 = new QComboBox(page);
    ComboBox11->setObjectName(QStringLiteral("ComboBox11"));
    // The item order is the stored Kinsoku value: 0, 1 and 2.
    ComboBox11->addItems({UiText("追い出し"), UiText("ぶら下げ"), UiText("追い出し+ぶら下げ")});
    auto* rule = new QHBoxLayout;
    rule->addWidget(ComboBox11);
    rule->addStretch();
    grid->addWidget(NewLabel(page, "禁則処理(&K): ", ComboBox11), row, 0);
    grid->addLayout(rule, row++, 1);

    Edit12 = AddText(page, "Edit12");
    grid->addWidget(NewLabel(page, "行頭禁止文字(&T): ", Edit12), row, 0);
    grid->addWidget(Edit12, row++, 1);
    Edit13 = AddText(page, "Edit13");
    grid->addWidget(NewLabel(page, "行末禁止文字(&B): ", Edit13), row, 0);
    grid->addWidget(Edit13, row++, 1);

    CheckBox11 = new QCheckBox(UiText("未選択時は全体を整形する(&A)"), page);
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    grid->addWidget(CheckBox11, row++, 0, 1, 2);

    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 2);

    CheckBox12 = new QCheckBox(UiText("段下げ時に段下げ幅を変更する(&D)"), page);
    CheckBox12->setObjectName(QStringLiteral("CheckBox12"));
    grid->addWidget(CheckBox12, row++, 0, 1, 2);

    Edit14 = new WidthEdit(page);
    Edit14->setObjectName(QStringLiteral("Edit14"));
    connect(Edit14, &WidthEdit::Leaving, this, &THakelOClass::Edit14Exit);
    grid->addWidget(NewLabel(page, "段下げ幅(&I):", Edit14), row, 0);
    QHBoxLayout* indent = WidthRow(Edit14);
    indent->addStretch();
    grid->addLayout(indent, row++, 1);
    // The stretch row below the last line keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    return page;
}

// "ﾁｪｯｸ": what the message check looks for, and whether it is shown while
// typing.
QWidget* THakelOClass::BuildPage2()
{
    using E = Settings::EnvironmentSection;
    QWidget* page = NewPage();
    auto* column = Tight(new QVBoxLayout(page));
    // The six boxes enter page2Flags_ in this order. CheckBox25 is registered like the rest and is
    // also kept as a member.
    column->addWidget(
        AddFlag(page, "CheckBox21", "80ﾊﾞｲﾄを超えた行がないか(&W)", &E::Check80Bytes, page2Flags_));
    column->addWidget(AddFlag(page, "CheckBox22", "全体が300行を超えてないか(&V)",
                              &E::Check300Lines, page2Flags_));
    column->addWidget(
        AddFlag(page, "CheckBox23", "Tabが入ってないか(&T)", &E::CheckTabCode, page2Flags_));
    column->addWidget(AddFlag(page, "CheckBox24", "行頭禁止記号を使ってないか(&L)",
                              &E::CheckLineTop, page2Flags_));
    CheckBox25 = AddFlag(page, "CheckBox25", "機種依存文字を使ってないか(&M)", &E::CheckCompatible,
                         page2Flags_);
    // toggled rather than clicked, so a state set from the program also updates the field whenever
    // the state changes.
    connect(CheckBox25, &QCheckBox::toggled, this, &THakelOClass::CheckBox25Click);
    column->addWidget(CheckBox25);
    column->addWidget(AddFlag(page, "CheckBox26", "入力中に問題の箇所を表示する(&I)", &E::LiveCheck,
                              page2Flags_));
    column->addSpacing(6);

    Edit21 = AddText(page, "Edit21");
    // Edit21 alone uses a 16-pixel fixed font; elsewhere the dialog's 12-pixel font holds.
    Edit21->setFont(FixedFont(16));
    // Label21 is kept as a member so CheckBox25Click can enable and disable it with the field.
    Label21 = NewLabel(page, "機種依存文字(&C):", Edit21);
    Label21->setObjectName(QStringLiteral("Label21"));
    column->addWidget(Label21);
    column->addWidget(Edit21);
    column->addStretch();
    return page;
}

// "ﾂｰﾙﾊﾞｰ": which buttons the toolbar shows, and their size.
QWidget* THakelOClass::BuildPage3()
{
    using C = Settings::CommandSection;
    QWidget* page = NewPage();
    auto* column = Tight(new QVBoxLayout(page));
    auto* groups = new QHBoxLayout;
    groups->setSpacing(8);

    auto* file = new QGroupBox(UiText("ﾌｧｲﾙ(&F)"), page);
    auto* fileColumn = Tight(new QVBoxLayout(file));
    fileColumn->setSpacing(1);
    // toolBarFlags_ is shared by both groups and the help box, so each group notes the index where
    // its boxes start.
    const std::vector<CommandFlag>::size_type firstFile = toolBarFlags_.size();
    // The column shows the boxes in push order, which is not the order of the numbers in their
    // names.
    AddFlag(file, "CheckBox401", "新規作成", &C::ToolBarNew, toolBarFlags_);
    AddFlag(file, "CheckBox402", "予約を開く", &C::ToolBarReserved, toolBarFlags_);
    AddFlag(file, "CheckBox403", "開く", &C::ToolBarOpen, toolBarFlags_);
    AddFlag(file, "CheckBox405", "上書き保存(予約)", &C::ToolBarSave, toolBarFlags_);
    AddFlag(file, "CheckBox404", "閉じる(予約ｷｬﾝｾﾙ)", &C::ToolBarClose, toolBarFlags_);
    AddFlag(file, "CheckBox407", "チェック", &C::ToolBarCheck, toolBarFlags_);
    AddFlag(file, "CheckBox406", "名前を付けて保存", &C::ToolBarSaveAs, toolBarFlags_);
    AddFlag(file, "CheckBox408", "終了", &C::ToolBarExit, toolBarFlags_);
    for (auto i = firstFile; i < toolBarFlags_.size(); ++i)
        fileColumn->addWidget(toolBarFlags_[i].box);
    fileColumn->addStretch();

    auto* edit = new QGroupBox(UiText("編集(&E)"), page);
    auto* editGrid = Tight(new QGridLayout(edit));
    editGrid->setVerticalSpacing(1);
    // The eight file boxes come first, so the edit boxes start at index 8.
    const auto firstEdit = toolBarFlags_.size();
    AddFlag(edit, "CheckBox411", "元に戻す", &C::ToolBarUndo, toolBarFlags_);
    AddFlag(edit, "CheckBox412", "切り取り", &C::ToolBarCut, toolBarFlags_);
    AddFlag(edit, "CheckBox413", "コピー", &C::ToolBarCopy, toolBarFlags_);
    AddFlag(edit, "CheckBox414", "貼り付け", &C::ToolBarPaste, toolBarFlags_);
    AddFlag(edit, "CheckBox415", "引用符付貼付", &C::ToolBarQuotat, toolBarFlags_);
    AddFlag(edit, "CheckBox416", "整形", &C::ToolBarForm, toolBarFlags_);
    AddFlag(edit, "CheckBox417", "左揃え", &C::ToolBarLeft, toolBarFlags_);
    AddFlag(edit, "CheckBox418", "中央揃え", &C::ToolBarCenter, toolBarFlags_);
    AddFlag(edit, "CheckBox419", "右揃え", &C::ToolBarRight, toolBarFlags_);
    AddFlag(edit, "CheckBox41A", "段下げ", &C::ToolBarIndent, toolBarFlags_);
    AddFlag(edit, "CheckBox41B", "すべてを選択", &C::ToolBarAll, toolBarFlags_);
    for (auto i = firstEdit; i < toolBarFlags_.size(); ++i) {
        // n counts from 0 within the group: n = 3 goes to row 3, column 0; n = 7 to row 2, column
        // 1; n = 10 to row 5, column 1.
        const int n = static_cast<int>(i - firstEdit);
        // Five in the first column, six in the second.
        editGrid->addWidget(toolBarFlags_[i].box, n < 5 ? n : n - 5, n < 5 ? 0 : 1);
    }
    // Rows 0 to 5 hold boxes, and row 6 takes the spare height.
    editGrid->setRowStretch(6, 1);

    groups->addWidget(file);
    // The edit group takes the extra width, while the file group keeps its natural size.
    groups->addWidget(edit, 1);
    column->addLayout(groups, 1);

    auto* bottom = new QHBoxLayout;
    // The help box is the last entry in toolBarFlags_, index 19, though it sits below both groups.
    bottom->addWidget(AddFlag(page, "CheckBox41", "ヘルプ(&L)", &C::ToolBarHelp, toolBarFlags_));
    bottom->addSpacing(24);
    ComboBox41 = new QComboBox(page);
    ComboBox41->setObjectName(QStringLiteral("ComboBox41"));
    // The item order is the stored ButtonSize value: 0 for the first item and 1 for the second.
    ComboBox41->addItems({UiText("大"), UiText("小")});
    bottom->addWidget(NewLabel(page, "ボタンの大きさ(&B):", ComboBox41));
    bottom->addWidget(ComboBox41);
    bottom->addStretch();
    column->addLayout(bottom);
    return page;
}

// "ﾎﾟｯﾌﾟｱｯﾌﾟ": which commands the document window's pop-up menu offers.
QWidget* THakelOClass::BuildPage4()
{
    using C = Settings::CommandSection;
    QWidget* page = NewPage();
    // The layout is set on the page itself, since this page has no row beneath the groups.
    auto* groups = Tight(new QHBoxLayout(page));
    groups->setSpacing(8);

    auto* edit = new QGroupBox(UiText("編集(&E)"), page);
    auto* editGrid = Tight(new QGridLayout(edit));
    editGrid->setVerticalSpacing(1);
    // Here the edit group comes first, so its boxes take indices 0 to 10 of popUpFlags_.
    AddFlag(edit, "CheckBox511", "元に戻す", &C::PopUpUndo, popUpFlags_);
    AddFlag(edit, "CheckBox512", "切り取り", &C::PopUpCut, popUpFlags_);
    AddFlag(edit, "CheckBox513", "コピー", &C::PopUpCopy, popUpFlags_);
    AddFlag(edit, "CheckBox514", "貼り付け", &C::PopUpPaste, popUpFlags_);
    AddFlag(edit, "CheckBox515", "引用符付貼付", &C::PopUpQuotat, popUpFlags_);
    AddFlag(edit, "CheckBox516", "整形", &C::PopUpForm, popUpFlags_);
    AddFlag(edit, "CheckBox517", "左揃え", &C::PopUpLeft, popUpFlags_);
    AddFlag(edit, "CheckBox518", "中央揃え", &C::PopUpCenter, popUpFlags_);
    AddFlag(edit, "CheckBox519", "右揃え", &C::PopUpRight, popUpFlags_);
    AddFlag(edit, "CheckBox51A", "段下げ", &C::PopUpIndent, popUpFlags_);
    AddFlag(edit, "CheckBox51B", "すべてを選択", &C::PopUpAll, popUpFlags_);
    // The loop starts at 0 because popUpFlags_ is empty before this page is built. It uses the
    // same five-and-six split as page 3.
    for (std::size_t i = 0; i < popUpFlags_.size(); ++i) {
        const int n = static_cast<int>(i);
        editGrid->addWidget(popUpFlags_[i].box, n < 5 ? n : n - 5, n < 5 ? 0 : 1);
    }
    editGrid->setRowStretch(6, 1);

    auto* file = new QGroupBox(UiText("ﾌｧｲﾙ(&F)"), page);
    auto* fileColumn = Tight(new QVBoxLayout(file));
    fileColumn->setSpacing(1);
    // The file boxes start at index 11.
    const auto firstFile = popUpFlags_.size();
    AddFlag(file, "CheckBox501", "新規作成", &C::PopUpNew, popUpFlags_);
    AddFlag(file, "CheckBox502", "予約を開く", &C::PopUpReserved, popUpFlags_);
    AddFlag(file, "CheckBox503", "開く", &C::PopUpOpen, popUpFlags_);
    AddFlag(file, "CheckBox505", "上書き保存(予約)", &C::PopUpSave, popUpFlags_);
    AddFlag(file, "CheckBox504", "閉じる(予約ｷｬﾝｾﾙ)", &C::PopUpClose, popUpFlags_);
    AddFlag(file, "CheckBox507", "チェック", &C::PopUpCheck, popUpFlags_);
    AddFlag(file, "CheckBox506", "名前を付けて保存", &C::PopUpSaveAs, popUpFlags_);
    AddFlag(file, "CheckBox508", "終了", &C::PopUpExit, popUpFlags_);
    for (auto i = firstFile; i < popUpFlags_.size(); ++i)
        fileColumn->addWidget(popUpFlags_[i].box);
    fileColumn->addStretch();

    // The groups run left to right in the order added, edit then file, the reverse of page 3.
    groups->addWidget(edit, 1);
    groups->addWidget(file);
    return page;
}

// "外部ﾂｰﾙ": six tools for the help menu, each a name and a command line.
QWidget* THakelOClass::BuildPage5()
{
    QWidget* page = NewPage();
    auto* grid = Tight(new QGridLayout(page));
    // The name and program columns share spare width in the ratio 2 to 3.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    // Row 0 holds the headings, and the tools take rows 1 to 6.
    grid->addWidget(NewLabel(page, "名　称"), 0, 1);
    grid->addWidget(NewLabel(page, "ﾌﾟﾛｸﾞﾗﾑ"), 0, 2);

    // One font serves all six program fields and is made once, outside the loop.
    const QFont fixed = FixedFont(12);
    for (int row = 0; row < 6; ++row) {
        const std::size_t i = static_cast<std::size_t>(row);
        const QString number = QString::number(row + 1);
        // Made with no name and renamed at once: row 0 gives Edit610 and Edit611, and row 5 gives
        // Edit660 and Edit661.
        QLineEdit* name = AddText(page, "");
        name->setObjectName(QStringLiteral("Edit6") + number + QLatin1Char('0'));
        // The program field is not made by AddText, so its byte limit is attached by hand below.
        auto* file = new NoImeLineEdit(page);
        file->setObjectName(QStringLiteral("Edit6") + number + QLatin1Char('1'));
        file->setValidator(new ByteLimitValidator(kSettingBytes, file));
        file->setFont(fixed);
        toolNames_[i] = name;
        toolFiles_[i] = file;

        // The row's mnemonic, &1 to &6, moves focus to its name field.
        QLabel* label = new QLabel(QStringLiteral("(&%1)").arg(number), page);
        label->setBuddy(name);
        // The browse buttons use &A to &F, so they do not clash with the row numbers.
        const char* const browseCaptions[] = {"参照(&A)...", "参照(&B)...", "参照(&C)...",
                                              "参照(&D)...", "参照(&E)...", "参照(&F)..."};
        QPushButton* browse =
            NewButton(page, QStringLiteral("Button6") + number, browseCaptions[i]);
        // row is captured by value, so each button reports its own row.
        connect(browse, &QPushButton::clicked, this, [this, row] { Button61Click(row); });

        grid->addWidget(label, row + 1, 0);
        grid->addWidget(name, row + 1, 1);
        grid->addWidget(file, row + 1, 2);
        grid->addWidget(browse, row + 1, 3);
    }
    // Row 7, below the last tool, takes the spare height.
    grid->setRowStretch(7, 1);
    return page;
}

} // namespace rabesko
