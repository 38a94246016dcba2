/*
 * Runs the checks while typing for one document window. The body's findings come from
 * FindingMarks, and each header input is checked again on every textChanged. Both report through
 * FindingMarks::CountChanged, whose handler refreshes the shared status-bar label only while this
 * window is the active one. The ruler's column-80 mark and the body's tool tips are driven by
 * event filters. Apply reads the settings again and checks everything once more.
 */
#include "ui/edit/document_checks.h"

#include "core/message/message_check.h"
#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/edit/finding_marks.h"
#include "ui/edit/message_window.h"
#include "ui/frame/document_frame.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPalette>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>

namespace rabesko {

namespace {

// The object name by which FindingCountLabel finds the single count label of a status panel again.
constexpr const char* kCountName = "FindingCount";
const QColor kMarkedInput(0xFF, 0xE0, 0xE0);
const QColor kRulerMark(0xE0, 0x40, 0x40);

// The count stands at the right end of the status text panel.
void PlaceCount(QLabel* count)
{
    const QWidget* panel = count->parentWidget();
    const int width = count->sizeHint().width() + 4;
    // For a panel 300 wide and a label hint of 60, the label is 64 wide at x 234, y 1, and 2 less
    // than the panel is high.
    const QRect place(panel->width() - width - 2, 1, width, std::max(0, panel->height() - 2));
    if (count->geometry() != place)
        count->setGeometry(place);
}

class CountPlacer final : public QObject
{
public:
    // As a child of the count label it is deleted with it; it only keeps the label placed when the
    // panel resizes.
    CountPlacer(QLabel* panel, QLabel* count) : QObject(count), panel_(panel), count_(count)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == panel_ && e->type() == QEvent::Resize)
            PlaceCount(count_);
        // Returns false, so the panel still handles its own resize.
        return false;
    }

private:
    QLabel* panel_;
    QLabel* count_;
};

} // namespace

QLabel* FindingCountLabel(DocumentFrame& frame)
{
    QLabel* panel = frame.StatusBar().Panel4;
    // One label per frame's panel, shared by every document window of that frame.
    if (auto* count = panel->findChild<QLabel*>(QLatin1String(kCountName)))
        return count;
    auto* count = new QLabel(panel);
    count->setObjectName(QLatin1String(kCountName));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setAutoFillBackground(true);
    // Stays hidden until ShowCount shows it.
    count->hide();
    new CountPlacer(panel, count);
    return count;
}

DocumentChecks::DocumentChecks(THakelEClass& window, DocumentFrame& frame)
    : QObject(&window), window_(window), frame_(frame)
{
    const Settings::EnvironmentSection& env = frame.settings().Environment;
    marks_ = new FindingMarks(window.Memo1(), env);
    marks_->SetShown(env.LiveCheck);
    connect(marks_, &FindingMarks::CountChanged, this, [this] {
        // The label is shared, so a background window's change must not overwrite the active
        // window's count.
        if (window_.isActiveWindow() || frame_.ClientArea()->activeSubWindow() == &window_)
            ShowCount();
    });
    // For the ToolTip events that eventFilter turns into finding tips.
    window.Memo1()->viewport()->installEventFilter(this);
    for (std::size_t i = 0; i < kHeaderInputCount; ++i) {
        const auto input = static_cast<HeaderInput>(i);
        connect(window.Input(input), &QLineEdit::textChanged, this,
                [this, input] { CheckInput(input); });
    }
    rulerMark_ = new QFrame(window.Panel3());
    rulerMark_->setObjectName(QStringLiteral("RulerMark80"));
    rulerMark_->setAutoFillBackground(true);
    QPalette palette = rulerMark_->palette();
    palette.setColor(QPalette::Window, kRulerMark);
    rulerMark_->setPalette(palette);
    // Hidden while the live check is off; PlaceRulerMark does nothing while the mark is hidden.
    rulerMark_->setHidden(!env.LiveCheck);
    // Placed once the ruler is laid out in the document font: measuring it
    // here would load the glyphs of a font the ruler never shows.
    window.Label(6)->installEventFilter(this);
}

DocumentChecks::~DocumentChecks() = default;

void DocumentChecks::Apply()
{
    const Settings::EnvironmentSection& env = frame_.settings().Environment;
    marks_->SetRules(env);
    marks_->SetShown(env.LiveCheck);
    for (std::size_t i = 0; i < kHeaderInputCount; ++i)
        CheckInput(static_cast<HeaderInput>(i));
    rulerMark_->setHidden(!env.LiveCheck);
    PlaceRulerMark();
    ShowCount();
}

