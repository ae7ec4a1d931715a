#pragma once

// The sign-in objects wired as the application wires them, for the sign-in
// tests against the local platform stand-in.
#include "backend/auth.h"
#include "backend/services.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/platform/fakelogindprocess.h"
#include "tests/support/manualclock.h"
#include "tests/support/privatebus.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QTest>
#include <QUrl>

#include <memory>

namespace signin {

// What the fixtures' accounts are.
inline const QString demoUser = QStringLiteral("demo@example.com");
inline const QString demoPassword = QStringLiteral("demo");
inline const QString tfaUser = QStringLiteral("tfa@example.com");
inline const QString ssoUser = QStringLiteral("sso+team@example.com");
inline const QString clientId = QStringLiteral("test client+id/1");

// Points the program at the stand-in: API, event channel and client id.
inline bool startPlatform(fakePlatformProcess& platform)
{
    if (!platform.start())
        return false;
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
    qputenv("ZUV_OAUTH_CLIENT_ID", clientId.toUtf8());
    return true;
}

// The stand-in back to its fixtures, and no settings or secrets left from
// an earlier test; false when the stand-in did not answer.
inline bool freshStart(fakePlatformProcess& platform)
{
    const QString local = zuv::settings::localFilePath();
    QFile::remove(local);
    QFile::remove(zuv::settings::sharedFilePath());
    QFile::remove(QFileInfo(local).dir().filePath(QStringLiteral("localSecrets.json")));
    return platform.reset();
}

// Suspend and resume as the desktop services of every rig hear them:
// logind's stand-in on a bus of the test's own, which the process takes as
// its system bus. Started before the first rig of the process.
struct machinePower
{
    privateBus bus;
    fakeLogindProcess logind;

    bool start()
    {
        if (!bus.start())
            return false;
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
        return logind.start(bus.address());
    }
    QString errorString() const { return bus.errorString() + logind.errorString(); }

    // Announces a suspend (true) or a resume (false); true once the desktop
    // services have heard it.
    bool prepareForSleep(bool start) { return logind.prepareForSleep(start) && fakeLogindProcess::settle(); }
};

// Takes the addresses the program opens in the browser, for as long as it lives.
class browser : public QObject
{
    Q_OBJECT

public:
    browser()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~browser() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// The program's services as the application builds and starts them, on a
// clock of the test's own: their timers fire only when the test moves it on.
struct rig
{
    manualClock time;
    zuv::services services{&time};
    zuv::restAPIManager& rest = *services.restAPIManager();
    zuv::websocket& channel = *services.websocket();
    zuv::settings& store = *services.settings();
    zuv::saml& samlLogin = *services.saml();
    zuv::connectionManager& connection = *services.connectionManager();
    zuv::auth login{&connection, &samlLogin, &channel, &store, &rest, nullptr};
    // Each status as it was set, with the event channel's state at that moment.
    QList<QPair<zuv::AuthStatus::Enum, bool>> statuses;

    rig()
    {
        services.start();
        QObject::connect(&login, &zuv::auth::statusChanged, &login,
                         [this] { statuses.append({login.status(), channel.connected()}); });
    }

    // Signs in with the password and waits for Success.
    bool signIn(const QString& user = demoUser, const QString& password = demoPassword)
    {
        login.login(user, password);
        return QTest::qWaitFor([this] { return login.status() == zuv::AuthStatus::Success; }, scaledMs(10000));
    }

    // Replies of the REST manager not yet answered, or answered and not yet gone.
    int repliesInFlight() const { return int(rest.findChildren<QNetworkReply*>().size()); }

    // Waits until every request sent has been answered and handled, and
    // what the answers started (queued calls, further requests) has run.
    bool settle()
    {
        int quiet = 0;
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                quiet = repliesInFlight() == 0 ? quiet + 1 : 0;
                return quiet >= 2;
            },
            scaledMs(10000));
    }
};

// Requests of the stand-in's log whose path starts with prefix (base path included).
inline QJsonArray requestsUnder(fakePlatformProcess& platform, const QString& method, const QString& prefix)
{
    QJsonArray matching;
    for (const QJsonValue& request : platform.requests()) {
        if (request["method"].toString() == method && request["path"].toString().startsWith(prefix))
            matching.append(request);
    }
    return matching;
}

// A field of a recorded form body, decoded as a web server does.
inline QString formField(const QJsonValue& request, const QString& key)
{
    for (const QString& pair : request["body"].toString().split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (pair.left(equals) == key)
            return QUrl::fromPercentEncoding(pair.mid(equals + 1).replace('+', ' ').toUtf8());
    }
    return QString();
}

} // namespace signin
