// The real Save As dialog starts in a folder that exists: on a fresh account
// NifTerm's UPLOAD folder is not there yet.
#include "ui/edit/save_dialog.h"

#include "modal_driver.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace rabesko;

// Each test gets a new temporary folder with nifterm/UPLOAD made inside it, and opens the real
// file dialog on a path below that folder.
class TestSaveDialog : public QObject
{
    Q_OBJECT

private slots:
    void startsInTheNearestFolderThatExists_data();
    void startsInTheNearestFolderThatExists();
};

void TestSaveDialog::startsInTheNearestFolderThatExists_data()
{
    // Each row gives a path below the temporary folder for the request to ask for, and the folder
    // the dialog should open in; an empty one means the temporary folder itself, since no part of
    // fresh/UPLOAD exists.
    QTest::addColumn<QString>("asked"); // below the temporary folder
    QTest::addColumn<QString>("shown");
    QTest::newRow("existing") << QStringLiteral("nifterm/UPLOAD")
                              << QStringLiteral("nifterm/UPLOAD");
    QTest::newRow("missing UPLOAD")
        << QStringLiteral("nifterm/UPLOAD/more") << QStringLiteral("nifterm/UPLOAD");
    QTest::newRow("missing log folder") << QStringLiteral("fresh/UPLOAD") << QString();
}

void TestSaveDialog::startsInTheNearestFolderThatExists()
{
    QFETCH(QString, asked);
    QFETCH(QString, shown);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("nifterm/UPLOAD")));
    // Made canonical, like the dialog's folder read below, so the comparison still holds where the
    // temporary path runs through a symlink.
    const QString root = QDir(temp.path()).canonicalPath();

    QString startedIn;
    // Runs once the file dialog is open as a modal: it notes where the dialog opened and rejects
    // it, so Choose gives back an empty string.
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        startedIn = dialog->directory().canonicalPath();
        dialog->reject();
    });
    SaveDialogRequest request;
    request.caption = QStringLiteral("Save");
    request.directory = root + QLatin1Char('/') + asked;
    request.filter = QStringLiteral("(*.stx)");
    QCOMPARE(SaveFileDialog().Choose(nullptr, request), QString());
    QCOMPARE(startedIn, shown.isEmpty() ? root : root + QLatin1Char('/') + shown);
    // Finding an existing folder must not create the missing ones.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/fresh")));
}

QTEST_MAIN(TestSaveDialog)
#include "test_save_dialog.moc"
