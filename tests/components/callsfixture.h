#pragma once

#include "tests/support/desktophandover.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class call;
class callsFeature;
class restAPIManager;
class settings;
} // namespace zuv

class platformRecorder;

// Real call items for the call views' cases, in the calls feature's call
// list (ZUVCalls.calls) as the calls manager keeps them. A call is
// built from one platform call record (the shape of a "/user/calls" entry)
// with a context of the fixture's own: its call-control requests reach a
// recording platform on loopback, which answers each with 200. The first
// call points the process's API address (ZUV_API_URL) at that platform.
//
//     const c = callsFixture.add("g1", {direction: "IN", local: [...], remote: [...]})
//     mouseClick(holdButton)
//     tryCompare(callsFixture, "requests", ["POST /channel/ch-1/hold"])
//     callsFixture.update(c, record)      // the next snapshot of that call
class callsFixture : public QObject
{
    Q_OBJECT
    // Every request the calls sent since the last clearRequests(), in order:
    // "VERB /path body" (no body part when empty), e.g.
    // "POST /channel/ch-1/dtmf digit=5".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    // feature and settings must outlive the fixture.
    callsFixture(zuv::callsFeature& feature, zuv::settings& settings, QObject* parent = nullptr);
    ~callsFixture() override;

    // Appends a call read from the record, keyed by guid, to the call list;
    // returns the zuv::call. The calls below are such calls (others: nothing).
    Q_INVOKABLE QObject* add(const QString& guid, const QJsonObject& record);
    // Merges a newer record of the call as a snapshot does (hold settles).
    Q_INVOKABLE void update(QObject* call, const QJsonObject& record);
    // Takes the call out of the call list (it is deleted once unused).
    Q_INVOKABLE void remove(QObject* call);
    // Takes every call out and forgets the requests and opened addresses.
    Q_INVOKABLE void clear();
    // Replaces the call's route by the steps of a call-travel reply
    // ({"info": [steps]}); live: the last step keeps running.
    Q_INVOKABLE void setCallTravel(QObject* call, const QJsonObject& reply, bool live);

    QStringList requests() const;
    Q_INVOKABLE void clearRequests();
    // The https addresses the views handed to the browser since the last
    // clear(); none of them was opened.
    Q_INVOKABLE QStringList openedUrls() const;
    // Where the recording platform listens (started on first use): a
    // request to "<url>/x" is recorded as "GET /x".
    Q_INVOKABLE QString platformUrl();

Q_SIGNALS:
    void requestsChanged();

private:
    // Starts the recording platform and the REST layer on first use.
    void startPlatform();

    // The calls' context; its REST layer is the recording platform's while
    // the fixture lives.
    zuv::callsFeature& m_feature;
    zuv::restAPIManager* m_featureRest;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    desktopHandover m_browser{QStringLiteral("https")};
};
