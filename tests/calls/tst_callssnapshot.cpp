// The call list's merge of snapshots, without the network: a kept call takes
// its newer record in place and tells only what changed; new calls join at
// the end in the snapshot's order and gone ones leave; and a listed call
// makes the parts it does not always need only once they are used, its
// legs and parties included, whose late models show what the snapshots left.
#include "calls/call.h"
#include "calls/callcontact.h"
#include "calls/callscontext.h"
#include "calls/callssnapshot.h"
#include "calls/channel.h"
#include "calls/phonedevice.h"
#include "tests/calls/callrecords.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using callPointer = QSharedPointer<zuv::call>;
using records = QList<std::pair<QString, QJsonObject>>;

QJsonObject ringing(const QString& channel)
{
    return callWith(QJsonArray{leg(channel, zuv::ChannelStatus::Ring)});
}

QJsonObject talking(const QString& channel)
{
    return callWith(QJsonArray{leg(channel, zuv::ChannelStatus::Up)});
}

QStringList guids(const zuv::list& calls)
{
    QStringList result;
    for (int row = 0; row < calls.count(); ++row)
        result.append(calls.getAt(row).objectCast<zuv::call>()->callGuid());
    return result;
}

} // namespace

class tst_callssnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keptCallTakesRecordInPlace();
    void onlyChangesAreTold_data();
    void onlyChangesAreTold();
    void newCallsJoinInOrderGoneOnesLeave();
    void listedCallMakesPartsWhenUsed();
    void lateModelsShowTheRowsAndFollowInPlace();
    void talkTimeRunsOnThroughRecordsWithoutIt();

private:
    void merge(const records& calls);

    manualClock m_time;
    zuv::callsContext m_context{{}, {}};
    zuv::list& m_devices = *m_context.phoneDevices();
    zuv::list& m_calls = *m_context.calls();
    std::unique_ptr<zuv::callsSnapshot> m_snapshot;
};

void tst_callssnapshot::initTestCase()
{
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->parseFromJSON({{"id", "desk-1"}});
    m_devices.append(device);
    m_context.services().time = &m_time;
}

void tst_callssnapshot::init()
{
    m_snapshot = std::make_unique<zuv::callsSnapshot>(m_context, m_calls, nullptr, QStringLiteral("calls"));
}

void tst_callssnapshot::cleanup()
{
    m_snapshot.reset();
    m_calls.clear();
}

void tst_callssnapshot::merge(const records& calls)
{
    QJsonObject byGuid;
    for (const auto& [guid, record] : calls)
        byGuid.insert(guid, record);
    m_snapshot->merge({{"calls", byGuid}});
}

// The call, its leg and its party stay the same objects, in the same rows of
// their lists; no row comes or goes.
void tst_callssnapshot::keptCallTakesRecordInPlace()
{
    merge({{"g-1", ringing("ch-1")}, {"g-2", talking("ch-2")}});
    const callPointer kept = findCall(m_calls, "g-1");
    QVERIFY(kept);
    const QSharedPointer<zuv::listItem> keptLeg = kept->channels()->getAt(0);
    zuv::callContact* keptParty = kept->firstCallContact();
    QVERIFY(keptParty);
    QSignalSpy answered(kept.data(), &zuv::call::answered);
    std::vector<std::unique_ptr<QSignalSpy>> rowSpies;
    for (const QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&m_calls),
                                            static_cast<QAbstractItemModel*>(kept->channels()),
                                            static_cast<QAbstractItemModel*>(kept->callContacts())}) {
        rowSpies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsInserted));
        rowSpies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
        rowSpies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset));
    }

    QJsonObject answeredRecord = with(talking("ch-1"), "did", "0800");
    answeredRecord.insert("remote", QJsonArray{QJsonObject{{"name", "Ada L"}, {"number", "0701"}}});
    merge({{"g-1", answeredRecord}, {"g-2", talking("ch-2")}});

    QCOMPARE(guids(m_calls), QStringList({"g-1", "g-2"}));
    QCOMPARE(m_calls.getAt(0), kept);
    QCOMPARE(kept->did(), QStringLiteral("0800"));
    QCOMPARE(kept->channels()->getAt(0), keptLeg);
    QCOMPARE(kept->activeChannel(), keptLeg.data());
    QCOMPARE(answered.count(), 1);
    QCOMPARE(kept->firstCallContact(), keptParty);
    QCOMPARE(keptParty->name(), QStringLiteral("Ada L"));
    for (const auto& spy : rowSpies)
        QCOMPARE(spy->count(), 0);
}

