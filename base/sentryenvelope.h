#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace zuv {

// The crash-report service's envelope: a JSON header line, then one item
// (header line with type and length, payload, line feed).
class sentryEnvelope
{
public:
    // 32 lowercase hexadecimal digits from the system's secure generator.
    static QString newEventId();
    // The envelope of one event; the event's "event_id" is its id.
    static QByteArray fromEvent(const QJsonObject& event);
};

} // namespace zuv
