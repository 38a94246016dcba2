// The text controls of a document window: the body editor and the header
// inputs.  Their own editing keys, undo and context menus are replaced by the
// window's commands, so that snapshots, current-line cut and the one-step
// undo behave alike wherever they are started.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <cstddef>

class QKeyEvent;

namespace rabesko {

// What a key pressed in one of the window's text controls asks for.
enum class EditorKey
{
    None,       // an ordinary key: the control handles it
    Swallow,    // a key of the control's own editing that the window replaces
    Cut,        // Ctrl+Y, Shift+Del
    Copy,       // Ctrl+K, Ctrl+Ins
    Paste,      // Shift+Ins
    SelectAll,  // Shift+Down in a header input
    Enter,      // Enter in a header input
    MenuCommand // a key the frame's menus bind (Ctrl+Z/X/C/V/A and the like)
};

// How the window's controls read a key.  `header` is true for a header input.
EditorKey ClassifyEditorKey(const QKeyEvent& event, bool header);

// A shortcut override for a key the controls read: accepted, so that the
// control gets the key, or (a key the frame's menus bind) left to the menus.
// False for any other event, which the control handles as usual.
bool OverridesShortcut(QEvent* e, bool header);

// What the controls ask of their window.
class EditorHost
{
public:
    virtual ~EditorHost() = default;
    virtual void EditorCommand(QWidget* editor, EditorKey key) = 0;
    virtual void EditorContextMenu(QWidget* editor, const QPoint& globalPos) = 0;
};

// The body editor: wraps at its edge, no undo of its own, Tab moves on.
// In both kinds of control Backspace takes a character together with the
// variation selector that follows it; the selector alone is never deleted.
class BodyEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    BodyEditor(EditorHost& host, QWidget* parent);

    // The text as the document holds it: lines joined by '\n'; no character
    // is replaced (QPlainTextEdit::toPlainText would turn U+00A0 into a space).
    QString Text() const;

    // The formatting rectangle: the client area less these margins.
    void SetFormattingMargins(int horizontal, int vertical)
    {
        setViewportMargins(horizontal, vertical, horizontal, vertical);
    }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    EditorHost& host_;
};

// A header input: a typing limit in bytes (0: none), the input method on or
// off, and whether its text is selected when it is entered.
class HeaderInputEdit : public QLineEdit
{
    Q_OBJECT
public:
    HeaderInputEdit(EditorHost& host, QWidget* parent, std::size_t byteLimit, bool inputMethod,
                    bool selectOnEntry);

    std::size_t ByteLimit() const { return byteLimit_; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // The focus went elsewhere in the program: what the user typed is
    // finished.  Not sent for a popup menu or another program taking the
    // focus, after which typing goes on.
    void Left();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The part of `typed` that fits the typing limit in place of the selection.
    QString Fitting(const QString& typed) const;

    EditorHost& host_;
    std::size_t byteLimit_;
    bool inputMethod_;
    bool selectOnEntry_;
};

} // namespace rabesko
