#include "ui/option/options_fields.h"

#include "ui/common/qt_text.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

namespace rabesko {

namespace {

// The characters a width field takes from the keyboard.
bool TypedIntoWidth(QChar c)
{
    const char16_t code = c.unicode();
    return code <= 32 || code == 0x7F || (code >= u'0' && code <= u'9');
}

} // namespace

ByteLimitValidator::ByteLimitValidator(std::size_t limit, QLineEdit* field)
    : QValidator(field), limit_(limit), current_(SjisByteCount(field->text()))
{
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { current_ = SjisByteCount(text); });
}

QValidator::State ByteLimitValidator::validate(QString& input, int&) const
{
    const std::size_t bytes = SjisByteCount(input);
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

QVariant NoImeLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

WidthEdit::WidthEdit(QWidget* parent) : NoImeLineEdit(parent)
{
    setMaxLength(2);
}

void WidthEdit::keyPressEvent(QKeyEvent* event)
{
    for (QChar c : event->text()) {
        if (!TypedIntoWidth(c)) {
            event->accept();
            return;
        }
    }
    NoImeLineEdit::keyPressEvent(event);
}

void WidthEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // An input method that commits text anyway is held to the same rule.
    QString commit;
    for (QChar c : event->commitString()) {
        if (TypedIntoWidth(c))
            commit.append(c);
    }
    QInputMethodEvent filtered;
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    NoImeLineEdit::inputMethodEvent(&filtered);
}

void WidthEdit::focusOutEvent(QFocusEvent* event)
{
    NoImeLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Leaving();
}

std::optional<int> WidthValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 255)
            return std::nullopt;
    }
    return value;
}

} // namespace rabesko
