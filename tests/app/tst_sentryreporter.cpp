// The crash reporter of this process's log, sending to the stand-in's
// envelope endpoint: which records become events, what they carry and what
// they leave out.
#include "app/base/envelopesender.h"
#include "app/base/logger.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

using zuv::logger;

class tst_sentryreporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void errorIsAnEventWithBreadcrumbs();
    void eventCarriesNoDataAndNoSecrets();
    void userTag();
    void closedReporterSendsNothing();

private:
    // The event of the one envelope the next error record sends.
    QJsonObject eventOfError(const QString& moduleName, const QString& description, const QString& data = QString());

    fakePlatformProcess m_platform;
};

void tst_sentryreporter::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_CRASH_DSN", m_platform.crashDsn().toUtf8());
    QVERIFY(logger::instance()->reporter().isInitialised());
    QVERIFY(logger::instance()->reporter().sender());
}

void tst_sentryreporter::init()
{
    QVERIFY(m_platform.reset());
}

QJsonObject tst_sentryreporter::eventOfError(const QString& moduleName, const QString& description,
                                             const QString& data)
{
    QSignalSpy answered(logger::instance()->reporter().sender(), &zuv::envelopeSender::finished);
    logger::instance()->error(moduleName, description, data);
    if (!answered.wait(10000) || !answered.at(0).at(0).toBool())
        return QJsonObject();
    const QJsonArray received = m_platform.ingested();
    if (received.size() != 1 || !received.at(0)["error"].toString().isEmpty())
        return QJsonObject();
    return received.at(0)["items"][0]["payload"].toObject();
}

// Only error records are events; the others are breadcrumbs, warnings at
// level "info".
void tst_sentryreporter::errorIsAnEventWithBreadcrumbs()
{
    logger::instance()->debug("moduleD", "a debug record");
    logger::instance()->warning("moduleW", "a warning record");
    const QJsonObject event = eventOfError("moduleE", "it failed");
    QVERIFY(!event.isEmpty());
    QCOMPARE(event["level"].toString(), QString("error"));
    QCOMPARE(event["logger"].toString(), QString("moduleE"));
    QCOMPARE(event["message"]["formatted"].toString(), QString("it failed"));
    QCOMPARE(event["release"].toString(), QString("Ostrand_Varnis@2.2.4"));
    QCOMPARE(event["environment"].toString(), QString("stable"));
    QCOMPARE(event["dist"].toString(), QString("linux"));
    QCOMPARE(event["user"]["id"].toString(), QString::fromUtf8(QSysInfo::machineUniqueId()));
    const QJsonArray breadcrumbs = event["breadcrumbs"]["values"].toArray();
    QVERIFY(breadcrumbs.size() >= 2);
    const QJsonObject debug = breadcrumbs.at(breadcrumbs.size() - 2).toObject();
    const QJsonObject warning = breadcrumbs.last().toObject();
    QCOMPARE(debug["message"].toString(), QString("a debug record"));
    QCOMPARE(debug["level"].toString(), QString("debug"));
    QCOMPARE(warning["message"].toString(), QString("a warning record"));
    QCOMPARE(warning["level"].toString(), QString("info"));
    QCOMPARE(warning["category"].toString(), QString("moduleW"));
    QCOMPARE(warning["type"].toString(), QString("log"));
}

void tst_sentryreporter::eventCarriesNoDataAndNoSecrets()
{
    logger::instance()->info("rest", "reply Bearer eyJ.crumbsecret.sig", "{\"user\":\"crumbdata\"}");
    const QJsonObject event = eventOfError("rest", "request failed Bearer eyJ.eventsecret.sig", "{\"body\":\"eventdata\"}");
    QVERIFY(!event.isEmpty());
    QCOMPARE(event["message"]["formatted"].toString(), QString("request failed Bearer ***"));
    const QByteArray sent = m_platform.requests().last()["body"].toString().toUtf8();
    for (const char* hidden : {"crumbsecret", "crumbdata", "eventsecret", "eventdata"})
        QVERIFY2(!sent.contains(hidden), hidden);
}

void tst_sentryreporter::userTag()
{
    logger::instance()->reporter().setUserTag(QString());
    const QJsonObject before = eventOfError("m", "before sign-in");
    QVERIFY(!before.isEmpty());
    QVERIFY2(!before.contains("tags"), QJsonDocument(before).toJson());
    QVERIFY(m_platform.reset());
    logger::instance()->reporter().setUserTag("4711");
    QCOMPARE(eventOfError("m", "after sign-in")["tags"].toObject()["pbx_user_id"].toString(), QString("4711"));
}

// Last, since it ends reporting for the process.
void tst_sentryreporter::closedReporterSendsNothing()
{
    zuv::sentryReporter& reporter = logger::instance()->reporter();
    reporter.close();
    reporter.close();
    QVERIFY(!reporter.isInitialised());
    QVERIFY(!reporter.sender());
    logger::instance()->error("m", "after close");
    QCoreApplication::processEvents();
    QVERIFY(m_platform.ingested().isEmpty());
    logger::instance()->flush();
}

QTEST_GUILESS_MAIN(tst_sentryreporter)
#include "tst_sentryreporter.moc"
