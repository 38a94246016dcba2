/*
 * A window that keeps the reservation list and the UPLOAD folder under a log directory, and shows
 * a status text in its title. Each edit reads the list file again, changes the vector and writes
 * it back whole, then Refresh rebuilds the tree from the file. Tree row i therefore stands for
 * record i of the file, and ChangeStatus and Remove rely on that. NewMessage creates a dated
 * message file, appends it with status 0 and starts the external editor on it. SendNext drops the
 * status-0 records and lowers every other status by one.
 */
#include "standin_window.h"

#include "cp932.h"
#include "reservations.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace standin {

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The header lines a new message of each kind starts with.
QByteArray NewMessageBytes(MessageKind kind)
{
    // Empty returns an empty QByteArray, so NewMessage then writes a zero-length file.
    switch (kind) {
    case MessageKind::Forum:
        return "SUB:\r\nRE:\r\n";
    case MessageKind::Mail:
        return "SUB:\r\nTO:\r\n";
    case MessageKind::Board:
        return "SUB:\r\n";
    case MessageKind::Empty:
        break;
    }
    return {};
}

QString StatusText(int status)
{
    // Status 0 gets a label after its digit; every other status is shown as its bare number.
    return status == 0 ? U("0 次回") : QStringLiteral("%1").arg(status);
}

} // namespace

StandinWindow::StandinWindow(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    auto* column = new QVBoxLayout(this);

    // The label is made selectable so that the directory path can be copied.
    folder_ = new QLabel(U("ログディレクトリ: ") + QDir::toNativeSeparators(options_.logDirectory));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(folder_);

    auto* newRow = new QHBoxLayout;
    kind_ = new QComboBox;
    kind_->addItem(U("会議室 (SUB:, RE:)"));
    kind_->addItem(U("メール (SUB:, TO:)"));
    kind_->addItem(U("掲示板 (SUB:)"));
    kind_->addItem(U("空のファイル"));
    auto* create = new QPushButton(U("新規メッセージ(&N)"));
    newRow->addWidget(kind_, 1);
    newRow->addWidget(create);
    column->addLayout(newRow);

    list_ = new QTreeWidget;
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({U("状態"), U("予約ファイル")});
    list_->header()->setStretchLastSection(true);
    column->addWidget(list_, 1);

    auto* editRow = new QHBoxLayout;
    statusByte_ = new QSpinBox;
    // The range matches the status bytes ReadReservations keeps; a status set outside 0 to 9 would
    // vanish on the next read.
    statusByte_->setRange(0, 9);
    auto* change = new QPushButton(U("状態を設定(&S)"));
    auto* remove = new QPushButton(U("予約を取り消す(&D)"));
    auto* reload = new QPushButton(U("読み直す(&R)"));
    auto* send = new QPushButton(U("次回分を送信(&T)"));
    editRow->addWidget(statusByte_);
    editRow->addWidget(change);
    editRow->addWidget(remove);
    editRow->addStretch(1);
    editRow->addWidget(reload);
    editRow->addWidget(send);
    column->addLayout(editRow);

    connect(create, &QPushButton::clicked, this,
            [this] { NewMessage(static_cast<MessageKind>(kind_->currentIndex())); });
    connect(change, &QPushButton::clicked, this, &StandinWindow::ChangeStatus);
    connect(remove, &QPushButton::clicked, this, &StandinWindow::Remove);
    connect(reload, &QPushButton::clicked, this, &StandinWindow::Refresh);
    connect(send, &QPushButton::clicked, this, &StandinWindow::SendNext);

    resize(560, 320);
    // The title is set before the first Refresh, so the window carries a status text from the
    // start.
    SetStatus(options_.status);
    Refresh();
}

void StandinWindow::SetStatus(const QString& status)
{
    // Rabesko recognises the window by "NifTerm - " in its title.
    setWindowTitle(QStringLiteral("NifTerm - ") + status);
}

QString StandinWindow::ListFile() const
{
    return QDir(options_.logDirectory).filePath(QStringLiteral("todolst2.dat"));
}

QString StandinWindow::UploadFolder() const
{
    return QDir(options_.logDirectory).filePath(QStringLiteral("UPLOAD"));
}

// The message box appears only on a visible window. A call made before show() reports through the
// title alone. Returning false lets callers write return Fail(...).
bool StandinWindow::Fail(const QString& status, const QString& detail)
{
    SetStatus(status);
    if (isVisible())
        QMessageBox::warning(this, windowTitle(), detail);
    return false;
}

