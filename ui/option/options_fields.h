// The kinds of entry field the options dialog is built from.
#pragma once

#include "ui/common/digits_field.h"

#include <QLineEdit>
#include <QValidator>
#include <cstddef>
#include <optional>

namespace rabesko {

// Keeps a field within a number of Shift_JIS bytes.  An edit that would go
// beyond it is refused, but one that shortens a text already too long (as
// loaded) is always taken, so that such a text can still be mended.
class ByteLimitValidator final : public QValidator
{
    Q_OBJECT
public:
    ByteLimitValidator(std::size_t limit, QLineEdit* field);
    State validate(QString& input, int& pos) const override;
    // Takes `text` as the field's text to come, whatever its length.
    void Allow(const QString& text);

private:
    std::size_t limit_;
    std::size_t current_ = 0;
};

// Puts a text into a field as the program's own, never refused by the field's
// byte limit (Qt validates text set from the program too, and a refused one
// would leave the limit unguarded afterwards).
void FillField(QLineEdit* field, const QString& text);

// A width in bytes: typed characters other than digits, control characters
// and the space are discarded.  Leaving() is emitted when the focus moves on
// within the dialog, not when another window (a warning) takes it, nor when
// Enter confirms the dialog.
class WidthEdit final : public DigitsField
{
    Q_OBJECT
public:
    explicit WidthEdit(QWidget* parent = nullptr);

signals:
    void Leaving();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace rabesko
