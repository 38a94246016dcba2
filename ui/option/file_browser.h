// The file-open dialog of the options dialog's browse buttons, behind an
// interface so that tests answer it in the user's place.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace rabesko {

struct FileFilter
{
    QString description; // as the list shows it
    QString patterns;    // name patterns separated by blanks
    // Only files the user may run (the desktop's idea of a program file).
    bool executablesOnly = false;

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// What the dialog shows: its title, the folder it starts in, the file name
// put in for the user, and its filters (the first one selected).  Only an
// existing file can be chosen.
struct FileChoice
{
    QString title;
    QString directory;
    QString fileName;
    std::vector<FileFilter> filters;
};

class FileBrowser
{
public:
    virtual ~FileBrowser() = default;
    // The chosen file's path, or an empty text when the user cancels.
    virtual QString ChooseFile(QWidget* parent, const FileChoice& choice) = 0;
};

// The desktop's file-open dialog.
class DesktopFileBrowser final : public FileBrowser
{
public:
    QString ChooseFile(QWidget* parent, const FileChoice& choice) override;
};

} // namespace rabesko
