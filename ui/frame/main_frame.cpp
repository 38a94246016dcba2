#include "ui/frame/main_frame.h"

#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/settings/state_folder.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/dialo2/about_box.h"
#include "ui/dialog/prompt_window.h"
#include "ui/frame/app_idle.h"
#include "ui/frame/document_font.h"
#include "ui/frame/document_window.h"
#include "ui/frame/frame_recovery.h"
#include "ui/help/help_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <system_error>

namespace rabesko {

namespace {

std::optional<QFont> RunFontDialog(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    const QFont font =
        QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::FontDialogOptions());
    if (!ok)
        return std::nullopt;
    return font;
}

QString RunOpenDialog(QWidget* parent, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), directory, filter);
}

// The font's size in points, as the settings file keeps it.
double PointSize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    return std::max(1, font.pixelSize()) * 72.0 / dpi;
}

std::int16_t ToInt16(double value)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(value), 1L, 32767L));
}

} // namespace

THakelClass::THakelClass(Settings settings, const WindowSettings& window, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("THakelClass"));
    setWindowTitle(UiText(msg::kAppCaption));

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CreateToolBar();
    mdiArea_ = new QMdiArea(client);
    // A closed window hands over to the one used before it.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    CreateStatusBar();
    column->addWidget(panel1_);
    column->addWidget(mdiArea_, 1);
    column->addWidget(status_.Panel2);
    setCentralWidget(client);
    CreateMenus();

    ApplyWindowSettings(window);
    UpdateToolsMenu();
    UpdateIndentCaptions();
    ArrangeToolBar();
    untitledCounter_.Reset();
    // Until a document chooses a face, both faces of each paired slot stand
    // in the row; the later-created one (save, close) is in front.
    for (int n = 4; n <= 7; ++n)
        SpeedButton(n)->move(SpeedButton(n)->x(), kToolButtonTop);
    FormResize();
    appIdle_ = new AppIdle(*this);
}

THakelClass::~THakelClass() = default;

std::unique_ptr<THakelClass> THakelClass::Create(const SettingsFile& file, const Clock& clock)
{
    // The Window section is applied when the frame is built from it.
    class PendingFrame final : public FrameWindow
    {
    public:
        int ScreenWidth() const override { return screen_.width(); }
        int ScreenHeight() const override { return screen_.height(); }
        void ApplyWindowSettings(const WindowSettings& window) override { window_ = window; }
        WindowSettings CurrentWindowSettings() const override { return window_; }

        QRect screen_;
        WindowSettings window_;
    } pending;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        pending.screen_ = screen->virtualGeometry();
    else
        pending.screen_ =
            QRect(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());

    Settings settings = file.Read(pending);
    // Recording the start writes the settings file and waits for the disk:
    // that goes on while the frame is built.
    std::future<StartRecord> recording;
    try {
        recording =
            std::async(std::launch::async, [&file, &clock] { return file.RecordStart(clock); });
    } catch (const std::system_error&) {
    }
    auto frame = std::make_unique<THakelClass>(std::move(settings), pending.window_);
    const StartRecord recorded = recording.valid() ? recording.get() : file.RecordStart(clock);
    frame->SetFileClockOffset(recorded.fileClockOffset);
    frame->SetSettingsFile(&file);
    frame->EnableRecovery(StateFolder());
    if (recorded.error)
        Prompts().ReportError(nullptr, FromSjis(*recorded.error));
    return frame;
}

QToolButton* THakelClass::SpeedButton(int n) const
{
    return speedButtons_.at(static_cast<std::size_t>(n - 1));
}

DocumentWindow* THakelClass::ActiveDocument() const
{
    // The current child rather than the active one: the frame itself need
    // not be the active window for its menus to act on a document.
    QMdiSubWindow* sub = mdiArea_->currentSubWindow();
    if (sub == nullptr)
        return nullptr;
    if (auto* doc = dynamic_cast<DocumentWindow*>(sub))
        return doc;
    return dynamic_cast<DocumentWindow*>(sub->widget());
}

void THakelClass::RouteToDocument(void (DocumentWindow::*command)())
{
    if (DocumentWindow* doc = ActiveDocument())
        (doc->*command)();
}

// --- the Window section

int THakelClass::ScreenWidth() const
{
    const QScreen* s = screen();
    return s ? s->virtualGeometry().width() : std::numeric_limits<int>::max();
}

int THakelClass::ScreenHeight() const
{
    const QScreen* s = screen();
    return s ? s->virtualGeometry().height() : std::numeric_limits<int>::max();
}

