#include "ui/common/resources.h"

// The resources are linked from a static library, where nothing would pull
// them into the program without this reference.  The macro must be used
// outside any namespace.
static void InitRabeskoResources()
{
    Q_INIT_RESOURCE(rabesko);
}

namespace rabesko {

void EnsureResources()
{
    static const bool done = [] {
        InitRabeskoResources();
        return true;
    }();
    (void)done;
}

QPixmap ProgramIcon()
{
    EnsureResources();
    return QPixmap(QStringLiteral(":/rabesko.png"));
}

} // namespace rabesko
