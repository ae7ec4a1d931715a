// The engine module as the program loads it: found beside the program or by
// the dynamic loader, refused with a reason when it does not load or has no
// entry, and the program's own module makes an endpoint that runs, on the
// program's one copy of the engine layer. Links no SIP library itself.
#include "sip/engine/endpoint.h"
#include "sip/engine/endpointmodule.h"
#include "sip/engine/engineerror.h"
#include "tests/sip/engineconfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zuv::engine;

class tst_endpointmodule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksBesideTheProgramThenByName()
    {
        // This test's own file stands for a module beside the program.
        const QString self = QCoreApplication::applicationFilePath();
        QCOMPARE(endpointModule::location(QFileInfo(self).fileName()), self);
        QCOMPARE(endpointModule::location(QStringLiteral("libzuvnosuchmodule.so")),
                 QStringLiteral("libzuvnosuchmodule.so"));
        // A folder in the name is dropped, the working directory's included.
        QCOMPARE(endpointModule::location(QStringLiteral("./sub/../libzuvnosuchmodule.so")),
                 QStringLiteral("libzuvnosuchmodule.so"));
    }

    void refusesABadModule_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not found") << "libzuvnosuchmodule.so" << "libzuvnosuchmodule.so not loaded: ";
        // A library that loads (the engine layer itself) but exports no entry.
        QTest::newRow("no entry") << "libzuvsipengine.so" << "libzuvsipengine.so has no zuvCreateEndpoint";
    }

    void refusesABadModule()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        const endpointFactory factory = endpointModule::factory(fileName);
        try {
            factory();
            QFAIL("an endpoint was made");
        } catch (const error& e) {
            QVERIFY2(e.reason().startsWith(reason), qPrintable(e.reason()));
            QCOMPARE(e.title(), QStringLiteral("Engine module"));
        }
        QVERIFY(!endpoint::instance());
    }

    void programModuleMakesAWorkingEndpoint()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        std::unique_ptr<endpoint> made = endpointModule::factory(endpointModule::programFile())();
        QVERIFY(made);
        // One engine layer in the process: the module's endpoint is the one the program's layer knows.
        QCOMPARE(endpoint::instance(), made.get());
        made->libInit(engineConfigIn(root.path(), QStringLiteral("Zuv test")));
        made->libStart();
        QVERIFY(made->transportCreate(transportType::udp, transportConfig{49152, 1000, {}}) >= 0);
        made->libDestroy();
        QVERIFY(QFileInfo(root.path() + QStringLiteral("/data")).isDir());
        made.reset();
        QVERIFY(!endpoint::instance());
    }
};

QTEST_GUILESS_MAIN(tst_endpointmodule)
#include "tst_endpointmodule.moc"
