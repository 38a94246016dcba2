#include "ui/option/file_browser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace rabesko {

namespace {

// Qt's form of a filter: the description, then its patterns in parentheses
// (hidden in the list, since the descriptions carry what the user needs).
QString NameFilter(const FileFilter& filter)
{
    return filter.description + QStringLiteral(" (") + filter.patterns + QLatin1Char(')');
}

QDir::Filters Listing(bool executablesOnly)
{
    QDir::Filters listing = QDir::AllDirs | QDir::Files | QDir::NoDot;
    if (executablesOnly)
        listing |= QDir::Executable;
    return listing;
}

} // namespace

QString DesktopFileBrowser::ChooseFile(QWidget* parent, const FileChoice& choice)
{
    QFileDialog dialog(parent, choice.title, choice.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList names;
    for (const FileFilter& filter : choice.filters)
        names.append(NameFilter(filter));
    dialog.setNameFilters(names);
    if (!choice.filters.empty())
        dialog.setFilter(Listing(choice.filters.front().executablesOnly));
    // A desktop's own dialog may not list by permission; it then shows all
    // files of the pattern, which is harmless.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &choice, names](const QString& selected) {
                         const qsizetype i = names.indexOf(selected);
                         if (i >= 0)
                             dialog.setFilter(Listing(
                                 choice.filters[static_cast<std::size_t>(i)].executablesOnly));
                     });
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace rabesko
