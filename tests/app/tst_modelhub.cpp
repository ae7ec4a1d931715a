// The model hub: its QML face, the selections, the views and the unread
// counters from the platform stand-in.
#include "app/models.h"
#include "messaging/messagingcontext.h"
#include "backend/restapimanager.h"
#include "tests/app/hubtestitem.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QMetaProperty>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QStringList idsOf(const zuv::listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}

QStringList firstIdsOf(const zuv::list& source, int count)
{
    QStringList ids;
    for (int row = 0; row < count && row < source.count(); ++row)
        ids.append(source.getAt(row)->id());
    return ids;
}

QString idOf(const zuv::listItem* item)
{
    return item ? item->id() : QString();
}

// Writes a selection as QML does, through the meta-object.
void qmlWrite(zuv::models& hub, const char* property, zuv::listItem* value)
{
    hub.setProperty(property, QVariant::fromValue(value));
}

zuv::listItem* qmlRead(const zuv::models& hub, const char* property)
{
    return hub.property(property).value<zuv::listItem*>();
}

QMetaMethod notifyOf(const zuv::models& hub, const char* property)
{
    const QMetaObject* meta = hub.metaObject();
    return meta->property(meta->indexOfProperty(property)).notifySignal();
}

} // namespace

class tst_modelhub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void qmlFace_data();
    void qmlFace();
    void unreadCounts_data();
    void unreadCounts();
    void qmlSelectionWrites_data();
    void qmlSelectionWrites();
    void nullOutgoingNumberSelectsNumberZero_data();
    void nullOutgoingNumberSelectsNumberZero();
    void selectedItemOutlivesItsList();
    void webchatAndLanguageSelections();
    void selectedCallFollowsCalls_data();
    void selectedCallFollowsCalls();
    void newRecordingsShowsTheFirstTen();
    void audioDeviceViews();
    void callViews();

private:
    // The list a selection is looked up in, by the hub's property name.
    static zuv::list* sourceList(zuv::models& hub, const QString& name);
    // Runs fetchUnreadCounts and waits until its reply is gone, so its
    // outcome has been delivered.
    bool fetchUnreadCounts(zuv::messagingContext& counters);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};

void tst_modelhub::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_modelhub::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
}

zuv::list* tst_modelhub::sourceList(zuv::models& hub, const QString& name)
{
    return hub.property(name.toLatin1()).value<zuv::list*>();
}

bool tst_modelhub::fetchUnreadCounts(zuv::messagingContext& counters)
{
    counters.fetchUnreadCounts();
    QNetworkReply* pending = nullptr;
    for (QNetworkReply* reply : m_rest->findChildren<QNetworkReply*>()) {
        if (!reply->isFinished())
            pending = reply;
    }
    if (!pending)
        return false;
    QSignalSpy gone(pending, &QObject::destroyed);
    return gone.wait(scaledMs(5000));
}

