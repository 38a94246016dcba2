#include "ui/dialo2/about_box.h"

#include "ui/common/qt_text.h"
#include "ui/common/resources.h"
#include "ui/common/window_placement.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace rabesko {

namespace {

constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 117;
// The lines right of the icon end this far short of the box's edge.
constexpr int kRightMargin = 12;

// Subtitle, name and version, maker and years, last line.
const char* const kFirstPanelTexts[4] = {
    "NifTerm のための外部エディタ",
    "Rabesko Ver.0.c31",
    "Rabesko 開発室 1996-2025",
    "NifTerm の作者に感謝をこめて",
};
const char* const kSecondPanelTexts[4] = {
    "おまけのページ",
    "Rabesko Ver.0.c31",
    "Rabesko 開発室 1996-2025",
    "送る前にはチェックを。よい書き込みを!",
};

QFont PixelFont(QFont::StyleHint hint, const char* family, int pixels, bool bold = false,
                bool italic = false)
{
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A dialog has one default button: it is the OK button of the panel in view.
void ShowButton(QPushButton* ok)
{
    ok->setDefault(true);
    ok->setFocus();
}

QLabel* NewLabel(QWidget* panel, const char* text, const QFont& font)
{
    auto* label = new QLabel(UiText(text), panel);
    label->setFont(font);
    return label;
}

// The text's extent as drawn, overhang of the last glyph included.
int DrawnWidth(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

// The fonts at hand may run wider than the ones the layout was drawn with: a
// line that would reach the box's edge is narrowed, keeping its height.
// Stretched fonts do not scale exactly, so the narrowing is checked.
void FitWidth(QLabel* label, int available)
{
    QFont font = label->font();
    int width = DrawnWidth(font, label->text());
    for (int stretch = 100; width > available && stretch > 50;) {
        stretch = std::max(50, std::min(stretch - 1, stretch * available / width));
        font.setStretch(stretch);
        width = DrawnWidth(font, label->text());
    }
    label->setFont(font);
    label->adjustSize();
}

} // namespace

THakelZClass::THakelZClass(QWidget* frame) : QDialog(frame)
{
    setObjectName(QStringLiteral("HakelZClass"));
    setWindowTitle(UiText("固定スケール雑用窓"));

    panel7_ = BuildPanel("Panel7", "Image3", "Button6", kFirstPanelTexts);
    panel8_ = BuildPanel("Panel8", "Image1", "Button7", kSecondPanelTexts);
    image3_ = panel7_->findChild<QLabel*>(QStringLiteral("Image3"));
    image1_ = panel8_->findChild<QLabel*>(QStringLiteral("Image1"));

    setFixedSize(kPanelWidth, kPanelHeight);
    PlaceCentredOver(this, frame);

    Image1DblClick(); // opens on the first panel
    setWindowTitle(UiText("ﾊﾞｰｼﾞｮﾝ情報"));
}

QWidget* THakelZClass::BuildPanel(const char* name, const char* imageName, const char* buttonName,
                                  const char* const texts[4])
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    panel->hide();

    auto* image = new QLabel(panel);
    image->setObjectName(QString::fromLatin1(imageName));
    image->setGeometry(25, 12, 32, 32);
    image->setPixmap(ProgramIcon());
    image->installEventFilter(this);

    // Written in this order so that the name, drawn last, lies over the
    // subtitle where the two meet.
    QLabel* subtitle = NewLabel(panel, texts[0], PixelFont(QFont::SansSerif, "sans-serif", 13));
    subtitle->move(69, 6);
    FitWidth(subtitle, kPanelWidth - kRightMargin - subtitle->x());
    QLabel* title = NewLabel(panel, texts[1], PixelFont(QFont::Serif, "serif", 29, /*bold=*/true));
    title->move(69, 16);
    FitWidth(title, kPanelWidth - kRightMargin - title->x());
    QLabel* maker = NewLabel(panel, texts[2], PixelFont(QFont::Serif, "serif", 12));
    maker->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    maker->setGeometry(0, 48, kPanelWidth, maker->sizeHint().height());
    QLabel* last = NewLabel(panel, texts[3],
                            PixelFont(QFont::Serif, "serif", 12, /*bold=*/false, /*italic=*/true));
    last->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    last->setGeometry(0, 64, kPanelWidth, last->sizeHint().height());

    auto* ok = new QPushButton(QStringLiteral("&OK"), panel);
    ok->setObjectName(QString::fromLatin1(buttonName));
    ok->setGeometry(88, 84, 125, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    return panel;
}

void THakelZClass::Image3DblClick()
{
    panel8_->setGeometry(rect());
    panel8_->show();
    panel7_->hide();
    ShowButton(panel8_->findChild<QPushButton*>(QStringLiteral("Button7")));
}

void THakelZClass::Image1DblClick()
{
    panel7_->setGeometry(rect());
    panel7_->show();
    panel8_->hide();
    ShowButton(panel7_->findChild<QPushButton*>(QStringLiteral("Button6")));
}

bool THakelZClass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == image3_) {
            Image3DblClick();
            return true;
        }
        if (watched == image1_) {
            Image1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THakelZClass::ShowAbout(QWidget* frame)
{
    THakelZClass box(frame);
    box.exec();
}

} // namespace rabesko
