// The stand-in's demo call routing.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QTest>

// Launches the platform process with the company-size argument 200,100 before anything else runs,
// and reports the process's own error string if the start fails.
class tst_demorouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

private:
    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demorouting::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

QTEST_GUILESS_MAIN(tst_demorouting)
#include "tst_demorouting.moc"