// Every property in the order of the tables, with its type, access, notify
// signal and, for lists and views, object name ("" for none).
void tst_modelhub::qmlFace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("objectName");

    struct row
    {
        const char* name;
        const char* type;
        const char* access; // "constant", "W" or "" (read and notify)
        const char* objectName;
    };
    const QList<row> rows{
        {"languages", "zuv::list*", "constant", "languagesListModel"},
        {"selectedLanguage", "zuv::listItem*", "", nullptr},
        {"audioDevices", "zuv::list*", "constant", "audioDevicesListModel"},
        {"inputAudioDevices", "zuv::listProxy*", "constant", ""},
        {"outputAudioDevices", "zuv::listProxy*", "constant", ""},
        {"ringAudioDevices", "zuv::listProxy*", "constant", ""},
        {"qtRingAudioDevices", "zuv::list*", "constant", "qtRingAudioDevicesListModel"},
        {"phoneDevices", "zuv::list*", "constant", "phoneDevicesListModel"},
        {"selectedPhoneDevice", "zuv::listItem*", "W", nullptr},
        {"outgoingNumbers", "zuv::list*", "constant", ""},
        {"selectedOutgoingNumber", "zuv::listItem*", "W", nullptr},
        {"previousSelectedOutgoingNumber", "zuv::listItem*", "W", nullptr},
        {"calls", "zuv::list*", "constant", "callsListModel"},
        {"outgoingCalls", "zuv::listProxy*", "constant", "outgoingCallsListModel"},
        {"callsWithCallTravel", "zuv::listProxy*", "constant", ""},
        {"selectedCall", "zuv::listItem*", "W", nullptr},
        {"draggingCall", "zuv::listItem*", "W", nullptr},
        {"queues", "zuv::list*", "constant", "queuesListModel"},
        {"visibleQueues", "zuv::listProxy*", "constant", ""},
        {"queuesCallers", "zuv::list*", "constant", "queuesCallersListModel"},
        {"queuesOwnCallers", "zuv::listProxy*", "constant", ""},
        {"allQueuesHistory", "zuv::list*", "constant", "allQueuesHistoryListModel"},
        {"allQueuesWebchatsHistory", "zuv::list*", "constant", ""},
        {"selectedQueue", "zuv::listItem*", "W", nullptr},
        {"webchatSessions", "zuv::list*", "constant", "webchatSessionsListModel"},
        {"reservedWebchatSessions", "zuv::listProxy*", "constant", ""},
        {"unreservedWebchatSessions", "zuv::listProxy*", "constant", ""},
        {"selectedWebchatSession", "zuv::listItem*", "W", nullptr},
        {"nextWaitingWebchatSession", "zuv::listItem*", "W", nullptr},
        {"unreadWebchatMessagesCount", "int", "W", nullptr},
        {"webchatSessionHistory", "zuv::list*", "constant", "webchatSessionHistoryListModel"},
        {"selectedWebchatSessionHistory", "zuv::listItem*", "W", nullptr},
        {"omnigroups", "zuv::list*", "constant", "omnigroupsListModel"},
        {"versions", "zuv::list*", "constant", "versionsListModel"},
        {"pendingCmdlActions", "zuv::list*", "constant", "pendingCmdlActionsListModel"},
        {"assistantMessages", "zuv::list*", "constant", "assistantMessagesListModel"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        QTest::newRow(r.name) << i << QByteArray(r.type) << QString(r.access)
                              << (r.objectName ? QString(r.objectName) : QString());
    }
    QTest::newRow("no more") << int(rows.size()) << QByteArray() << QString() << QString();
}

void tst_modelhub::qmlFace()
{
    QFETCH(int, index);
    QFETCH(QByteArray, type);
    QFETCH(QString, access);
    QFETCH(QString, objectName);

    zuv::models hub;
    const QMetaObject* meta = hub.metaObject();
    const int position = meta->propertyOffset() + index;
    if (type.isEmpty()) {
        QCOMPARE(meta->propertyCount(), position);
        return;
    }
    QVERIFY(position < meta->propertyCount());
    const QMetaProperty property = meta->property(position);
    QCOMPARE(property.name(), QTest::currentDataTag());
    QCOMPARE(property.typeName(), type);
    QCOMPARE(property.isConstant(), access == "constant");
    QCOMPARE(property.isWritable(), access == "W");
    const QByteArray notify = access == "constant" ? QByteArray() : property.name() + QByteArray("Changed()");
    QCOMPARE(property.notifySignal().methodSignature(), notify);
    if (!objectName.isNull()) {
        const QObject* model = property.read(&hub).value<QObject*>();
        QVERIFY(model);
        QCOMPARE(model->objectName(), objectName);
    }
}

// Counters start at 7.
void tst_modelhub::unreadCounts_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the route's own reply
    QTest::addColumn<int>("failure");
    QTest::addColumn<QList<int>>("counts"); // recordings, voicemails, chat, missed calls, tickets

    QTest::newRow("route reply") << QByteArray() << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("one counter") << QByteArray(R"({"recording": 3})") << 0 << QList<int>{3, 7, 7, 7, 0};
    QTest::newRow("tickets only") << QByteArray(R"({"ticket": {"common_vm": 2}})") << 0 << QList<int>{7, 7, 7, 7, 2};
    QTest::newRow("numeric text") << QByteArray(R"({"voicemail": "12", "callhistory": 0})") << 0
                                  << QList<int>{7, 12, 7, 0, 0};
    // An unreadable value reads as none, never as -1.
    QTest::newRow("text") << QByteArray(R"({"recording": "x"})") << 0 << QList<int>{0, 7, 7, 7, 0};
    QTest::newRow("null and fraction") << QByteArray(R"({"chatmessage": null, "callhistory": 2.5})") << 0
                                       << QList<int>{7, 7, 0, 0, 0};
    QTest::newRow("unreadable tickets") << QByteArray(R"({"ticket": {"common_vm": [1]}})") << 0
                                        << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("tickets without count") << QByteArray(R"({"ticket": {}})") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("tickets a number") << QByteArray(R"({"ticket": 5})") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("array") << QByteArray(R"([{"recording": 3}])") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("network error") << QByteArray() << 500 << QList<int>{7, 7, 7, 7, 7};
}

