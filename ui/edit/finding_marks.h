// The check while typing in the body: the findings of every line kept up to
// date as the text changes (only the lines a change touched are looked at
// again) and shown as marks over the text.  The marks are the editor's extra
// selections, which follow the text by themselves and never change the
// document, so a mark is never taken for an edit.  Nothing runs while
// nothing changes.
#pragma once

#include "core/message/live_check.h"
#include "core/settings/settings.h"

#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <cstddef>
#include <memory>

class QEvent;
class QPlainTextEdit;

namespace rabesko {

class FindingMarks final : public QObject
{
    Q_OBJECT
public:
    // Marks `editor`'s text by the check settings in `env`.
    FindingMarks(QPlainTextEdit* editor, const Settings::EnvironmentSection& env);
    ~FindingMarks() override;

    // New check settings: every line is looked at again.
    void SetRules(const Settings::EnvironmentSection& env);
    // Marks shown or not; while not, nothing is looked at and none are counted.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    // The rules the marks follow, which the window's header inputs share.
    const LineRules& Rules() const { return rules_->rules(); }

    // The text is looked at only once the editor has painted it for the
    // first time: a message opened as the program starts is on screen
    // without waiting for its marks, which follow a moment later.
    void WaitForFirstPaint();

    // How many findings the text holds (none counted yet while waiting for
    // the first paint; CountChanged follows).
    std::size_t Count() const { return findings_.Total(); }
    // The tool tip at a document position: what is found there, or nothing.
    QString TipAt(int position);

    static QTextCharFormat FormatOf(FindingKind kind);

signals:
    void CountChanged(std::size_t count);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void customEvent(QEvent* e) override;

private:
    void OnContentsChange(int position, int removed, int added);
    void LookAtEverything();
    void ShowMarks();
    // Ends the wait for the first paint, looking at the whole text.
    void CatchUp();

    QPlainTextEdit* editor_;
    std::unique_ptr<LiveRules> rules_;
    LiveFindings findings_;
    bool shown_ = true;
    bool waiting_ = false; // for the first paint
};

} // namespace rabesko
