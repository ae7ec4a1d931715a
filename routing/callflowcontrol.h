#pragma once

#include <QJsonObject>
#include <QObject>

namespace zuv {

class routingContext;
class websocket;

// The company's call-flow switches in the feature's list: loaded after each
// sign-in and kept current by the event channel. GUI thread only.
class callFlowControl : public QObject
{
    Q_OBJECT

public:
    // context must outlive the manager; events may be null (no live changes).
    callFlowControl(const zuv::routingContext& context, zuv::websocket* events, QObject* parent = nullptr);

public Q_SLOTS:
    // Loads the switches anew; the events apply from then on.
    void init();

private:
    void parseCfcList(const QByteArray& body);
    // A created or changed switch: the listed one with its id takes the
    // record, else it is added.
    void cfcChanged(const QJsonObject& payload);
    void cfcRemoved(const QJsonObject& payload);

    const zuv::routingContext& m_context;
    bool m_initialized = false;
};

} // namespace zuv
