// The stand-in's demo voicemail, tickets and recordings.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QTest>

class tst_demovoicemail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

private:
    fakePlatformProcess m_platform;
};

void tst_demovoicemail::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

QTEST_GUILESS_MAIN(tst_demovoicemail)
#include "tst_demovoicemail.moc"