void THakelClass::ApplyWindowSettings(const WindowSettings& window)
{
    move(window.Left, window.Top);
    resize(window.Width, window.Height);
    if (window.Maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    panel1_->setHidden(!window.ToolBar);
    status_.Panel2->setHidden(!window.StatusBar);
    fontName_ = window.FontName;
    fontSize_ = window.FontSize;
    SetDocumentFont(MakeDocumentFont(FromSjis(fontName_), fontSize_));
}

WindowSettings THakelClass::CurrentWindowSettings() const
{
    WindowSettings w;
    w.Left = static_cast<std::int16_t>(x());
    w.Top = static_cast<std::int16_t>(y());
    w.Width = static_cast<std::int16_t>(width());
    w.Height = static_cast<std::int16_t>(height());
    w.Maximize = isMaximized();
    w.ToolBar = !panel1_->isHidden();
    w.StatusBar = !status_.Panel2->isHidden();
    w.FontName = fontName_;
    w.FontSize = fontSize_;
    return w;
}

void THakelClass::SetDocumentFont(const QFont& font)
{
    documentFont_ = font;
    status_.Panel2->setFont(font);
    FormResize();
}

// --- activation and closing

bool THakelClass::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

void THakelClass::FormActivate()
{
    OpenStartupFile();
}

void THakelClass::OpenStartupFile()
{
    // Copies a gone instance left come first; nothing opens while asking.
    if (recovery_ != nullptr && !recovery_->OfferOnce())
        return;
    if (startupFile_.empty())
        return;
    // Tried once, whether it opens, is refused or fails.
    const std::string name = std::exchange(startupFile_, std::string());
    OpenMessageFile(name);
}

void THakelClass::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    emit closing();
    FormClose();
    e->accept();
}

bool THakelClass::FormCloseQuery()
{
    // Every document is asked before any is closed, topmost first, so that a
    // refusal keeps all of them open with their changes.
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        DocumentWindow* doc = dynamic_cast<DocumentWindow*>(*it);
        if (doc == nullptr)
            doc = dynamic_cast<DocumentWindow*>((*it)->widget());
        if (doc != nullptr && !doc->FormCloseQuery())
            return false;
    }
    return true;
}

void THakelClass::FormClose()
{
    // Every document was saved or let go: a normal end keeps no copy.
    if (recovery_ != nullptr)
        recovery_->End();
    if (settingsFile_ == nullptr)
        return;
    // A settings file that cannot be written is reported, and the program
    // still ends.
    try {
        settingsFile_->Save(settings_, *this);
    } catch (const std::exception& error) {
        Prompts().ReportError(this, FromSjis(error.what()));
    }
}

// --- File

void THakelClass::menuFNClick()
{
    const auto kind = THakelXClass::AskNewKind(this);
    if (!kind)
        return;
    switch (*kind) {
    case THakelXClass::NewKind::Forum:
        menuFNRClick();
        break;
    case THakelXClass::NewKind::Mail:
        menuFNMClick();
        break;
    case THakelXClass::NewKind::WebBoard:
        menuFNHClick();
        break;
    }
}

void THakelClass::menuFRClick()
{
    const auto scope = THakelXClass::AskReservationScope(this);
    if (!scope)
        return;
    if (*scope == THakelXClass::ReservationScope::Next)
        menuFRRClick();
    else
        menuFRAClick();
}

