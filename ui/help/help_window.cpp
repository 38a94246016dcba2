/*
 * Help pages are HTML resources named by context number, shown in one window held by a guarded
 * global pointer. ShowTopic creates the window on first use, loads the topic or a note that it is
 * missing, ties the window to any running modal dialog and brings it forward. Links followed in
 * the browser update the current topic through sourceChanged, any page outside the help folder
 * counting as 0.
 */
#include "ui/help/help_window.h"

#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/common/resources.h"
#include "ui/common/window_placement.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace rabesko {

namespace {

// A guarded pointer: it turns null when the window is deleted, so the next ShowTopic creates a new
// one.
QPointer<HelpWindow> g_window;

// The same page by two names: 19000 gives ":/help/19000.html" for the existence check and
// "qrc:/help/19000.html" for the browser.
QString TopicPath(int context)
{
    return QStringLiteral(":/help/%1.html").arg(context);
}

QUrl TopicUrl(int context)
{
    return QUrl(QStringLiteral("qrc:/help/%1.html").arg(context));
}

// 0 for a page that is no topic.
int TopicOf(const QUrl& url)
{
    // E.g. "qrc:/help/2000.html" gives "2000.html", chopped to "2000", so 2000;
    // "qrc:/help/index.html" fails toInt and gives 0.
    if (url.scheme() != QStringLiteral("qrc") || !url.path().startsWith(QStringLiteral("/help/")))
        return 0;
    QString name = url.fileName();
    if (!name.endsWith(QStringLiteral(".html")))
        return 0;
    name.chop(5);
    bool ok = false;
    const int context = name.toInt(&ok);
    return ok ? context : 0;
}

} // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(UiText("Rabesko ヘルプ"));
    // Help left open never keeps the program running once the frame is gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);

    auto* contents = new QPushButton(UiText("目次(&C)"), this);
    auto* back = new QPushButton(UiText("戻る(&B)"), this);
    auto* forward = new QPushButton(UiText("進む(&F)"), this);
    contents->setObjectName(QStringLiteral("contentsButton"));
    back->setObjectName(QStringLiteral("backButton"));
    forward->setObjectName(QStringLiteral("forwardButton"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { LoadTopic(help_topic::kContents); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { currentTopic_ = TopicOf(url); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(560, 480);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::HasTopic(int context)
{
    EnsureResources();
    return QFile::exists(TopicPath(context));
}

HelpWindow* HelpWindow::Instance()
{
    return g_window.data();
}

void HelpWindow::LoadTopic(int context)
{
    // A missing topic leaves the browser's source as it was and shows a note in its place.
    if (HasTopic(context)) {
        const QUrl url = TopicUrl(context);
        // The same page again after a missing topic's note must come back.
        if (browser_->source() == url)
            browser_->reload();
        else
            browser_->setSource(url);
        currentTopic_ = context;
        return;
    }
    browser_->setPlainText(UiMessage(msg::kHelpTopicMissing, {QString::number(context)}));
    currentTopic_ = 0;
}

HelpWindow* HelpWindow::ShowTopic(int context, QWidget* frame)
{
    EnsureResources();
    HelpWindow* window = g_window.data();
    if (!window) {
        window = new HelpWindow;
        g_window = window;
        // The window has no parent, so it is deleted when the application quits.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        if (frame)
            PlaceCentredOver(window, frame);
    }
    window->LoadTopic(context);

    // A modal dialog blocks every window that is not its own; help asked for
    // from such a dialog is made its dependant so that it can be read and
    // scrolled while the dialog waits.
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        QWidget* modal = QApplication::activeModalWidget();
        // Null clears a tie left by an earlier dialog that has since closed.
        handle->setTransientParent(modal && modal != window ? modal->windowHandle() : nullptr);
    }
    window->show();
    // show alone leaves a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace rabesko
