// The status bar of the main frame: Panel2 with the status panels and the
// icon, placed by their own pixel rules.
#include "ui/frame/main_frame.h"

#include "ui/common/resources.h"
#include "ui/frame/document_font.h"
#include "ui/window_rules/status_bar_layout.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace rabesko {

namespace {

// The icon is kept at this square size; FormResize reads it back from Image1 as the layout's image
// width and height.
constexpr int kImageSize = 32;

// Each panel is a sunken, one-pixel-framed label that is a child of the bar, so the bar owns it
// and Place positions it relative to the bar.
QLabel* NewPanel(QWidget* bar, const char* name, Qt::Alignment alignment)
{
    auto* panel = new QLabel(bar);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(alignment);
    return panel;
}

void Place(QWidget* w, const PixelRect& r)
{
    w->setGeometry(r.left, r.top, r.width, r.height);
}

} // namespace

void THakelClass::CreateStatusBar()
{
    StatusBarPanels& s = status_;
    s.Panel2 = new QWidget(this);
    s.Panel2->setObjectName(QStringLiteral("Panel2"));
    // Resizes of the bar reach eventFilter below, which lays the bar out again through FormResize.
    s.Panel2->installEventFilter(this);

    s.Panel4 = NewPanel(s.Panel2, "Panel4", Qt::AlignLeft | Qt::AlignVCenter);
    s.Panel9 = NewPanel(s.Panel2, "Panel9", Qt::AlignCenter);
    s.Panel5 = NewPanel(s.Panel2, "Panel5", Qt::AlignCenter);
    s.Panel6 = NewPanel(s.Panel2, "Panel6", Qt::AlignCenter);
    s.Panel7 = NewPanel(s.Panel2, "Panel7", Qt::AlignCenter);
    s.Panel8 = NewPanel(s.Panel2, "Panel8", Qt::AlignCenter);
    // Texts too wide for their panel are cut, never allowed to widen it.
    for (QLabel* p : {s.Panel4, s.Panel9, s.Panel5, s.Panel6, s.Panel7, s.Panel8})
        p->setMinimumWidth(0);

    s.Image1 = new QLabel(s.Panel2);
    s.Image1->setObjectName(QStringLiteral("Image1"));
    s.Image1->setPixmap(
        QPixmap::fromImage(BuiltInPicture(QStringLiteral(":/toolbar/status_icon.png"))));
    s.Image1->resize(kImageSize, kImageSize);
    // The panels stand in front of the icon where they reach into it.
    s.Image1->lower();
}

// The bar's width, the document font's character cell, the icon's size and the StatusBarEnd
// setting go to LayoutStatusBar, which returns the bar height and every rectangle.
void THakelClass::FormResize()
{
    StatusBarPanels& s = status_;
    const QSize cell = CharacterCell(documentFont_);
    StatusBarMetrics m;
    m.barWidth = s.Panel2->width();
    m.cellWidth = cell.width();
    m.cellHeight = cell.height();
    m.imageWidth = s.Image1->width();
    m.imageHeight = s.Image1->height();
    m.statusBarEnd = settings_.Setting.StatusBarEnd;
    const StatusBarLayout l = LayoutStatusBar(m);

    // A changed height resizes the bar and so sends another Resize through eventFilter; on that
    // pass both values match and the call is skipped.
    if (s.Panel2->height() != l.barHeight || s.Panel2->minimumHeight() != l.barHeight)
        s.Panel2->setFixedHeight(l.barHeight);
    Place(s.Image1, l.image1);
    Place(s.Panel8, l.panel8);
    Place(s.Panel7, l.panel7);
    Place(s.Panel6, l.panel6);
    Place(s.Panel5, l.panel5);
    Place(s.Panel9, l.panel9);
    Place(s.Panel4, l.panel4);
}

bool THakelClass::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Resize) {
        // The toolbar's resizes only stretch its 2-pixel top line to the new width.
        if (watched == status_.Panel2)
            FormResize();
        else if (watched == panel1_)
            bevel1_->setGeometry(0, 0, panel1_->width(), 2);
    }
    // The event is still passed on, so watching it never stops its normal handling.
    return QMainWindow::eventFilter(watched, e);
}

} // namespace rabesko