void tst_callssnapshot::onlyChangesAreTold_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("callChanges");
    QTest::addColumn<int>("legChanges");
    QTest::addColumn<int>("partyChanges");

    const QJsonObject same = ringing("ch-1");
    QJsonObject renamed = same;
    renamed.insert("remote", QJsonArray{QJsonObject{{"name", "Bo"}, {"number", "0701"}}});
    QTest::newRow("the same record") << same << 0 << 0 << 0;
    QTest::newRow("a value of the call") << with(same, "did", "0800") << 1 << 0 << 0;
    QTest::newRow("a leg answered") << talking("ch-1") << 1 << 1 << 0;
    QTest::newRow("a party renamed") << renamed << 1 << 0 << 1;
}

// Each changed item tells its change once; an unchanged one, and its row
// in the call list, stay silent.
void tst_callssnapshot::onlyChangesAreTold()
{
    QFETCH(QJsonObject, record);
    merge({{"g-1", ringing("ch-1")}, {"g-2", talking("ch-2")}});
    const callPointer changing = findCall(m_calls, "g-1");
    const callPointer other = findCall(m_calls, "g-2");
    QSignalSpy callChanges(changing.data(), &zuv::listItem::dataChanged);
    QSignalSpy otherChanges(other.data(), &zuv::listItem::dataChanged);
    QSignalSpy legChanges(changing->channels()->getAt(0).data(), &zuv::listItem::dataChanged);
    QSignalSpy partyChanges(changing->firstCallContact(), &zuv::listItem::dataChanged);
    QSignalSpy rows(&m_calls, &QAbstractItemModel::dataChanged);

    merge({{"g-1", record}, {"g-2", talking("ch-2")}});

    QTEST(int(callChanges.count()), "callChanges");
    QTEST(int(legChanges.count()), "legChanges");
    QTEST(int(partyChanges.count()), "partyChanges");
    QCOMPARE(otherChanges.count(), 0);
    for (const QList<QVariant>& row : std::as_const(rows))
        QCOMPARE(row.at(0).toModelIndex().row(), 0);
    QCOMPARE(rows.isEmpty(), callChanges.isEmpty());
}

// New calls are appended in the snapshot's order behind the calls kept;
// a call the snapshot lacks goes.
void tst_callssnapshot::newCallsJoinInOrderGoneOnesLeave()
{
    merge({{"g-2", talking("ch-2")}, {"g-4", talking("ch-4")}});
    const callPointer kept = findCall(m_calls, "g-4");
    QSignalSpy removed(&m_calls, &QAbstractItemModel::rowsRemoved);

    merge({{"g-1", talking("ch-1")}, {"g-3", ringing("ch-3")}, {"g-4", talking("ch-4")}, {"g-5", talking("ch-5")}});

    QCOMPARE(guids(m_calls), QStringList({"g-4", "g-1", "g-3", "g-5"}));
    QCOMPARE(m_calls.getAt(0), kept);
    QCOMPARE(removed.count(), 1);
    for (int row = 0; row < m_calls.count(); ++row)
        QVERIFY(m_calls.getAt(row).objectCast<zuv::call>()->isAncestor());

    merge({});
    QCOMPARE(m_calls.count(), 0);
}

// A listed call makes its fetched lists and the view of its legs to answer
// at their first reading, from C++ or QML; its counter only once adopted.
void tst_callssnapshot::listedCallMakesPartsWhenUsed()
{
    auto copy = callPointer::create(&m_context);
    copy->parseFromJSON(ringing("ch-0"));
    QCOMPARE(m_time.armedTimers(), 0);

    merge({{"g-1", ringing("ch-1")}});
    const callPointer listed = findCall(m_calls, "g-1");
    QCOMPARE(m_time.armedTimers(), 1);
    const auto made = [&listed] {
        return listed->findChildren<QAbstractItemModel*>(Qt::FindDirectChildrenOnly).count();
    };
    QCOMPARE(made(), 0);
    QVERIFY(listed->isIncoming());
    merge({{"g-1", talking("ch-1")}});
    QCOMPARE(made(), 0);

    QCOMPARE(listed->ringChannels()->rowCount(), 0);
    QCOMPARE(listed->property("ringChannels").value<zuv::listProxy*>(), listed->ringChannels());
    QCOMPARE(made(), 2); // the view and the legs' model under it
    QCOMPARE(listed->property("channels").value<zuv::list*>(), listed->channels());
    merge({{"g-1", ringing("ch-1")}});
    QCOMPARE(listed->ringChannels()->rowCount(), 1);
    for (const char* name : {"callContacts", "history", "callTravel", "transcriptionMessages"}) {
        auto* first = listed->property(name).value<zuv::list*>();
        QVERIFY2(first, name);
        QCOMPARE(listed->property(name).value<zuv::list*>(), first);
    }
    QCOMPARE(made(), 6);
}

