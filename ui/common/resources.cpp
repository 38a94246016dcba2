#include "ui/common/resources.h"

#include <QImageReader>

// The resources are linked from a static library, where nothing would pull
// them into the program without this reference.  The macro must be used
// outside any namespace.
static void InitRabeskoResources()
{
    Q_INIT_RESOURCE(rabesko);
    Q_INIT_RESOURCE(toolbar);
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
    return QPixmap::fromImage(BuiltInPicture(QStringLiteral(":/rabesko.png")));
}

QImage BuiltInPicture(const QString& path)
{
    EnsureResources();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace rabesko