bool StandinWindow::NewMessage(MessageKind kind)
{
    const QDir upload(UploadFolder());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(upload.path()))
        return Fail(U("エラー"), U("%1 を作れません。").arg(upload.path()));

    // 99123101.stx: the date as YYMMDD and a number of the day.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    QString path;
    // The numbers 01 to 99 are tried in order and the first free name is taken; with 01 and 02
    // already present for the day, the file becomes yyMMdd03.stx.
    for (int n = 1; n <= 99 && path.isEmpty(); ++n) {
        const QString candidate =
            upload.filePath(day + QStringLiteral("%1.stx").arg(n, 2, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate))
            path = candidate;
    }
    if (path.isEmpty())
        return Fail(U("エラー"), U("今日の分のファイル名をすべて使いました。"));

    // The absolute path is encoded before anything is written, so a path that ToCp932 cannot
    // convert fails without leaving a message file behind.
    const std::optional<std::string> listed = ToCp932(QFileInfo(path).absoluteFilePath());
    if (!listed)
        return Fail(U("エラー"),
                    U("%1 はShift_JISで表せない文字を含むため、予約できません。").arg(path));

    // The message file is written before the list, so a new record never names a file that was not
    // created.
    QSaveFile file(path);
    const QByteArray bytes = NewMessageBytes(kind);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(U("エラー"), file.errorString());

    // A missing list reads as empty, so the first reservation creates the list file.
    std::vector<Reservation> reservations = ReadReservations(ListFile());
    reservations.push_back({*listed, 0});
    QString error;
    if (!WriteReservations(ListFile(), reservations, &error))
        return Fail(U("エラー"), error);
    // The list is refreshed before the editor starts, so the new record shows even when starting
    // the editor fails.
    Refresh();

    const QString name = QFileInfo(path).fileName();
    // startDetached does not wait: the editor runs on its own and the window stays usable.
    if (!QProcess::startDetached(options_.editor, {path}))
        return Fail(U("エディタを起動できません"),
                    U("外部エディタ %1 を起動できません。").arg(options_.editor));
    SetStatus(U("エディタ起動 ") + name);
    return true;
}

void StandinWindow::Refresh()
{
    // The rows are rebuilt in file order, keeping row i equal to record i.
    list_->clear();
    for (const Reservation& r : ReadReservations(ListFile()))
        list_->addTopLevelItem(new QTreeWidgetItem({StatusText(r.status), FromCp932(r.path)}));
    list_->resizeColumnToContents(0);
}

void StandinWindow::ChangeStatus()
{
    // indexOfTopLevelItem gives -1 when nothing is selected. The check below also skips a row that
    // the re-read file no longer has, for example after the file was changed outside the window.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    std::vector<Reservation> reservations = ReadReservations(ListFile());
    if (row < 0 || static_cast<std::size_t>(row) >= reservations.size())
        return;
    reservations[static_cast<std::size_t>(row)].status = statusByte_->value();
    QString error;
    if (!WriteReservations(ListFile(), reservations, &error))
        Fail(U("エラー"), error);
    Refresh();
    // The same row is selected again, so the status of that record can be changed repeatedly.
    list_->setCurrentItem(list_->topLevelItem(row));
}

void StandinWindow::Remove()
{
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    std::vector<Reservation> reservations = ReadReservations(ListFile());
    if (row < 0 || static_cast<std::size_t>(row) >= reservations.size())
        return;
    // The rest of the records keep their order; Refresh then shifts the rows below up by one.
    reservations.erase(reservations.begin() + row);
    QString error;
    if (!WriteReservations(ListFile(), reservations, &error))
        Fail(U("エラー"), error);
    Refresh();
}

void StandinWindow::SendNext()
{
    // Nothing is sent anywhere: the messages of the next sending simply
    // leave the list, and the later ones move up by one.
    std::vector<Reservation> kept;
    int sent = 0;
    // For example, statuses 0, 2, 0, 1 give kept statuses 1, 0 and sent = 2.
    for (Reservation r : ReadReservations(ListFile())) {
        if (r.status == 0) {
            ++sent;
            continue;
        }
        --r.status;
        kept.push_back(r);
    }
    QString error;
    // On failure the list file is unchanged and the title shows the error instead of the sent
    // count.
    if (!WriteReservations(ListFile(), kept, &error)) {
        Fail(U("エラー"), error);
        return;
    }
    Refresh();
    SetStatus(U("送信完了 %1件").arg(sent));
}

} // namespace standin