void tst_modelhub::unreadCounts()
{
    QFETCH(QByteArray, body);
    QFETCH(int, failure);
    QFETCH(QList<int>, counts);

    if (!body.isEmpty())
        QVERIFY(m_platform.setReply("GET", "/unread", {{"body", QString::fromUtf8(body)}, {"contentType", "application/json"}}));
    if (failure)
        QVERIFY(m_platform.setFailure("GET", "/unread", failure));
    zuv::featureServices shared;
    shared.rest = m_rest.get();
    zuv::messagingContext counters(shared, nullptr, nullptr, nullptr);
    counters.setUnreadRecordingsCount(7);
    counters.setUnreadVoicemailsCount(7);
    counters.setUnreadChatMessagesCount(7);
    counters.setUnreadMissedCallsCount(7);
    counters.setUnreadTicketsCommonCount(7);

    QVERIFY(fetchUnreadCounts(counters));
    const QList<int> seen{counters.unreadRecordingsCount(), counters.unreadVoicemailsCount(),
                          counters.unreadChatMessagesCount(), counters.unreadMissedCallsCount(),
                          counters.unreadTicketsCommonCount()};
    QCOMPARE(seen, counts);
    const QJsonArray requests = m_platform.requestsTo("GET", "/v1/unread");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(fakePlatformProcess::header(requests[0].toObject(), "Authorization"), "Bearer test-token");
}

// Every selection that QML writes, with the list it is looked up in; the
// live chat selections signal only on change.
void tst_modelhub::qmlSelectionWrites_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("onlyOnChange");

    QTest::newRow("selectedPhoneDevice") << "phoneDevices" << false;
    QTest::newRow("selectedOutgoingNumber") << "outgoingNumbers" << false;
    QTest::newRow("previousSelectedOutgoingNumber") << "outgoingNumbers" << false;
    QTest::newRow("selectedCall") << "calls" << false;
    QTest::newRow("draggingCall") << "calls" << false;
    QTest::newRow("selectedQueue") << "queues" << false;
    QTest::newRow("selectedWebchatSession") << "webchatSessions" << true;
    QTest::newRow("nextWaitingWebchatSession") << "webchatSessions" << false;
    QTest::newRow("selectedWebchatSessionHistory") << "webchatSessionHistory" << true;
}

void tst_modelhub::qmlSelectionWrites()
{
    QFETCH(QString, source);
    QFETCH(bool, onlyOnChange);
    const char* property = QTest::currentDataTag();

    zuv::models hub;
    const auto listed = plainItem::make("a");
    const auto twin = plainItem::make("a"); // same id, not in the list
    const auto stranger = plainItem::make("b");
    sourceList(hub, source)->append(listed);
    qmlWrite(hub, property, nullptr); // the calls select their first call by themselves
    QCOMPARE(qmlRead(hub, property), nullptr);
    QSignalSpy changed(&hub, notifyOf(hub, property));

    qmlWrite(hub, property, listed.data());
    QCOMPARE(qmlRead(hub, property), listed.data());
    QCOMPARE(changed.size(), 1);

    qmlWrite(hub, property, listed.data());
    QCOMPARE(changed.size(), 1);

    // Another object stands for the listed entry.
    qmlWrite(hub, property, twin.data());
    QCOMPARE(qmlRead(hub, property), listed.data());
    QCOMPARE(changed.size(), onlyOnChange ? 1 : 2);

    const int before = changed.size();
    qmlWrite(hub, property, stranger.data());
    QCOMPARE(qmlRead(hub, property), nullptr);
    QCOMPARE(changed.size(), before + 1);

    qmlWrite(hub, property, stranger.data());
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);

    qmlWrite(hub, property, nullptr);
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);
}

