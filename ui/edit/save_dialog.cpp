#include "ui/edit/save_dialog.h"

#include "core/settings/paths.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace rabesko {

namespace {

class QtSaveFileChooser final : public SaveFileChooser
{
public:
    QString Choose(QWidget* parent, const SaveDialogRequest& request) override
    {
        // A folder that does not exist yet (UPLOAD on a fresh account) would
        // start the dialog anywhere: start in the nearest one that does.
        const QString directory = QFile::decodeName(
            NearestExistingDirectory(QFile::encodeName(request.directory).toStdString()).c_str());
        QFileDialog dialog(parent, request.caption, directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The caller asks in the program's own words, and refuses read-only
        // targets.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
};

SaveFileChooser* g_override = nullptr;

} // namespace

SaveFileChooser& SaveFileDialog()
{
    if (g_override != nullptr)
        return *g_override;
    static QtSaveFileChooser dialog;
    return dialog;
}

SaveFileChooserOverride::SaveFileChooserOverride(SaveFileChooser& chooser) : previous_(g_override)
{
    g_override = &chooser;
}

SaveFileChooserOverride::~SaveFileChooserOverride()
{
    g_override = previous_;
}

} // namespace rabesko
