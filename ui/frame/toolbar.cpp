// The toolbar of the main frame: Panel1 with its 22 buttons, placed by
// ArrangeToolBar.
#include "ui/frame/main_frame.h"

#include "ui/common/qt_text.h"
#include "ui/common/resources.h"
#include "ui/window_rules/toolbar_layout.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>

namespace rabesko {

namespace {

// The glyphs stand side by side in one picture, named in order by its
// "Glyphs" text: one picture to read at start-up instead of one per button.
class GlyphSheet
{
public:
    GlyphSheet() : sheet_(BuiltInPicture(QStringLiteral(":/toolbar/glyphs.png")))
    {
        names_ = sheet_.text(QStringLiteral("Glyphs")).split(QLatin1Char(','));
    }

    QIcon Glyph(const char* name) const
    {
        const qsizetype index = names_.indexOf(QLatin1String(name));
        if (index < 0)
            return {};
        const int width = sheet_.width() / static_cast<int>(names_.size());
        return QIcon(QPixmap::fromImage(
            sheet_.copy(static_cast<int>(index) * width, 0, width, sheet_.height())));
    }

private:
    QImage sheet_;
    QStringList names_;
};

// One toolbar button: its hint, glyph, state at start and command.
struct ButtonRow
{
    const char* hint;
    const char* glyph; // its name in the glyph sheet
    bool enabledAtStart;
    void (THakelClass::*handler)();
};

// SpeedButton1 to SpeedButton22.  Both faces of a paired slot run the same
// command.
const ButtonRow kButtons[kToolButtonCount] = {
    {"新規作成", "new", true, &THakelClass::menuFNClick},
    {"予約を開く", "open_reservation", true, &THakelClass::menuFRClick},
    {"開く", "open", true, &THakelClass::menuFOClick},
    {"予約", "reserve", false, &THakelClass::menuFSClick},
    {"上書き保存", "save", false, &THakelClass::menuFSClick},
    {"予約キャンセル", "cancel_reservation", false, &THakelClass::menuFZClick},
    {"閉じる", "close", false, &THakelClass::menuFZClick},
    {"チェック", "check", false, &THakelClass::menuFCClick},
    {"名前を付けて保存", "save_as", false, &THakelClass::menuFAClick},
    {"終了", "exit", true, &THakelClass::menuFXClick},
    {"元に戻す", "undo", false, &THakelClass::menuEUClick},
    {"切り取り", "cut", false, &THakelClass::menuETClick},
    {"コピー", "copy", false, &THakelClass::menuECClick},
    {"貼り付け", "paste", false, &THakelClass::menuEPClick},
    {"引用符付き貼り付け", "quoted_paste", false, &THakelClass::menuEQClick},
    {"整形", "format", false, &THakelClass::menuEFClick},
    {"左揃え", "align_left", false, &THakelClass::menuELClick},
    {"中央揃え", "align_centre", false, &THakelClass::menuEEClick},
    {"右揃え", "align_right", false, &THakelClass::menuERClick},
    {"段下げ", "indent", false, &THakelClass::menuEIClick},
    {"すべてを選択", "select_all", false, &THakelClass::menuEAClick},
    {"ヘルプ", "help", true, &THakelClass::menuHCClick},
};

constexpr int kGlyphSize = 20;
constexpr int kDesignPanelHeight = 33;

} // namespace

void THakelClass::CreateToolBar()
{
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedHeight(kDesignPanelHeight);
    panel1_->installEventFilter(this);

    // A 2-pixel line along the top edge sets the bar off from the menu.
    auto* bevel = new QFrame(panel1_);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setLineWidth(1);
    bevel->setGeometry(0, 0, panel1_->width(), 2);
    bevel1_ = bevel;

    const GlyphSheet glyphs;
    for (std::size_t i = 0; i < kToolButtonCount; ++i) {
        const ButtonRow& row = kButtons[i];
        auto* button = new QToolButton(panel1_);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        button->setToolTip(UiText(row.hint));
        button->setIcon(glyphs.Glyph(row.glyph));
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(row.enabledAtStart);
        connect(button, &QToolButton::clicked, this, row.handler);
        speedButtons_[i] = button;
    }
}

void THakelClass::ArrangeToolBar()
{
    ToolButtonGeometries current;
    for (std::size_t i = 0; i < kToolButtonCount; ++i) {
        const QToolButton* b = speedButtons_[i];
        current[i] = {!b->isHidden(), PixelRect{b->x(), b->y(), b->width(), b->height()}};
    }
    const ToolBarLayout layout = rabesko::ArrangeToolBar(settings_, current);

    panel1_->setFixedHeight(layout.panelHeight);
    const int glyph = std::max(0, std::min(kGlyphSize, ToolButtonSize(settings_) - 6));
    for (std::size_t i = 0; i < kToolButtonCount; ++i) {
        QToolButton* b = speedButtons_[i];
        const ToolButtonGeometry& g = layout.buttons[i];
        b->setGeometry(g.rect.left, g.rect.top, g.rect.width, g.rect.height);
        b->setIconSize(QSize(glyph, glyph));
        b->setHidden(!g.visible);
    }
}

} // namespace rabesko
