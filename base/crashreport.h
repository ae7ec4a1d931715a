#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace zuv {

// Reads a report the crash handler left (see crashHandler) and makes the
// service's event of it: the signal as an unhandled exception with the
// backtrace addresses (outermost first), the executable mappings as the
// module list, the breadcrumbs and the context of the crashed process.
class crashReport
{
public:
    // An empty object and the reason when the report is not readable.
    static QJsonObject toEvent(const QByteArray& report, QString* error);

private:
    static QJsonObject exception(int signalNumber, int code, const QString& address, const QJsonArray& frames);
    static QJsonArray images(const QByteArray& maps);
};

} // namespace zuv
