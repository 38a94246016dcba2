/*
 * Provides a line edit that tells input methods to stay off, and a two-character field built on it
 * that discards every typed or committed character other than digits, the space and control
 * characters. DigitsValue turns such a field's text into a number from 0 to 255.
 */
#include "ui/common/digits_field.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace rabesko {

namespace {

// Control characters, the space and the digits.
bool IsAccepted(QChar c)
{
    const char16_t code = c.unicode();
    // Control characters, the space and DEL pass, so keys such as Backspace, Tab and Enter, whose
    // text is a control character, still reach QLineEdit.
    return code <= 32 || code == 0x7F || (code >= u'0' && code <= u'9');
}

} // namespace

QVariant NoImeLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods ask ImEnabled; answering false keeps them from composing text in this field.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

DigitsField::DigitsField(QWidget* parent) : NoImeLineEdit(parent)
{
    // Two characters allow at most 99; DigitsValue still checks the 255 limit for text set in
    // other ways.
    setMaxLength(2);
}

void DigitsField::keyPressEvent(QKeyEvent* event)
{
    // One rejected character swallows the whole key press, and accept() keeps it from reaching the
    // parent. Keys with empty text, such as arrows, go through.
    for (QChar c : event->text()) {
        if (!IsAccepted(c)) {
            event->accept();
            return;
        }
    }
    NoImeLineEdit::keyPressEvent(event);
}

void DigitsField::inputMethodEvent(QInputMethodEvent* event)
{
    QString commit;
    for (QChar c : event->commitString()) {
        if (IsAccepted(c))
            commit.append(c);
    }
    // The new event carries only the filtered commit string with the original replacement range;
    // no preedit text is passed on.
    QInputMethodEvent filtered;
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    NoImeLineEdit::inputMethodEvent(&filtered);
}

std::optional<int> DigitsValue(const QString& text)
{
    qsizetype i = 0;
    // Leading spaces are skipped; a space after the digits fails at the digit check below.
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    // An empty or all-blank text has no value.
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checking after every digit keeps value small enough to never overflow; for "256", 25
        // passes and 256 fails.
        if (value > 255)
            return std::nullopt;
    }
    return value;
}

} // namespace rabesko