void THakelClass::menuFOClick()
{
    std::string& directory = settings_.Setting.DefaultDirectory;
    if (directory.empty())
        directory = NormalizeDirectory(settings_.Environment.NifTerm, DirectoryMode::ForJoining) +
                    "/UPLOAD";

    // Qt separates the patterns of a filter by blanks.
    const QString filter = UiText("ﾃｷｽﾄﾌｧｲﾙ(*.stx *.txt);;ﾃｷｽﾄﾌｧｲﾙ(*.txt);;全てのﾌｧｲﾙ (*)");
    auto choose = dialogs_.chooseFile ? dialogs_.chooseFile : RunOpenDialog;
    // The UPLOAD folder of a fresh account does not exist yet: the dialog then
    // starts in the nearest folder above it that does.
    const QString start =
        QFile::decodeName(NearestExistingDirectory(NativePath(directory)).c_str());
    const QString path = choose(this, start, filter);
    if (path.isEmpty())
        return;

    const EncodeResult folder = ToSjis(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (!folder.ok()) {
        Prompts().Refuse(this, UiText(msg::kOpenCaption), UiMessage(msg::kPathNotHoldable, {path}));
        return;
    }
    directory = folder.bytes;
    OpenMessageFile(QFile::encodeName(path).toStdString());
}

void THakelClass::menuFSClick()
{
    RouteToDocument(&DocumentWindow::menuFSClick);
}

void THakelClass::menuFZClick()
{
    if (ActiveDocument() != nullptr)
        mdiArea_->currentSubWindow()->close();
}

void THakelClass::menuFCClick()
{
    RouteToDocument(&DocumentWindow::menuFCClick);
}

void THakelClass::menuFAClick()
{
    RouteToDocument(&DocumentWindow::menuFAClick);
}

void THakelClass::menuFXClick()
{
    close();
}

// --- Edit

void THakelClass::menuEUClick()
{
    RouteToDocument(&DocumentWindow::menuEUClick);
}

void THakelClass::menuETClick()
{
    RouteToDocument(&DocumentWindow::menuETClick);
}

void THakelClass::menuECClick()
{
    RouteToDocument(&DocumentWindow::menuECClick);
}

void THakelClass::menuEPClick()
{
    RouteToDocument(&DocumentWindow::menuEPClick);
}

void THakelClass::menuEQClick()
{
    RouteToDocument(&DocumentWindow::menuEQClick);
}

void THakelClass::menuEFClick()
{
    RouteToDocument(&DocumentWindow::menuEFClick);
}

void THakelClass::menuELClick()
{
    RouteToDocument(&DocumentWindow::menuELClick);
}

void THakelClass::menuEEClick()
{
    RouteToDocument(&DocumentWindow::menuEEClick);
}

void THakelClass::menuERClick()
{
    RouteToDocument(&DocumentWindow::menuERClick);
}

void THakelClass::menuEIClick()
{
    RouteToDocument(&DocumentWindow::menuEIClick);
}

void THakelClass::menuEAClick()
{
    RouteToDocument(&DocumentWindow::menuEAClick);
}

// --- View

void THakelClass::menuVTClick()
{
    panel1_->setHidden(!panel1_->isHidden());
    menus_.menuVT->setChecked(!panel1_->isHidden());
}

void THakelClass::menuVRClick()
{
    if (DocumentWindow* doc = ActiveDocument())
        doc->ShowRuler(!doc->RulerShown());
}

void THakelClass::menuVSClick()
{
    status_.Panel2->setHidden(!status_.Panel2->isHidden());
    menus_.menuVS->setChecked(!status_.Panel2->isHidden());
    FormResize();
}

void THakelClass::menuVMRClick()
{
    RouteToDocument(&DocumentWindow::menuVMRClick);
}

void THakelClass::menuVMMClick()
{
    RouteToDocument(&DocumentWindow::menuVMMClick);
}

void THakelClass::menuVMHClick()
{
    RouteToDocument(&DocumentWindow::menuVMHClick);
}

void THakelClass::menuVMNClick()
{
    RouteToDocument(&DocumentWindow::menuVMNClick);
}

// --- Options

void THakelClass::menuONClick()
{
    // The dialog starts on the font in use, which may be the fallback when
    // the stored family is not installed.
    QFont initial = documentFont_;
    initial.setFamilies({QFontInfo(documentFont_).family()});
    initial.setPointSize(fontSize_);
    auto choose = dialogs_.chooseFont ? dialogs_.chooseFont : RunFontDialog;
    const std::optional<QFont> chosen = choose(this, initial);
    if (!chosen)
        return;

    const EncodeResult name = ToSjis(chosen->family());
    if (!name.ok()) {
        Prompts().Refuse(this, UiText(msg::kFontCaption),
                         UiMessage(msg::kFontNameNotHoldable, {chosen->family()}));
        return;
    }
    fontName_ = name.bytes;
    fontSize_ = ToInt16(PointSize(*chosen));

    // Name and size are kept in the settings; the style lasts for the run.
    QFont font = MakeDocumentFont(chosen->family(), fontSize_);
    font.setWeight(chosen->weight());
    font.setStyle(chosen->style());
    font.setUnderline(chosen->underline());
    font.setStrikeOut(chosen->strikeOut());
    SetDocumentFont(font);
    if (DocumentWindow* doc = ActiveDocument())
        doc->FontChange();
}

// --- Help

void THakelClass::menuHCClick()
{
    HelpWindow::ShowTopic(help_topic::kContents, this);
}

void THakelClass::menuHKClick()
{
    HelpWindow::ShowTopic(help_topic::kGeneralKeys, this);
}

void THakelClass::menuHAClick()
{
    THakelZClass::ShowAbout(this);
}

} // namespace rabesko
