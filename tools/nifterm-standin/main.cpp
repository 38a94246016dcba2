// nifterm-standin: a stand-in for the terminal program NifTerm.  It does what
// Rabesko relies on and nothing more: a main window titled "NifTerm - " and a
// status text; a log directory with the folder UPLOAD and the reservation
// list todolst2.dat; new messages written into UPLOAD, reserved, and handed to
// the external editor by starting it with the file's full path.
#include "standin_window.h"

#include "core/settings/paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Rabesko: named on the command line, else by $RABESKO, else the one built
// beside this program, else the one on the PATH.
QString DefaultEditor()
{
    const QString fromEnvironment = qEnvironmentVariable("RABESKO");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString built =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../ui/rabesko"));
    if (QFileInfo(built).isExecutable())
        return QFileInfo(built).canonicalFilePath();
    return QStringLiteral("rabesko");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nifterm-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(U("NifTerm の代わりをするテスト用プログラム"));
    parser.addHelpOption();
    const QCommandLineOption logDir(
        QStringLiteral("log-dir"),
        U("ログディレクトリ (UPLOAD と todolst2.dat の置き場所)。既定は Rabesko と同じ ~/nifterm"),
        QStringLiteral("dir"));
    const QCommandLineOption editor(QStringLiteral("editor"), U("外部エディタ (Rabesko) のパス"),
                                    QStringLiteral("program"));
    const QCommandLineOption status(QStringLiteral("status"), U("タイトルの状態表示"),
                                    QStringLiteral("text"), U("待機中"));
    const QCommandLineOption create(
        QStringLiteral("new"),
        U("起動するとすぐ新規メッセージを書いてエディタに渡す (forum, mail, board, empty)"),
        QStringLiteral("kind"));
    parser.addOptions({logDir, editor, status, create});
    parser.process(app);

    standin::Options options;
    // By default the folder an installed Rabesko takes as NifTerm's log folder,
    // so the two work together with no setting.
    options.logDirectory = parser.isSet(logDir)
                               ? parser.value(logDir)
                               : QFile::decodeName(rabesko::NativeDefaultLogDirectory().c_str());
    options.logDirectory = QFileInfo(options.logDirectory).absoluteFilePath();
    options.editor = parser.isSet(editor) ? parser.value(editor) : DefaultEditor();
    options.status = parser.value(status);
    QDir().mkpath(QDir(options.logDirectory).filePath(QStringLiteral("UPLOAD")));

    standin::StandinWindow window(options);
    window.show();
    if (parser.isSet(create)) {
        const QString kind = parser.value(create);
        standin::MessageKind k = standin::MessageKind::Forum;
        if (kind == QLatin1String("mail"))
            k = standin::MessageKind::Mail;
        else if (kind == QLatin1String("board"))
            k = standin::MessageKind::Board;
        else if (kind == QLatin1String("empty"))
            k = standin::MessageKind::Empty;
        window.NewMessage(k);
    }
    return app.exec();
}
