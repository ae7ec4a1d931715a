#pragma once

#include <QString>
#include <QStringList>

namespace zuv {

// The graphics back end the user chose ("Angle", "Soft", "System"), read
// before any Qt object exists.
class drawMode
{
public:
    // The registry value `drawMode`, "Angle" when absent.
    static QString stored();
    // The value after an exact "-o" or "-opengl" with a following argument,
    // else `current`.
    static QString fromArguments(const QStringList& arguments, const QString& current);
    // The application attribute a draw mode stands for (ignoring case).
    static Qt::ApplicationAttribute attribute(const QString& mode);
    // Chooses the renderer for the mode, once per process; call before the
    // application exists.
    static void apply(const QString& mode);
};

} // namespace zuv
