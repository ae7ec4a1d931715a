#pragma once

#include <QString>

class QObject;

namespace zuv {

// How the platform classes report problems. They sit below the project log,
// which plugs itself in here; until it does, records go to Qt's message
// handler, so none is lost.
class platformLog
{
public:
    // Takes the reporting object (its class names the record's module), the
    // description and the data text.
    using sink = void (*)(const QObject* source, const QString& description, const QString& data);

    static void setWarningSink(sink warningSink);
    static void warning(const QObject* source, const QString& description, const QString& data = QString());
};

} // namespace zuv
