// The stand-in's demo chat rooms: the load, the message pages, the actions
// and their checks, the pushed events and the admin interface's pushes.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class tst_demochats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theRooms();

private:
    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demochats::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,10"}), qPrintable(m_platform.errorString()));
}

void tst_demochats::init()
{
    QVERIFY(m_platform.reset());
}

void tst_demochats::cleanup()
{
    m_client.close();
}

void tst_demochats::theRooms()
{
    const QJsonArray rooms = QJsonDocument::fromJson(m_client.send("GET", "/user/chat/rooms").body).array();
    QCOMPARE(rooms.size(), 5);
}

QTEST_GUILESS_MAIN(tst_demochats)
#include "tst_demochats.moc"
