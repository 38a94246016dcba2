// The NifTerm stand-in meets Rabesko where NifTerm does: a new message file in
// UPLOAD, written moments ago; the editor started with its full path; the
// reservation list read by Rabesko's own reader.
#include "core/message/message_file.h"
#include "core/message/reservation_list.h"
#include "core/settings/dos_time.h"
#include "core/settings/paths.h"
#include "core/settings/settings_file.h"
#include "core/text/codec.h"
#include "tests/core/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

using namespace rabesko;

namespace {

QString StandinPath()
{
    QDir build = QFileInfo(QStringLiteral(RABESKO_BINARY)).dir(); // <build>/ui
    build.cdUp();
    return build.filePath(QStringLiteral("tools/nifterm-standin/nifterm-standin"));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestNifTermStandin : public QObject
{
    Q_OBJECT

private slots:
    void newMessageReachesTheEditorAndTheList_data();
    void newMessageReachesTheEditorAndTheList();
    void withNoSettingBothUseTheSameLogFolder();

private:
    QString StartStandin(const QString& logDirectory, const QString& editor, const QString& kind,
                         const QString& home = {});
    QStringList EditorArguments(const QString& recorded);
    static QString WriteRecordingEditor(const QTemporaryDir& temporary, QString& recorded);
    std::unique_ptr<QProcess> process_;
};

// An empty `logDirectory` leaves the stand-in's default; a `home` replaces $HOME.
QString TestNifTermStandin::StartStandin(const QString& logDirectory, const QString& editor,
                                         const QString& kind, const QString& home)
{
    process_ = std::make_unique<QProcess>();
    QStringList arguments{QStringLiteral("--editor"), editor, QStringLiteral("--new"), kind};
    if (!logDirectory.isEmpty())
        arguments << QStringLiteral("--log-dir") << logDirectory;
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        process_->setProcessEnvironment(environment);
    }
    process_->start(StandinPath(), arguments);
    return process_->waitForStarted() ? QString() : process_->errorString();
}

// Once the stand-in has started the editor: the stand-in ended, and the
// arguments the editor got (none when it was not started).
QStringList TestNifTermStandin::EditorArguments(const QString& recorded)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(recorded); }, 10000))
        qWarning("the editor was not started");
    process_->kill();
    process_->waitForFinished();
    return QFile::decodeName(ReadAll(recorded)).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// A script that keeps its arguments in `recorded`; empty when it cannot be
// written.
QString TestNifTermStandin::WriteRecordingEditor(const QTemporaryDir& temporary, QString& recorded)
{
    recorded = temporary.filePath(QStringLiteral("editor-arguments"));
    const QString editor = temporary.filePath(QStringLiteral("editor.sh"));
    QFile script(editor);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                 QFile::encodeName(recorded) + "'\n");
    script.close();
    if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return editor;
}

void TestNifTermStandin::newMessageReachesTheEditorAndTheList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("forum") << QStringLiteral("forum") << QByteArray("SUB:\r\nRE:\r\n");
    QTest::newRow("mail") << QStringLiteral("mail") << QByteArray("SUB:\r\nTO:\r\n");
    QTest::newRow("board") << QStringLiteral("board") << QByteArray("SUB:\r\n");
}

void TestNifTermStandin::newMessageReachesTheEditorAndTheList()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, header);
    QVERIFY2(QFileInfo(StandinPath()).isExecutable(), qPrintable(StandinPath()));

    // A log directory with a blank and Japanese in its path; the editor is a
    // script that keeps its arguments.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString logDirectory = temporary.filePath(QString::fromUtf8("ログ dir"));
    QString recorded;
    const QString editor = WriteRecordingEditor(temporary, recorded);
    QVERIFY(!editor.isEmpty());

    QCOMPARE(StartStandin(logDirectory, editor, kind), QString());

    // The editor got one argument: the full path of a new file in UPLOAD.
    const QStringList arguments = EditorArguments(recorded);
    QCOMPARE(arguments.size(), 1);
    const QFileInfo message(arguments.front());
    QVERIFY(message.isAbsolute());
    QCOMPARE(message.dir().path(), QDir(logDirectory).filePath(QStringLiteral("UPLOAD")));
    QVERIFY(message.fileName().endsWith(QLatin1String(".stx")));
    QCOMPARE(ReadAll(message.filePath()), header);

    // Written moments ago: Rabesko takes it for a pending reservation.
    const std::string native = QFile::encodeName(message.filePath()).toStdString();
    SystemClock clock;
    QVERIFY(IsPendingReservation(15, FileReservationAge(native, clock, 0)));

    // The list names it for the next sending, as Rabesko's reader sees it.
    const QByteArray list = ReadAll(QDir(logDirectory).filePath(QStringLiteral("todolst2.dat")));
    const std::string_view bytes(list.constData(), static_cast<std::size_t>(list.size()));
    const std::optional<std::string> sjis = PathFromNative(native);
    QVERIFY(sjis.has_value());
    QCOMPARE(ScanReservationList(bytes, ReservationScope::Next), std::vector<std::string>{*sjis});
    QCOMPARE(ScanReservationList(bytes, ReservationScope::All), std::vector<std::string>{*sjis});
}

void TestNifTermStandin::withNoSettingBothUseTheSameLogFolder()
{
    // A fresh account: its home folder holds nothing yet, and neither program
    // is told where NifTerm's log folder is.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString home = temporary.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QString recorded;
    const QString editor = WriteRecordingEditor(temporary, recorded);
    QVERIFY(!editor.isEmpty());

    QCOMPARE(StartStandin({}, editor, QStringLiteral("forum"), home), QString());
    const QStringList arguments = EditorArguments(recorded);
    QCOMPARE(arguments.size(), 1);
    const QString upload = QFileInfo(arguments.front()).dir().path();

    // Rabesko installed (no Rabesko.ini beside it) under the same account.
    const SettingsLocation location = [&] {
        const test::ScopedEnvironment account("HOME", QFile::encodeName(home).constData());
        return LocateSettingsFile(
            QFile::encodeName(temporary.filePath(QStringLiteral("bin/"))).toStdString());
    }();
    const std::string rabeskoUpload =
        NormalizeDirectory(location.programDirectory, DirectoryMode::ForJoining) + "/UPLOAD";
    QCOMPARE(QString::fromStdString(rabeskoUpload), upload);
    QCOMPARE(upload, home + QStringLiteral("/nifterm/UPLOAD"));

    // Rabesko's 予約を開く finds the message in the list there.
    const QByteArray list = ReadAll(home + QStringLiteral("/nifterm/todolst2.dat"));
    const std::string_view bytes(list.constData(), static_cast<std::size_t>(list.size()));
    QCOMPARE(ScanReservationList(bytes, ReservationScope::Next),
             std::vector<std::string>{QFile::encodeName(arguments.front()).toStdString()});
}

QTEST_GUILESS_MAIN(TestNifTermStandin)
#include "test_nifterm_standin.moc"
