#pragma once

#include <QList>
#include <QString>

namespace zuv {

// The vocabulary of the platform's event channel: each event name as the
// platform sends it and the name of the zuv::websocket signal it raises (see
// websocket::eventSignals). Every event signal takes the event's payload as
// one QJsonObject.
class eventCatalogue
{
public:
    struct entry
    {
        const char* eventName;
        // Signal name without arguments, e.g. "queueCdrEvent".
        const char* signalName;
    };

    // Every event, in catalogue order.
    static const QList<entry>& entries();
    // Row of the event with exactly that name (case-sensitive), -1 when the
    // name is not an event of the catalogue.
    static int indexOf(const QString& eventName);
};

} // namespace zuv
