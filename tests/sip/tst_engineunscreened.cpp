// The engine module in a program that links the TLS helpers (bctoolbox)
// itself: their read calls come before the engine's in the symbol search
// order, so the SIP library would read past the screen. The engine refuses
// to start and says why.
#include "sip/engine/endpoint.h"
#include "sip/engine/endpointmodule.h"
#include "sip/engine/engineerror.h"
#include "tests/sip/engineconfig.h"

#include <QTemporaryDir>
#include <QTest>

#include <bctoolbox/port.h>

using namespace zuv::engine;

class tst_engineunscreened : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesToStartUnscreened()
    {
        // The helpers are this program's own: a call of one keeps them linked.
        QCOMPARE(bctbx_recv(-1, nullptr, 0, 0), ssize_t(-1));
        QTemporaryDir root;
        QVERIFY(root.isValid());
        std::unique_ptr<endpoint> made = endpointModule::factory(endpointModule::programFile())();
        QVERIFY(made);
        try {
            made->libInit(engineConfigIn(root.path(), QStringLiteral("Zuv test")));
            QFAIL("the engine started with the library's reads unscreened");
        } catch (const error& e) {
            QVERIFY2(e.reason().contains(QStringLiteral("SIP screen")), qPrintable(e.reason()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_engineunscreened)
#include "tst_engineunscreened.moc"
