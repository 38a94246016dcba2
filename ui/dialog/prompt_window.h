// The prompt window: one small modal window of which each use shows exactly
// one panel - the kind of a new message, which reservations to open, the
// notice that Save As gives, the indentation width.
#pragma once

#include "core/settings/settings.h"

#include "ui/common/digits_field.h"

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QPushButton;
class QCheckBox;

namespace rabesko {

// The number field of the indentation prompt: typed characters other than
// digits, control keys and the space are dropped, the input method stays off,
// and the field is never left empty.
class DigitsEdit : public DigitsField
{
    Q_OBJECT
public:
    explicit DigitsEdit(QWidget* parent = nullptr);
};

class THakelXClass : public QDialog
{
    Q_OBJECT
public:
    enum class Panel
    {
        Panel1, // kind of a new message
        Panel2, // reservations to open
        Panel3, // Save As notice
        Panel4, // indentation width
    };
    enum class NewKind
    {
        Forum,
        Mail,
        WebBoard
    };
    enum class ReservationScope
    {
        Next,
        All
    };

    // The four uses.  `frame` is the main window the prompt is placed by (null:
    // the screen).  Each returns once the window has closed.

    // Panel1, "新規作成": the kind chosen, or nothing when dismissed.
    static std::optional<NewKind> AskNewKind(QWidget* frame);
    // Panel2, "予約を開く": the reservations chosen, or nothing when dismissed.
    static std::optional<ReservationScope> AskReservationScope(QWidget* frame);
    // Panel3, the Save As notice: OK (and Esc) set Setting/SaveAsInfo from
    // the check box.
    static void ShowSaveAsNotice(QWidget* frame, Settings& settings);
    // Panel4, the indentation width: true when confirmed, Environment/Indent
    // then holding the width.
    static bool AskIndent(QWidget* frame, Settings& settings);

    // The window prepared for `panel` and placed, not yet shown (the entry
    // points show it modally; tests drive it directly).  `settings` is needed
    // by Panel3 and Panel4 only.
    THakelXClass(Panel panel, QWidget* frame, Settings* settings = nullptr);

    // The place of the New and open-reservation prompts by the main window's
    // outer bounds, OwnerOuter (the others are centred over it).
    static QPoint PlaceNear(const QRect& ownerOuter);

    Panel ShownPanel() const { return panel_; }
    std::optional<NewKind> ChosenKind() const { return kind_; }
    std::optional<ReservationScope> ChosenScope() const { return scope_; }
    bool IndentConfirmed() const { return indentConfirmed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildPanel1();
    QWidget* BuildPanel2();
    QWidget* BuildPanel3();
    QWidget* BuildPanel4();
    void ConfirmIndent();

    Panel panel_;
    Settings* settings_;
    QPushButton* cancelButton_ = nullptr; // pressed by Esc where the panel has one
    QCheckBox* dontShowAgain_ = nullptr;
    DigitsEdit* indentField_ = nullptr;
    std::optional<NewKind> kind_;
    std::optional<ReservationScope> scope_;
    bool indentConfirmed_ = false;
};

} // namespace rabesko
