#pragma once

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// The platform stand-in with a REST manager and an event channel signed in
// at it, as the calls manager's tests use them.
class platformSession
{
public:
    // Starts the stand-in with those arguments and signs the event channel
    // in (its timers on time); false, with a warning, when it did not get
    // that far.
    bool start(zuv::timeSource* time = zuv::timeSource::system(), const QStringList& arguments = {})
    {
        if (!platform.start(arguments)) {
            qWarning("%s", qPrintable(platform.errorString()));
            return false;
        }
        qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
        qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
        rest = std::make_unique<zuv::restAPIManager>();
        rest->setAccessToken(fakePlatformProcess::defaultToken);
        events = std::make_unique<zuv::websocket>(time);
        events->initialize();
        events->setAccessToken(fakePlatformProcess::defaultToken);
        events->initConnection();
        return channelReady();
    }

    // Waits until the event channel is signed in on one connection: a test
    // that moved the clock past the heartbeat has made it reconnect, and a
    // push sent meanwhile would be lost.
    bool channelReady()
    {
        return QTest::qWaitFor([this] { return events->connected(); }, scaledMs(waitMs))
            && QTest::qWaitFor(
                   [this] {
                       const QJsonObject state = platform.eventChannelState();
                       if (state.value("open").toInt() != 1)
                           return false;
                       for (const QJsonValue& client : state.value("clients").toArray()) {
                           if (client["state"] == "open")
                               return client["authenticated"].toBool();
                       }
                       return false;
                   },
                   scaledMs(waitMs));
    }

    // Runs the platform's admin action and waits until the "UserCalls" it
    // pushes has arrived and what is queued behind it (the merge) has run.
    bool pushed(const std::function<bool()>& action)
    {
        QSignalSpy snapshots(events.get(), &zuv::websocket::userCallsEvent);
        if (!action() || !QTest::qWaitFor([&] { return !snapshots.isEmpty(); }, scaledMs(waitMs)))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }

    // Lists the call on the platform and waits until its push was handled.
    bool putCall(const QJsonObject& record, const QString& guid)
    {
        return pushed([&] { return platform.putCall(record, guid) == guid; });
    }

    // Ends every call the platform lists for the test's user.
    bool endAllCalls()
    {
        const QJsonObject left = platform.calls().value(fakePlatformProcess::defaultToken).toObject();
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (!pushed([&] { return platform.endCall(it.key()) >= 0; }))
                return false;
        }
        return true;
    }

    static constexpr int waitMs = 10000;

    fakePlatformProcess platform;
    std::unique_ptr<zuv::restAPIManager> rest;
    std::unique_ptr<zuv::websocket> events;
};