void tst_modelhub::nullOutgoingNumberSelectsNumberZero_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("listHasZero");
    QTest::addColumn<QString>("selected");

    for (const QByteArray& property : QByteArrayList{"selectedOutgoingNumber", "previousSelectedOutgoingNumber"}) {
        QTest::addRow("%s, number 0 listed", property.constData()) << property << true << "0";
        QTest::addRow("%s, none", property.constData()) << property << false << QString();
    }
}

void tst_modelhub::nullOutgoingNumberSelectsNumberZero()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, listHasZero);
    QFETCH(QString, selected);

    zuv::models hub;
    const auto number = plainItem::make("5");
    hub.outgoingNumbers()->append(number);
    if (listHasZero)
        hub.outgoingNumbers()->append(plainItem::make("0"));
    qmlWrite(hub, property, number.data());
    QSignalSpy changed(&hub, notifyOf(hub, property));

    qmlWrite(hub, property, nullptr);
    QCOMPARE(idOf(qmlRead(hub, property)), selected);
    QCOMPARE(changed.size(), 1);
}

void tst_modelhub::selectedItemOutlivesItsList()
{
    zuv::messagingContext hub({}, nullptr, nullptr, nullptr);
    auto voicemail = plainItem::make("v1");
    hub.voicemails()->append(voicemail);
    hub.writeSelectedVoicemail(voicemail.data());
    const QPointer<plainItem> guard(voicemail.data());
    voicemail.reset();

    QVERIFY(hub.voicemails()->remove(QStringLiteral("v1")));
    QVERIFY(guard);
    QCOMPARE(hub.selectedVoicemail()->id(), "v1");

    hub.writeSelectedVoicemail(nullptr);
    QVERIFY(!guard);
}

void tst_modelhub::webchatAndLanguageSelections()
{
    zuv::models hub;
    const auto session = plainItem::make("s1");
    const auto other = plainItem::make("s2");
    hub.webchatSessions()->append(session);
    hub.webchatSessions()->append(other);
    QSignalSpy sessionChanged(&hub, &zuv::models::selectedWebchatSessionChanged);

    hub.setSelectedWebchatSession(hub.webchatSessions()->getById("s1"));
    QCOMPARE(hub.selectedWebchatSession(), session.data());
    hub.qmlUnselectWebchatSession(nullptr);
    hub.qmlUnselectWebchatSession(other.data());
    QCOMPARE(hub.selectedWebchatSession(), session.data());
    // A stand-in object with the selected session's id unselects it.
    hub.qmlUnselectWebchatSession(plainItem::make("s1").data());
    QCOMPARE(hub.selectedWebchatSession(), nullptr);
    hub.setSelectedWebchatSession(hub.webchatSessions()->getById("unknown"));
    QCOMPARE(sessionChanged.size(), 2);

    hub.setSelectedWebchatSession(other);
    hub.unselectWebchatSession(session);
    QCOMPARE(hub.selectedWebchatSession(), other.data());
    hub.unselectWebchatSession(other);
    QCOMPARE(hub.selectedWebchatSession(), nullptr);

    // Ended live chats are taken from the list the view shows.
    zuv::list queueHistory;
    const auto ended = plainItem::make("h1");
    queueHistory.append(ended);
    hub.qmlSetSelectedWebchatSessionHistory(ended.data(), nullptr);
    QCOMPARE(hub.selectedWebchatSessionHistory(), nullptr);
    hub.qmlSetSelectedWebchatSessionHistory(plainItem::make("h1").data(), &queueHistory);
    QCOMPARE(hub.selectedWebchatSessionHistory(), ended.data());

    const auto english = plainItem::make("en");
    hub.languages()->append(english);
    QSignalSpy languageChanged(&hub, &zuv::models::selectedLanguageChanged);
    hub.selectLanguage("en");
    hub.selectLanguage("en");
    QCOMPARE(hub.selectedLanguage(), english.data());
    hub.selectLanguage("xx");
    QCOMPARE(hub.selectedLanguage(), nullptr);
    QCOMPARE(languageChanged.size(), 2);
}

