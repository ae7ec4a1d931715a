/*
 * Turns the text report of a crashed process into a JSON event for Sentry. The report has "name
 * value" lines, then a "maps" line followed by the process's memory mappings. toEvent gathers the
 * lines in one pass, then has exception build the error entry and images reduce the mappings to a
 * list of loaded files. No state is kept between calls.
 */
#include "base/crashreport.h"

#include "base/sentryenvelope.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QList>

#include <csignal>

namespace zuv {

namespace {

QString signalName(int number)
{
    switch (number) {
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGABRT: return QStringLiteral("SIGABRT");
    case SIGBUS: return QStringLiteral("SIGBUS");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGILL: return QStringLiteral("SIGILL");
    // Other numbers keep their value in the text: 31 gives "signal 31".
    default: return QStringLiteral("signal %1").arg(number);
    }
}

QString hexAddress(quint64 address)
{
    return QStringLiteral("0x") + QString::number(address, 16);
}

// One executable file's mappings, merged.
struct image
{
    QByteArray path;
    quint64 start = 0;
    quint64 end = 0;
    bool executable = false;
};

// The crashed process's release, user and tags.
QJsonObject withContext(QJsonObject event, const QJsonObject& context)
{
    // A key of the context replaces the same key already in the event.
    for (auto it = context.begin(); it != context.end(); ++it)
        event.insert(it.key(), it.value());
    return event;
}

} // namespace

QJsonObject crashReport::toEvent(const QByteArray& report, QString* error)
{
    const qsizetype mapsAt = report.indexOf("\nmaps\n");
    const QList<QByteArray> lines = report.left(mapsAt < 0 ? report.size() : mapsAt).split('\n');
    int signalNumber = 0;
    int code = 0;
    QString address;
    QJsonObject event;
    // Each frame is put in front, so report lines a, b, c end up as c, b, a. Sentry reads frames
    // from the oldest call to the newest.
    QJsonArray frames;
    QJsonArray breadcrumbs;
    for (const QByteArray& line : lines) {
        // Only the first space separates, so a value may hold more. A line without one gets an
        // empty name and matches nothing.
        const qsizetype space = line.indexOf(' ');
        const QByteArray name = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (name == "signal")
            signalNumber = value.toInt();
        else if (name == "code")
            code = value.toInt();
        else if (name == "address")
            address = QString::fromLatin1(value);
        else if (name == "time")
            event.insert("timestamp", value.toLongLong());
        else if (name == "context")
            event = withContext(event, QJsonDocument::fromJson(value).object());
        else if (name == "frame")
            frames.prepend(QJsonObject{{"instruction_addr", QString::fromLatin1(value)}});
        else if (name == "breadcrumb" && QJsonDocument::fromJson(value).isObject())
            breadcrumbs.append(QJsonDocument::fromJson(value).object());
    }
    // A missing or unreadable number leaves 0 and ends here. The caller must pass a valid error
    // pointer, which is written only in this case.
    if (signalNumber <= 0) {
        *error = QStringLiteral("no signal in the crash report");
        return QJsonObject();
    }
    // These go in after the loop, so a context cannot override them.
    event.insert("event_id", sentryEnvelope::newEventId());
    event.insert("platform", "native");
    event.insert("level", "fatal");
    event.insert("exception", exception(signalNumber, code, address, frames));
    // The marker with its two line breaks is 6 bytes long: found at 100, the mappings start at
    // 106.
    event.insert("debug_meta", QJsonObject{{"images", images(mapsAt < 0 ? QByteArray() : report.mid(mapsAt + 6))}});
    event.insert("breadcrumbs", QJsonObject{{"values", breadcrumbs}});
    return event;
}

QJsonObject crashReport::exception(int signalNumber, int code, const QString& address, const QJsonArray& frames)
{
    const QString name = signalName(signalNumber);
    const QJsonObject signal{{"number", signalNumber}, {"code", code}, {"name", name}};
    const QJsonObject mechanism{
        {"type", "signalhandler"}, {"handled", false}, {"meta", QJsonObject{{"signal", signal}}}};
    const QJsonObject value{
        {"type", name},
        {"value", QStringLiteral("Fatal signal %1 at %2").arg(name, address)},
        {"mechanism", mechanism},
        {"stacktrace", QJsonObject{{"frames", frames}}},
    };
    return QJsonObject{{"values", QJsonArray{value}}};
}

// The lines of /proc/<pid>/maps: "start-end perms offset dev inode path".
QJsonArray crashReport::images(const QByteArray& maps)
{
    QList<image> found;
    for (const QByteArray& line : maps.split('\n')) {
        // Collapsing the padding makes the path the sixth field. Anonymous mappings and names such
        // as [heap] fail the '/' test.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields.at(5).startsWith('/'))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        if (range.size() != 2)
            continue;
        // A path with spaces was split too, so its pieces are joined again.
        const QByteArray path = fields.mid(5).join(' ');
        // Successive mappings of one file extend one image: 1000-2000 r--p and 2000-5000 r-xp give
        // start 0x1000, end 0x5000, executable, size 16384.
        if (found.isEmpty() || found.last().path != path)
            found.append(image{path, range.at(0).toULongLong(nullptr, 16), 0, false});
        image& current = found.last();
        current.end = range.at(1).toULongLong(nullptr, 16);
        current.executable = current.executable || fields.at(1).contains('x');
    }
    QJsonArray result;
    for (const image& each : std::as_const(found)) {
        // Files mapped only as data are left out. The range test also keeps the unsigned
        // subtraction below from wrapping, as when an unreadable end became 0.
        if (!each.executable || each.end <= each.start)
            continue;
        result.append(QJsonObject{{"type", "elf"},
                                  {"code_file", QString::fromLocal8Bit(each.path)},
                                  {"image_addr", hexAddress(each.start)},
                                  {"image_size", qint64(each.end - each.start)}});
    }
    return result;
}

} // namespace zuv
