// The Save As dialog, behind an interface that tests answer in its place.
#pragma once

#include <QString>

class QWidget;

namespace rabesko {

struct SaveDialogRequest
{
    QString caption;
    QString directory;     // where the dialog starts
    QString fileName;      // the name offered
    QString filter;        // Qt filter text, entries separated by ";;"
    QString defaultSuffix; // added to a name typed without an extension
};

class SaveFileChooser
{
public:
    virtual ~SaveFileChooser() = default;
    // The chosen path, or an empty text when the user cancelled.  Asking
    // before overwriting is the caller's.
    virtual QString Choose(QWidget* parent, const SaveDialogRequest& request) = 0;
};

// The real dialog (QFileDialog), unless a SaveFileChooserOverride is alive.
SaveFileChooser& SaveFileDialog();

// Puts another chooser in place for its lifetime (tests).
class SaveFileChooserOverride
{
public:
    explicit SaveFileChooserOverride(SaveFileChooser& chooser);
    ~SaveFileChooserOverride();
    SaveFileChooserOverride(const SaveFileChooserOverride&) = delete;
    SaveFileChooserOverride& operator=(const SaveFileChooserOverride&) = delete;

private:
    SaveFileChooser* previous_;
};

} // namespace rabesko