// Calls are "id:direction"; the selection before the change is set by the
// calls manager's setter.
void tst_modelhub::selectedCallFollowsCalls_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("outgoing call appended takes over") << QStringList{"a:IN"} << "a" << "b:OUT" << "" << "b";
    QTest::newRow("incoming call appended") << QStringList{"a:IN"} << "a" << "b:IN" << "" << "a";
    QTest::newRow("direction is case-sensitive") << QStringList{"a:IN"} << "a" << "b:out" << "" << "a";
    QTest::newRow("first call selected") << QStringList{} << "" << "a:IN" << "" << "a";
    QTest::newRow("none selected") << QStringList{"a:IN"} << "" << "b:IN" << "" << "a";
    QTest::newRow("selected call leaves") << QStringList{"a:IN", "b:IN", "c:OUT"} << "b" << "" << "b" << "a";
    QTest::newRow("other call leaves") << QStringList{"a:IN", "b:IN"} << "b" << "" << "a" << "b";
    QTest::newRow("last outgoing call stays last") << QStringList{"a:IN", "b:IN", "c:OUT"} << "a" << "" << "b" << "c";
    QTest::newRow("last call leaves") << QStringList{"a:OUT"} << "a" << "" << "a" << "";
}

void tst_modelhub::selectedCallFollowsCalls()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, selected);
    QFETCH(QString, appended);
    QFETCH(QString, removed);
    QFETCH(QString, expected);

    const auto makeCall = [](const QString& idAndDirection) {
        const QStringList parts = idAndDirection.split(':');
        return callItem::make(parts[0], parts[1]);
    };
    zuv::models hub;
    QList<QSharedPointer<zuv::listItem>> batch;
    for (const QString& call : calls)
        batch.append(makeCall(call));
    hub.calls()->insert(0, batch);
    hub.setSelectedCall(hub.calls()->getById(selected));
    QSignalSpy changed(&hub, &zuv::models::selectedCallChanged);

    if (!appended.isEmpty())
        hub.calls()->append(makeCall(appended));
    if (!removed.isEmpty())
        QVERIFY(hub.calls()->remove(removed));
    QCOMPARE(idOf(hub.selectedCall()), expected);
    QCOMPARE(changed.size(), expected == selected ? 0 : 1);
}

void tst_modelhub::newRecordingsShowsTheFirstTen()
{
    zuv::messagingContext hub({}, nullptr, nullptr, nullptr);
    zuv::list& recordings = *hub.recordings();
    const zuv::listProxy& fresh = *hub.newRecordings();
    for (int i = 0; i < 15; ++i)
        recordings.append(plainItem::make(QString::number(i)));
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    // New recordings arrive at the top and push the others down.
    recordings.insert(0, {plainItem::make("n1"), plainItem::make("n2")});
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    recordings.removeRange(0, 3);
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    recordings.removeRange(4, 20);
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));
    QCOMPARE(fresh.count(), 4);
}

void tst_modelhub::audioDeviceViews()
{
    zuv::models hub;
    const auto silent = deviceItem::make("none", false, false);
    const auto both = deviceItem::make("both", true, true);
    hub.audioDevices()->insert(0, {deviceItem::make("mic", true, false), deviceItem::make("speaker", false, true), both,
                                   silent});
    QCOMPARE(idsOf(*hub.inputAudioDevices()), (QStringList{"mic", "both"}));
    QCOMPARE(idsOf(*hub.outputAudioDevices()), (QStringList{"speaker", "both"}));
    QCOMPARE(idsOf(*hub.ringAudioDevices()), (QStringList{"speaker", "both"}));

    // A device that changes is placed again.
    silent->setIsOutput(true);
    both->setIsOutput(false);
    QCOMPARE(idsOf(*hub.outputAudioDevices()), (QStringList{"speaker", "none"}));
    QCOMPARE(idsOf(*hub.ringAudioDevices()), (QStringList{"speaker", "none"}));
}

void tst_modelhub::callViews()
{
    zuv::models hub;
    hub.calls()->insert(0, {callItem::make("out", "OUT", 2), callItem::make("lower", "out"),
                            callItem::make("in", "IN", 1), plainItem::make("plain")});
    QCOMPARE(idsOf(*hub.outgoingCalls()), QStringList{"out"});
    QCOMPARE(idsOf(*hub.callsWithCallTravel()), (QStringList{"out", "in"}));
}

QTEST_GUILESS_MAIN(tst_modelhub)
#include "tst_modelhub.moc"
