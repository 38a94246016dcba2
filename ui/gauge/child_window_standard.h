// The child-window standard window: a sample child window, sized by the user,
// from which the ChildWindow settings (size, maximised state, ruler, when to
// impose them) are recorded by example.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rabesko {

class DocumentFrame;

class THakelGClass : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Creates the window in the frame's client area, shows and activates it.
    // While one exists the frame's Options item for it is disabled; asked
    // again all the same, the existing window is activated instead.
    static THakelGClass* Open(DocumentFrame& frame);

    explicit THakelGClass(DocumentFrame& frame);
    ~THakelGClass() override;

    // The controls, named as the window's components (Panel3 the ruler, Memo1
    // the numbered lines, Panel1 the control panel).
    QLabel* Panel3() const { return panel3_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    QFrame* Panel1() const { return panel1_; }
    QComboBox* ComboBox1() const { return comboBox1_; }
    QCheckBox* CheckBox1() const { return checkBox1_; }
    QCheckBox* CheckBox2() const { return checkBox2_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }
    QPushButton* Button3() const { return button3_; }

    void Button1Click(); // confirm: store the standard and close
    void Button2Click(); // cancel: back to the stored state, close
    void Button3Click(); // help

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormActivate();
    void FormResize();
    void FormClose();
    void CheckBox1Click();
    void CheckBox2Click();
    void ComboBox1Change();
    void Default();
    void SetMaximized(bool maximized);
    // The frame, or null once its window is gone.
    DocumentFrame* Frame() const { return frameWidget_ ? &frame_ : nullptr; }

    QMetaObject::Connection stateChanged_;
    DocumentFrame& frame_;
    QPointer<QWidget> frameWidget_;
    QPointer<QAction> menuOR_;
    bool firstActivation_ = true;

    QLabel* panel3_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QFrame* panel1_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox2_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* button3_ = nullptr;
};

} // namespace rabesko
