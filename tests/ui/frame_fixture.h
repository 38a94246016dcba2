// The main frame the widget tests stand their windows in.
#pragma once

#include "core/settings/settings.h"
#include "ui/frame/main_frame.h"

#include <QTest>
#include <memory>

namespace rabesko::test {

// Where the frame stands, as its Window section says.
inline WindowSettings FramePlace(int left, int top, int width, int height)
{
    WindowSettings w;
    w.Left = static_cast<std::int16_t>(left);
    w.Top = static_cast<std::int16_t>(top);
    w.Width = static_cast<std::int16_t>(width);
    w.Height = static_cast<std::int16_t>(height);
    return w;
}

// A frame with `settings`, placed by `window`, shown and active.
inline std::unique_ptr<THakelClass> ShownFrame(Settings settings = Settings::Defaults(),
                                               const WindowSettings& window = FramePlace(10, 20,
                                                                                         640, 400))
{
    auto frame = std::make_unique<THakelClass>(std::move(settings), window);
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowExposed(frame.get()) || !QTest::qWaitForWindowActive(frame.get()))
        qWarning("frame not shown and active");
    return frame;
}

} // namespace rabesko::test
