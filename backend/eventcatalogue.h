#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zuv {

// The vocabulary of the platform's event channel: each event name as the
// platform sends it and the signal it raises, under the same name, on
// websocketWorker and on zuv::websocket. Every event signal takes the event's
// payload as one QJsonObject.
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
    // Normalised signature of a row's signal, e.g. "queueCdrEvent(QJsonObject)".
    static QByteArray signalSignature(int index);
};

} // namespace zuv
