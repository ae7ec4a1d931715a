#pragma once

// The headsets manager as the application wires it, on the program's
// services, with bridge doubles started as its bridge programs and a clock
// of the test's own for their supervisors.
#include "base/list.h"
#include "base/logger.h"
#include "backend/auth.h"
#include "backend/services.h"
#include "settings/audio.h"
#include "settings/user.h"
#include "sip/headset.h"
#include "sip/headsetsmanager.h"
#include "tests/support/bridgecontrol.h"
#include "tests/support/callselectiondouble.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"
#include "tests/support/tickingclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

class headsetRig
{
    // The bridges' records are awaited in the log: none may be rationed
    // away, however fast the cases run.
    tickingClock m_logClock;
    // First made, last gone: the programs stay in place while they run.
    QTemporaryDir m_programs;
    std::map<QString, int> m_reports;

public:
    static constexpr int waitMs = 15000;
    static constexpr int connectDelayMs = 5000;
    static constexpr int pingIntervalMs = 10000;
    static constexpr const char* ping = R"({"type":"ping"})";

    // Bridge doubles stand in for the bridge programs of installed; the
    // others are missing.
    headsetRig(zuv::sip* softphone, const QList<zuv::HeadsetType::Enum>& installed)
        : headsetRig(softphone, doubles(installed))
    {
    }

    // The bridge program of each family given, at that path; the others are missing.
    headsetRig(zuv::sip* softphone, const std::map<zuv::HeadsetType::Enum, QString>& programs)
    {
        zuv::logger::instance()->setTimeSource(&m_logClock);
        for (const auto& [type, program] : programs)
            QFile::link(program, m_programs.filePath(zuv::headsetProgramName(type)));
        // The built-in record, whatever an earlier run saved: the one the test chooses on.
        services.settings()->selectUserLocal(QString());
        manager = std::make_unique<zuv::headsetsManager>(
            services.settings(), services.connectionManager(), &login, softphone, selection, &calls,
            m_programs.path(), &clock);
        manager->startBridges();
    }

    ~headsetRig()
    {
        manager.reset();
        zuv::logger::instance()->setTimeSource(zuv::timeSource::system());
    }

    zuvPref::audio* audio() { return services.settings()->selectedUserLocal()->audio(); }

    // The user's headset choice as the preferences page sets it: one flag at most.
    void choose(zuv::HeadsetType::Enum choice)
    {
        audio()->setUseSennheiserHeadset(choice == zuv::HeadsetType::Epos);
        audio()->setUseJabraHeadset(choice == zuv::HeadsetType::Jabra);
        audio()->setUseYealinkHeadset(choice == zuv::HeadsetType::Yealink);
        audio()->setUsePolyHeadset(choice == zuv::HeadsetType::Poly);
        audio()->setUseAutoDetectedHeadset(choice == zuv::HeadsetType::Automatic);
    }

    // Connected to the platform with a user selected: the manager takes the
    // user's choice from now on.
    void signIn()
    {
        services.connectionManager()->setConnected(true);
        services.settings()->selectUserLocal(QString());
        QCoreApplication::processEvents();
    }

    // Waits for the double of type to listen, then lets its supervisor connect.
    [[nodiscard]] bool connectBridge(zuv::HeadsetType::Enum type)
    {
        bridgeControl& control = bridges[type];
        const QString server = zuv::headset::socketFolder() + QLatin1Char('/') + zuv::headsetServerName(type);
        // Listening on both its servers once it says so.
        if (!waitForLog(zuv::headsetDisplayName(type) + QStringLiteral(": listening"))
            || !QTest::qWaitFor([&] { return control.connectTo(server); }, scaledMs(waitMs)))
            return false;
        clock.advance(connectDelayMs);
        return waitForLog(zuv::headsetDisplayName(type) + QStringLiteral(" SDK process connected"));
    }

    // Waits for the real bridge program of type to listen, then lets its
    // supervisor connect; a try made before the bridge listened is made again.
    [[nodiscard]] bool connectProgram(zuv::HeadsetType::Enum type)
    {
        const QString server = zuv::headset::socketFolder() + QLatin1Char('/') + zuv::headsetServerName(type);
        const QString connected = zuv::headsetDisplayName(type) + QStringLiteral(" SDK process connected");
        if (!QTest::qWaitFor([&] { return QFile::exists(server); }, scaledMs(waitMs)))
            return false;
        return QTest::qWaitFor(
            [&] {
                clock.advance(connectDelayMs);
                return QTest::qWaitFor([&] { return log.text().contains(connected.toUtf8()); }, scaledMs(1000));
            },
            scaledMs(waitMs));
    }

    // The bridge of type reports a headset attached (true) or removed.
    [[nodiscard]] bool report(zuv::HeadsetType::Enum type, bool attached)
    {
        const QByteArray event = attached ? "headsetConnected" : "headsetRemoved";
        bridges[type].send(R"({"name":"Evolve","type":")" + event + R"("})");
        const QString logged = attached ? QStringLiteral("headset connected: ") : QStringLiteral("headset removed: ");
        return waitForLog(logged + zuv::headsetDisplayName(type), ++m_reports[logged + zuv::headsetDisplayName(type)]);
    }

    [[nodiscard]] bool waitForLog(const QString& text, int times = 1)
    {
        return QTest::qWaitFor([&] { return log.text().count(text.toUtf8()) >= times; }, scaledMs(waitMs));
    }

    // The commands the bridge of type received, pings left out, once the
    // last of them is expected.
    QByteArray commands(zuv::HeadsetType::Enum type, const QByteArray& expected)
    {
        QByteArray received;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                received = bridges[type].received().replace(ping, "");
                return received.size() >= expected.size();
            },
            scaledMs(waitMs)));
        return received;
    }

    // Everything the client wrote to the bridge of type before now, pings
    // left out: the bridge has answered a ping sent after it.
    QByteArray roundTrip(zuv::HeadsetType::Enum type)
    {
        const qsizetype pings = bridges[type].received().count(ping);
        clock.advance(pingIntervalMs);
        static_cast<void>(
            QTest::qWaitFor([&] { return bridges[type].received().count(ping) > pings; }, scaledMs(waitMs)));
        return QByteArray(bridges[type].received()).replace(ping, "");
    }

private:
    static std::map<zuv::HeadsetType::Enum, QString> doubles(const QList<zuv::HeadsetType::Enum>& installed)
    {
        std::map<zuv::HeadsetType::Enum, QString> programs;
        for (const zuv::HeadsetType::Enum type : installed)
            programs[type] = QStringLiteral(ZUV_BRIDGE_DOUBLE);
        return programs;
    }

public:
    manualClock clock;
    zuv::services services{&clock};
    zuv::auth login{services.connectionManager(), services.saml(),     services.websocket(),
                    services.settings(),          services.restAPIManager(), nullptr};
    zuv::list calls;
    callSelectionDouble selection;
    logTail log;
    std::map<zuv::HeadsetType::Enum, bridgeControl> bridges;
    std::unique_ptr<zuv::headsetsManager> manager;
};

// A command as the client writes it.
inline QByteArray headsetCommand(const char* type, int callId)
{
    return QStringLiteral(R"({"callId":%1,"type":"%2"})").arg(callId).arg(QLatin1String(type)).toUtf8();
}
