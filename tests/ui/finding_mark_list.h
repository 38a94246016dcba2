// The live check's marks as the user sees them on a body editor, listed in
// line order and, within a line, in the check's order of kinds.
#pragma once

#include "ui/edit/finding_marks.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <vector>

namespace rabesko::test {

struct Mark
{
    int line;
    int start;
    int length;
    FindingKind kind;
    friend bool operator==(const Mark&, const Mark&) = default;
};

inline rabesko::FindingKind KindOf(const QTextCharFormat& format)
{
    for (const FindingKind kind : {FindingKind::Over80Bytes, FindingKind::TabCode,
                                   FindingKind::ForbiddenLineStart, FindingKind::MachineDependent})
        if (FindingMarks::FormatOf(kind) == format)
            return kind;
    return FindingKind::Over80Bytes;
}

// What the user sees marked: line, position in it, length and kind.
inline std::vector<Mark> Marks(const QPlainTextEdit& edit)
{
    std::vector<Mark> marks;
    for (const QTextEdit::ExtraSelection& s : edit.extraSelections()) {
        const QTextBlock b = edit.document()->findBlock(s.cursor.selectionStart());
        marks.push_back({b.blockNumber(), s.cursor.selectionStart() - b.position(),
                         s.cursor.selectionEnd() - s.cursor.selectionStart(), KindOf(s.format)});
    }
    return marks;
}

} // namespace rabesko::test

namespace QTest {
template <> inline char* toString(const std::vector<rabesko::test::Mark>& marks)
{
    QString text;
    for (const rabesko::test::Mark& m : marks)
        text += QStringLiteral("(%1: %2+%3 k%4) ")
                    .arg(m.line)
                    .arg(m.start)
                    .arg(m.length)
                    .arg(int(m.kind));
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest
