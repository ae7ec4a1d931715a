// The softphone's end at the registrar: the facade with the engine on
// liblinphone, registered at kamailio. Every orderly end (a quit, a
// termination signal) takes alice's contact out of kamailio's location
// table, and every start registers with the installation's one instance id.
#include "base/terminationsignals.h"
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace zuv;
using namespace peerFixture;

class tst_sipunregister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void orderlyEndRemovesTheContact_data();
    void orderlyEndRemovesTheContact();
    void everyStartUsesTheInstanceId();

private:
    // The facade started with its data below the test's folder and alice
    // registered through it; null (with a warning) when it got no further.
    std::unique_ptr<sip> registered(const QString& run, const QString& instanceId = QString())
    {
        auto config = engineConfigIn(m_root.filePath(run), QStringLiteral("Zuv/test"));
        config.instanceId = instanceId;
        auto facade = std::make_unique<sip>(handOver(std::make_unique<engine::linphoneEndpoint>()), config);
        facade->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        facade->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                              QStringLiteral("udp"), m_peers->proxy().port(sipTransport::udp));
        if (!QTest::qWaitFor([&facade] { return facade->registrationState() == SipRegistrationState::Registered; },
                             scaledMs(peerTimeoutMs))) {
            qWarning("alice did not register");
            return nullptr;
        }
        return facade;
    }

    // The Contact of the registrar's answer to a query of alice's
    // bindings: null when it has none.
    QString contactsOfAlice()
    {
        sippProcess query(QStringLiteral("register-query"));
        query.setService(alice);
        query.setCredentials(alice, alicePassword);
        if (!query.call(m_peers->proxy().address(sipTransport::udp)) || !query.waitForFinished()
            || !query.succeeded()) {
            qWarning("%s", qPrintable(query.report()));
            return QStringLiteral("<no answer>");
        }
        return query.received(QStringLiteral("REGISTER"), 200).header(QStringLiteral("Contact"));
    }

    // The last REGISTER of alice's engine (the queries carry no Contact).
    kamailioProcess::request lastRegister()
    {
        auto registers = registersOfAlice(*m_peers);
        while (!registers.isEmpty() && registers.last().contact == QLatin1String("<null>"))
            registers.removeLast();
        return registers.isEmpty() ? kamailioProcess::request{} : registers.last();
    }

    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
};

void tst_sipunregister::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_peers = startPeers();
    QVERIFY(m_peers);
}

void tst_sipunregister::orderlyEndRemovesTheContact_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("quit") << false;
    QTest::newRow("SIGTERM") << true;
}

// The program's end runs the event loop's end: the facade ends the engine
// on aboutToQuit, and the SIP thread is waited for as the facade goes.
void tst_sipunregister::orderlyEndRemovesTheContact()
{
    QFETCH(bool, bySignal);
    std::unique_ptr<sip> facade = registered(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(facade);
    QVERIFY(!contactsOfAlice().isNull());

    const terminationSignals termination;
    if (bySignal)
        QTimer::singleShot(0, this, [] { ::kill(::getpid(), SIGTERM); });
    else
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QTimer::singleShot(scaledMs(peerTimeoutMs), qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    facade.reset();

    const QString left = contactsOfAlice();
    QVERIFY2(left.isNull(), qPrintable(left));
    QCOMPARE(lastRegister().expires, QStringLiteral("0"));
}

// The registrar tells a new start from a second device by the instance id.
void tst_sipunregister::everyStartUsesTheInstanceId()
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString instance = QStringLiteral("+sip.instance=\"<urn:uuid:%1>\"").arg(id);
    for (const QString& run : {QStringLiteral("first"), QStringLiteral("second")}) {
        std::unique_ptr<sip> facade = registered(run, id);
        QVERIFY(facade);
        const QString contact = lastRegister().contact;
        QVERIFY2(contact.contains(instance), qPrintable(contact));
        QVERIFY2(contactsOfAlice().contains(id), qPrintable(run));
    }
}

QTEST_GUILESS_MAIN(tst_sipunregister)
#include "tst_sipunregister.moc"
