// The check while typing in a document window: the body's marks, the header
// inputs' marks, the ruler's column 80, the tool tips naming a finding, and
// the number of findings in the frame's status bar.  All of it follows
// changes only; nothing runs while nothing changes.
#pragma once

#include "core/message/live_check.h"
#include "core/message/undo_state.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

class QFrame;
class QLabel;

namespace rabesko {

class DocumentFrame;
class FindingMarks;
class THakelEClass;

class DocumentChecks final : public QObject
{
    Q_OBJECT
public:
    DocumentChecks(THakelEClass& window, DocumentFrame& frame);
    ~DocumentChecks() override;

    // The check settings and Environment/LiveCheck again.
    void Apply();
    // The findings of the body and of the header inputs shown.
    std::size_t Count() const;
    // Whether header input `input` is marked, and its tool tip.
    bool InputMarked(HeaderInput input) const;

    FindingMarks& Marks() const { return *marks_; }
    QFrame* RulerMark() const { return rulerMark_; }

    // The count into the frame's status bar (the window is the active one).
    void ShowCount();
    // The window closes: the count leaves the status bar.
    void HideCount();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CheckInput(HeaderInput input);
    void PlaceRulerMark();

    THakelEClass& window_;
    DocumentFrame& frame_;
    FindingMarks* marks_ = nullptr;
    std::array<std::size_t, kHeaderInputCount> inputFindings_{};
    std::array<QString, kHeaderInputCount> inputTips_{};
    QFrame* rulerMark_ = nullptr;
};

// The status bar's finding count: a label at the right end of the frame's
// status text panel, made the first time it is asked for.
QLabel* FindingCountLabel(DocumentFrame& frame);

} // namespace rabesko
