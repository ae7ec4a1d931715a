#include "app/drawmode.h"

#include "platform/registry.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace zuv {

QString drawMode::stored()
{
    return registry::value(registry::scope::user, "drawMode", "Angle").toString();
}

QString drawMode::fromArguments(const QStringList& arguments, const QString& current)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == "-o" || arguments.at(i) == "-opengl")
            return arguments.at(i + 1);
    }
    return current;
}

Qt::ApplicationAttribute drawMode::attribute(const QString& mode)
{
    if (mode.compare("angle", Qt::CaseInsensitive) == 0)
        return Qt::AA_UseOpenGLES;
    if (mode.compare("soft", Qt::CaseInsensitive) == 0)
        return Qt::AA_UseSoftwareOpenGL;
    return Qt::AA_UseDesktopOpenGL;
}

// Linux has no ANGLE and no separate desktop and ES paths to pick: "soft"
// selects Qt Quick's software renderer, every other mode the default
// OpenGL path.
void drawMode::apply(const QString& mode)
{
    const bool software = attribute(mode) == Qt::AA_UseSoftwareOpenGL;
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, software);
    if (software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return;
    }
    // Choosing an API does not reset the software back end of an earlier
    // pass of the restart loop; that is done here.
    QQuickWindow::setSceneGraphBackend(QString());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

} // namespace zuv
