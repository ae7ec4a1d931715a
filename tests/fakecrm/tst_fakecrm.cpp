#include "tests/fakecrm/fakecrmprocess.h"

#include <QtTest>

class tst_fakecrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

private:
    fakeCrmProcess m_crm;
};

void tst_fakecrm::initTestCase()
{
    QVERIFY2(m_crm.start(), qPrintable(m_crm.errorString()));
}

QTEST_GUILESS_MAIN(tst_fakecrm)
#include "tst_fakecrm.moc"
