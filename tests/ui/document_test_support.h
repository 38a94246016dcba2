// What the document window tests share: a frame (frame_fixture.h) over a
// temporary NifTerm folder, message boxes and the Save As dialog answered by the test, files
// written and read as bytes.
#pragma once

#include "core/settings/settings.h"
#include "core/text/codec.h"
#include "frame_fixture.h"
#include "scripted_prompts.h"
#include "text_literals.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/edit/message_window.h"
#include "ui/edit/save_dialog.h"
#include "ui/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <deque>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace rabesko::test {

inline std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

inline void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
             static_cast<qint64>(bytes.size()));
}

// Sets a file's modification time `seconds` into the past, so that it opens
// as an ordinary document rather than a pending reservation.
inline void MakeOld(const QString& path, int seconds = 3600)
{
    struct stat st
    {};
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::stat(name.constData(), &st) == 0);
    struct utimbuf times
    {};
    times.actime = st.st_atime - seconds;
    times.modtime = st.st_mtime - seconds;
    QVERIFY(::utime(name.constData(), &times) == 0);
}

// The Save As dialog answered in the test: each call takes the next answer
// (an empty one cancels) and records what it was asked.
class ScriptedSaveDialog final : public SaveFileChooser
{
public:
    std::deque<QString> answers;
    std::vector<SaveDialogRequest> asked;

    QString Choose(QWidget*, const SaveDialogRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A frame over a temporary NifTerm log folder with its UPLOAD folder; the
// message boxes and the Save As dialog answered by the test.
class DocumentFixture
{
public:
    QTemporaryDir root;
    ScriptedPrompts prompts;
    ScriptedSaveDialog saveDialog;
    std::unique_ptr<THakelClass> frame;

    explicit DocumentFixture(Settings settings = Quiet())
        : promptsOverride_(prompts), dialogOverride_(saveDialog)
    {
        QDir(root.path()).mkdir(QStringLiteral("UPLOAD"));
        settings.Environment.NifTerm = root.path().toStdString();
        frame = ShownFrame(std::move(settings), FramePlace(0, 0, 900, 600));
    }

    // Settings for tests: no notice before Save As, no automatic check.
    static Settings Quiet()
    {
        Settings s = Settings::Defaults();
        s.Setting.SaveAsInfo = false;
        s.Environment.AutoCheck = false;
        s.ChildWindow.Maximize = false;
        return s;
    }

    QString Upload(const QString& name) const
    {
        return root.path() + QStringLiteral("/UPLOAD/") + name;
    }

    std::string Native(const QString& path) const { return QFile::encodeName(path).toStdString(); }

    // The document windows of the frame, in creation order.
    std::vector<THakelEClass*> Windows() const
    {
        std::vector<THakelEClass*> windows;
        for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* w = dynamic_cast<THakelEClass*>(sub))
                windows.push_back(w);
        return windows;
    }

    THakelEClass* Active() const
    {
        return dynamic_cast<THakelEClass*>(frame->ClientArea()->currentSubWindow());
    }

    // A file written into UPLOAD and opened; old unless `fresh`.
    THakelEClass* Open(const QString& name, const std::string& bytes, bool fresh = false)
    {
        const QString path = Upload(name);
        WriteBytes(path, bytes);
        if (!fresh)
            MakeOld(path);
        const std::size_t before = Windows().size();
        frame->OpenMessageFile(Native(path));
        if (Windows().size() != before + 1)
            return nullptr;
        return Active();
    }

    // Closes every window without questions (the documents are dropped).
    void CloseAll()
    {
        prompts.answers.clear();
        for (THakelEClass* w : Windows()) {
            prompts.answers.push_back(MessageAnswer::No);
            w->close();
        }
        prompts.answers.clear();
        QApplication::processEvents();
    }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const AskedPrompt& p : prompts.asked)
            texts.push_back(p.text);
        return texts;
    }

private:
    PromptsOverride promptsOverride_;
    SaveFileChooserOverride dialogOverride_;
};

// Types `text` into `w` as key presses, one character (a surrogate pair
// whole) at a time; QTest::keyClicks takes Latin-1 only.
inline void Type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            n = 2;
        const QString character = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(w, &release);
    }
}

// The body as bytes, the way the document takes it.
inline std::string BodyBytes(THakelEClass* w)
{
    return BodyToSjis(w->Memo1()->Text()).bytes;
}

inline std::string InputBytes(QLineEdit* edit)
{
    return ToSjis(edit->text()).bytes;
}

// Places the body's selection by byte offsets.
inline void SelectBody(THakelEClass* w, std::size_t start, std::size_t end)
{
    const std::string bytes = BodyBytes(w);
    QTextCursor cursor = w->Memo1()->textCursor();
    cursor.setPosition(
        static_cast<int>(BodyUtf16IndexFromByteOffset(bytes, ByteOffset(start)).value()));
    cursor.setPosition(
        static_cast<int>(BodyUtf16IndexFromByteOffset(bytes, ByteOffset(end)).value()),
        QTextCursor::KeepAnchor);
    w->Memo1()->setTextCursor(cursor);
}

// The body's selection as byte offsets.
inline std::pair<std::size_t, std::size_t> BodySelection(THakelEClass* w)
{
    const std::string bytes = BodyBytes(w);
    const QTextCursor cursor = w->Memo1()->textCursor();
    return {BodyByteOffsetFromUtf16Index(
                bytes, Utf16Index(static_cast<std::size_t>(cursor.selectionStart())))
                .value(),
            BodyByteOffsetFromUtf16Index(
                bytes, Utf16Index(static_cast<std::size_t>(cursor.selectionEnd())))
                .value()};
}

inline void SetClipboard(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

inline QString Clipboard()
{
    return QApplication::clipboard()->text();
}

} // namespace rabesko::test