// Models made after snapshots changed the legs and parties in place show
// the same objects in the same rows, and from then on tell each change as
// rows, never as a reset.
void tst_callssnapshot::lateModelsShowTheRowsAndFollowInPlace()
{
    const QJsonArray twoParties{QJsonObject{{"name", "Ada"}, {"number", "0701"}},
                                QJsonObject{{"name", "Bo"}, {"number", "0702"}}};
    merge({{"g-1", with(callWith({leg("ch-a", zuv::ChannelStatus::Ring), leg("ch-b", zuv::ChannelStatus::Ring)}),
                        "remote", twoParties)}});
    const callPointer listed = findCall(m_calls, "g-1");
    const QJsonArray renamed{QJsonObject{{"name", "Ada L"}, {"number", "0701"}}};
    merge({{"g-1", with(callWith({leg("ch-a", zuv::ChannelStatus::Up), leg("ch-c", zuv::ChannelStatus::Ring)}),
                        "remote", renamed)}});
    QCOMPARE(listed->findChildren<QAbstractItemModel*>(Qt::FindDirectChildrenOnly).count(), 0);
    const QList<QSharedPointer<zuv::listItem>> legs = listed->legs().items();
    const QList<QSharedPointer<zuv::listItem>> parties = listed->parties().items();

    zuv::list* legRows = listed->channels();
    zuv::list* partyRows = listed->callContacts();
    QAbstractItemModelTester legsChecked(legRows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester partiesChecked(partyRows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QCOMPARE(legRows->items(), legs);
    QCOMPARE(legRows->qmlGetIdByIndex(0), QStringLiteral("ch-a"));
    QCOMPARE(legRows->qmlGetIdByIndex(1), QStringLiteral("ch-c"));
    QCOMPARE(listed->activeChannel(), legs.at(0).data());
    QCOMPARE(partyRows->items(), parties);
    QCOMPARE(partyRows->count(), 1);
    QCOMPARE(listed->firstCallContact(), parties.at(0).data());

    QSignalSpy legChanged(legRows, &QAbstractItemModel::dataChanged);
    QSignalSpy legsJoined(legRows, &QAbstractItemModel::rowsInserted);
    QSignalSpy legsLeft(legRows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy partyChanged(partyRows, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(legRows, &QAbstractItemModel::modelReset);
    QSignalSpy partyResets(partyRows, &QAbstractItemModel::modelReset);
    merge({{"g-1", with(callWith({leg("ch-a", zuv::ChannelStatus::Ring), leg("ch-d", zuv::ChannelStatus::Ring)}),
                        "remote", QJsonArray{QJsonObject{{"name", "Ada Lovelace"}, {"number", "0701"}}})}});

    QCOMPARE(legRows->getAt(0), legs.at(0));
    QCOMPARE(legRows->qmlGetIdByIndex(1), QStringLiteral("ch-d"));
    QCOMPARE(legChanged.count(), 1);
    QCOMPARE(legChanged.at(0).at(0).value<QModelIndex>().row(), 0);
    QCOMPARE(legsJoined.count(), 1);
    QCOMPARE(legsLeft.count(), 1);
    QCOMPARE(partyRows->getAt(0), parties.at(0));
    QCOMPARE(partyChanged.count(), 1);
    QCOMPARE(resets.count() + partyResets.count(), 0);
}

// A record pushed without the talk time (after a hold, a resume, a DTMF
// key, a recording started or stopped) keeps the time counted so far; one
// that carries it sets it.
void tst_callssnapshot::talkTimeRunsOnThroughRecordsWithoutIt()
{
    merge({{"g-1", talking("ch-1")}});
    const callPointer subject = findCall(m_calls, "g-1");
    QVERIFY(subject);
    m_time.advance(3000);
    QCOMPARE(subject->talktime(), 3);

    const QJsonObject held = with(talking("ch-1"), "hold", QJsonObject{{"duration", 0}});
    const QJsonObject recording = with(talking("ch-1"), "recording", QJsonObject{{"id", "rec-1"}, {"duration", 0}});
    int expected = 3;
    for (const QJsonObject& pushed : {held, talking("ch-1"), recording, talking("ch-1")}) {
        merge({{"g-1", pushed}});
        QCOMPARE(subject->talktime(), expected);
        m_time.advance(1000);
        QCOMPARE(subject->talktime(), ++expected);
    }

    merge({{"g-1", with(talking("ch-1"), "talktime", 42)}});
    QCOMPARE(subject->talktime(), 42);
}

QTEST_GUILESS_MAIN(tst_callssnapshot)
#include "tst_callssnapshot.moc"
