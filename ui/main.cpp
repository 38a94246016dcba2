#include "core/dos_time.h"
#include "core/settings_file.h"
#include "ui/common/japanese.h"
#include "ui/common/message_box.h"
#include "ui/frame/main_frame.h"

int main(int argc, char* argv[])
{
    rabesko::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rabesko"));
    rabesko::InstallJapaneseTranslation(app);

    const rabesko::SettingsFile settingsFile;
    const rabesko::SystemClock clock;
    const auto frame = rabesko::THakelClass::Create(settingsFile, clock);
    if (argc > 1)
        frame->SetStartupFile(argv[1]);
    frame->show();
    return app.exec();
}
