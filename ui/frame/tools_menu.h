// The external tools on the Help menu.  A tool is started detached and
// without a shell, and a program that cannot be started is named in advice to
// the user; tests put a launcher of their own in place to see the
// program and arguments a tool would get.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rabesko {

// Starts `program` with `arguments`; false when it could not be started.
using ToolLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

// The launcher the tools menu uses: QProcess::startDetached, unless a
// ToolLauncherOverride is alive.
const ToolLauncher& CurrentToolLauncher();

// Puts another launcher in place for its lifetime (tests).
class ToolLauncherOverride
{
public:
    explicit ToolLauncherOverride(ToolLauncher launcher);
    ~ToolLauncherOverride();
    ToolLauncherOverride(const ToolLauncherOverride&) = delete;
    ToolLauncherOverride& operator=(const ToolLauncherOverride&) = delete;

private:
    ToolLauncher previous_;
};

} // namespace rabesko
