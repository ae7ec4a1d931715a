#include "app/drawmode.h"

#include "platform/registry.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <utility>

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
// selects Qt Quick's software renderer, every other mode the default OpenGL
// path. Qt picks the renderer once per process, so a mode changed during a
// pass of the restart loop takes effect at the next start of the program.
void drawMode::apply(const QString& mode)
{
    static bool applied = false;
    if (std::exchange(applied, true))
        return;
    // Glyphs from the font's own rasteriser: a third of the cost of
    // distance-field text on a software OpenGL, and hinted as the desktop's.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    const bool software = attribute(mode) == Qt::AA_UseSoftwareOpenGL;
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, software);
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace zuv
