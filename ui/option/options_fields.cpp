/*
 * Implements the byte-limited validator, the fill helper that gets past it, and the width field's
 * focus-out signal. The validator keeps the field's present byte count current through
 * textChanged, so validate can weigh an edit against both the limit and that count.
 */
#include "ui/option/options_fields.h"

#include "ui/common/qt_text.h"

#include <QFocusEvent>
#include <algorithm>

namespace rabesko {

ByteLimitValidator::ByteLimitValidator(std::size_t limit, QLineEdit* field)
    : QValidator(field), limit_(limit), current_(SjisByteCount(field->text()))
{
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { current_ = SjisByteCount(text); });
}

QValidator::State ByteLimitValidator::validate(QString& input, int&) const
{
    const std::size_t bytes = SjisByteCount(input);
    // With a limit of 10 and a loaded text of 14 bytes, an edit down to 12 bytes is taken and one
    // up to 15 is refused.
    return bytes <= limit_ || bytes <= current_ ? Acceptable : Invalid;
}

void ByteLimitValidator::Allow(const QString& text)
{
    current_ = std::max(current_, SjisByteCount(text));
}

void FillField(QLineEdit* field, const QString& text)
{
    // The validator is the field's own child.
    if (auto* limit = field->findChild<ByteLimitValidator*>(QString(), Qt::FindDirectChildrenOnly))
        limit->Allow(text);
    field->setText(text);
    // A long text shows its beginning.
    field->setCursorPosition(0);
}

WidthEdit::WidthEdit(QWidget* parent) : DigitsField(parent) {}

void WidthEdit::focusOutEvent(QFocusEvent* event)
{
    DigitsField::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Leaving();
}

} // namespace rabesko
