// Entry fields shared by the dialogs: one with the input method off, and one
// that takes a byte count typed in decimal.
#pragma once

#include <QLineEdit>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;

namespace rabesko {

// A field with the input method off (Qt's line edits ignore
// WA_InputMethodEnabled; input methods honour ImEnabled).
class NoImeLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

// A field of at most two characters for a width in bytes: typed characters
// other than digits, control characters and the space are discarded, also
// when an input method commits them.
class DigitsField : public NoImeLineEdit
{
    Q_OBJECT
public:
    explicit DigitsField(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// The value of such a field: decimal digits after optional spaces, at most 255;
// nothing when the field holds no such number (empty, blanks only, a blank
// after the digits, pasted letters or signs).
std::optional<int> DigitsValue(const QString& text);

} // namespace rabesko
