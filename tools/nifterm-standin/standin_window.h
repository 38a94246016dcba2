// The stand-in's one window.  Its title is "NifTerm - " and a status text,
// as NifTerm's main window is titled, so that Rabesko finds it.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QTreeWidget;

namespace standin {

struct Options
{
    QString logDirectory; // holds UPLOAD and todolst2.dat
    QString editor;       // the external editor: Rabesko
    QString status;       // the status text of the title at start
};

enum class MessageKind
{
    Forum,
    Mail,
    Board,
    Empty
};

class StandinWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StandinWindow(Options options, QWidget* parent = nullptr);

    // Writes a new message file into UPLOAD, reserves it for the next
    // sending and starts the editor with its path.  False when any step
    // failed; the status text says which.
    bool NewMessage(MessageKind kind);

private:
    void SetStatus(const QString& status);
    QString ListFile() const;
    QString UploadFolder() const;
    void Refresh();
    void ChangeStatus();
    void Remove();
    void SendNext();
    bool Fail(const QString& status, const QString& detail);

    Options options_;
    QComboBox* kind_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QSpinBox* statusByte_ = nullptr;
    QLabel* folder_ = nullptr;
};

} // namespace standin
