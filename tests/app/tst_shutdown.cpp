#include "base/utility.h"
#include "tests/app/platformapp.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

using zuv::application;

namespace {

const QString demoUser = QStringLiteral("demo@example.com");

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// The program ends as a step of its own: what is on its way is finished or
// stopped before anything is destroyed. Runs under the sanitizers too.
class tst_shutdown : public QObject
{
    Q_OBJECT

public:
    tst_shutdown(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void quitRightAfterASignInWhoseRefreshIsDelayed();

private:
    // Whether the stand-in takes the token for a refresh.
    bool acceptedByPlatform(const QString& refreshToken)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(m_platform.url(QStringLiteral("/oauth2/refresh-token")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = network.post(request, "client_id=" + zuv::utility::escape(qEnvironmentVariable("ZUV_OAUTH_CLIENT_ID"))
                                                         + "&grant_type=refresh_token&refresh_token="
                                                         + zuv::utility::escape(refreshToken));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, scaledMs(10000)))
            return false;
        reply->deleteLater();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    application& m_app;
    fakePlatformProcess& m_platform;
};

// The refresh token is single-use: a refresh that the platform answers while
// the program ends brings the only valid one, which must reach the
// credential store (here its user-only file) and never the settings files.
void tst_shutdown::quitRightAfterASignInWhoseRefreshIsDelayed()
{
    m_app.start();
    m_app.auth()->login(demoUser, QStringLiteral("demo"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app.auth()->status(), zuv::AuthStatus::Success, 10000);
    QTRY_VERIFY(!m_app.settings()->secretsPending());

    QVERIFY(m_platform.setFailure(QStringLiteral("POST"), QStringLiteral("/oauth2/refresh-token"), 0, 1500, 1));
    m_app.auth()->login(demoUser); // with the stored token
    QTimer::singleShot(0, &m_app, &QCoreApplication::quit);
    QCOMPARE(m_app.exec(), 0);

    QCOMPARE(m_platform.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/oauth2/refresh-token")).size(), 1);
    const QString secretsFile = QFileInfo(zuv::settings::localFilePath()).dir().filePath("localSecrets.json");
    const QString kept = readObject(secretsFile).value("refreshToken/" + demoUser).toString();
    QVERIFY(!kept.isEmpty());
    QVERIFY(kept != QStringLiteral("demo-refresh-token")); // the one the refresh used up
    for (const QString& path : {zuv::settings::localFilePath(), zuv::settings::sharedFilePath()}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(kept.toUtf8()));
    }
    QVERIFY(acceptedByPlatform(kept));
}

int main(int argc, char** argv)
{
    qputenv("ZUV_OAUTH_CLIENT_ID", "shutdown test client");
    return runWithPlatform<tst_shutdown>(argc, argv);
}

#include "tst_shutdown.moc"