void DocumentChecks::CheckInput(HeaderInput input)
{
    const auto i = static_cast<std::size_t>(input);
    HeaderInputEdit* edit = window_.Input(input);
    std::size_t found = 0;
    QString tip;
    if (marks_->Shown()) {
        const FieldFindings f = FindFieldProblems(edit->text().toStdU16String(), marks_->Rules());
        // One for a line break plus one per machine-dependent character; a break and two such
        // characters give 3, with a three-line tip.
        found = (f.lineBreak ? 1 : 0) + f.machineDependent.size();
        if (f.lineBreak)
            tip = UiText(LineBreakText(FieldOfInput(input)));
        for (const TextFinding& m : f.machineDependent) {
            if (!tip.isEmpty())
                tip += u'\n';
            tip += FromSjis(FindingTip(m));
        }
    }
    // Compared first, so that a text set to what it was changes nothing.
    const bool marked = found > 0;
    // Read before inputFindings_[i] is overwritten below.
    const bool wasMarked = inputFindings_[i] > 0;
    const bool countChanged = inputFindings_[i] != found;
    inputFindings_[i] = found;
    inputTips_[i] = tip;
    // The palette changes only when the marking flips; unmarking returns to a default QPalette.
    if (marked != wasMarked) {
        QPalette palette = edit->palette();
        if (marked)
            palette.setColor(QPalette::Base, kMarkedInput);
        else
            palette = QPalette();
        edit->setPalette(palette);
    }
    if (edit->toolTip() != tip)
        edit->setToolTip(tip);
    if (countChanged)
        emit marks_->CountChanged(Count());
}

bool DocumentChecks::InputMarked(HeaderInput input) const
{
    return inputFindings_[static_cast<std::size_t>(input)] > 0;
}

std::size_t DocumentChecks::Count() const
{
    if (!marks_->Shown())
        return 0;
    std::size_t count = marks_->Count();
    for (std::size_t i = 0; i < kHeaderInputCount; ++i) {
        const HeaderInputEdit* edit = window_.Input(static_cast<HeaderInput>(i));
        // Inputs hidden in this window are not counted; isVisibleTo works even while the window
        // itself is not shown.
        if (edit->isVisibleTo(&window_))
            count += inputFindings_[i];
    }
    return count;
}

void DocumentChecks::ShowCount()
{
    QLabel* label = FindingCountLabel(frame_);
    if (!marks_->Shown()) {
        label->hide();
        return;
    }
    const QString text = UiText(msg::kLiveFindingsLabel) + QString::number(Count());
    if (label->text() != text) {
        label->setText(text);
        // The font is set only with a new text, not on every call.
        label->setFont(frame_.DocumentFont());
    }
    PlaceCount(label);
    if (label->isHidden())
        label->show();
}

void DocumentChecks::HideCount()
{
    FindingCountLabel(frame_)->hide();
}

void DocumentChecks::PlaceRulerMark()
{
    if (rulerMark_->isHidden())
        return;
    // The ruler's last character stands in column 80.
    const QLabel* ruler = window_.Label(6);
    const QString text = ruler->text();
    const QFontMetrics metrics(ruler->font());
    // For an 80-character ruler, the mark starts after the advance of the first 79 characters and
    // is as wide as the last one (at least 2), sitting 2 high, 3 above the bottom of Panel3.
    const int left = ruler->x() + metrics.horizontalAdvance(text.left(text.size() - 1));
    const int width = std::max(2, metrics.horizontalAdvance(text.right(1)));
    const QRect place(left, std::max(0, window_.Panel3()->height() - 3), width, 2);
    if (rulerMark_->geometry() != place)
        rulerMark_->setGeometry(place);
}

bool DocumentChecks::eventFilter(QObject* watched, QEvent* e)
{
    // Label(6) is the ruler; a resize or move places the mark again, and the label still gets the
    // event.
    if (watched == window_.Label(6)) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
            PlaceRulerMark();
        return false;
    }
    if (watched == window_.Memo1()->viewport() && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The mouse point is mapped to a document position so FindingMarks can name the finding
        // under it.
        const int position = window_.Memo1()->cursorForPosition(help->pos()).position();
        const QString tip = marks_->TipAt(position);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, window_.Memo1()->viewport());
        // Consumed, so the editor shows no tip of its own; an empty tip hides one still shown.
        return true;
    }
    return false;
}

} // namespace rabesko
