// The version information box.  Double-clicking the icon turns to a second
// panel and back.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace rabesko {

class THakelZClass : public QDialog
{
    Q_OBJECT
public:
    // Shows the box modally over `frame` (null: the screen) until it closes.
    static void ShowAbout(QWidget* frame);

    // The box prepared and placed, on its first panel, not yet shown.
    explicit THakelZClass(QWidget* frame);

    QWidget* Panel7() const { return panel7_; }
    QWidget* Panel8() const { return panel8_; }

    // The double-click handlers of the two icons.
    void Image3DblClick();
    void Image1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildPanel(const char* name, const char* imageName, const char* buttonName,
                        const char* const texts[4]);

    QWidget* panel7_ = nullptr;
    QWidget* panel8_ = nullptr;
    QLabel* image3_ = nullptr;
    QLabel* image1_ = nullptr;
};

} // namespace rabesko
