// The call-flow switches against the platform stand-in, whose pushes arrive
// over the real event channel, on a manual clock: the requests with their
// bodies, the permissions and states as read, switch events applied once
// (also after a second start), the sounds and their selections, downloads
// locked and written whole or not at all, and the multipart upload read back
// by the stand-in byte for byte.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "routing/callflowcontrol.h"
#include "routing/cfc.h"
#include "routing/cfcsound.h"
#include "routing/soundupload.h"
#include "tests/calls/platformsession.h"
#include "tests/routing/testroutingcontext.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

using cfcPtr = QSharedPointer<zuv::cfc>;
using soundPtr = QSharedPointer<zuv::cfcSound>;

// The expression is evaluated again and again while the event loop turns, so it must have no side
// effects. On timeout the macro returns from the enclosing function without a value, which is why
// the helpers that return something use QTest::qWaitFor() instead.
#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

const QJsonObject allowed{{"open", true}, {"close", true}, {"update", true}, {"update_inactive", true}};

// Every key is present in each record: a sound id left out goes out as empty text, because a
// QJsonValue made from a null QString is still a string. The state is taken as a QJsonValue so
// that a test can send any JSON type.
QJsonObject switchRecord(const QString& id, const QJsonValue& state, const QString& soundOn = {},
                         const QString& soundOff = {})
{
    return {{"id", id},
            {"name", "Switch " + id},
            {"description", "Front desk"},
            {"pbx_destination_id_on", "d1"},
            {"pbx_destination_id_off", "d2"},
            {"pbx_soundfile_id_on", soundOn},
            {"pbx_soundfile_id_off", soundOff},
            {"number", "100"},
            {"state", state},
            {"permissions", allowed}};
}

// The added and updated times lie a day apart, so a check of added() cannot pass on the wrong key.
QJsonObject soundRecord(const QString& id)
{
    return {{"id", id},
            {"name", "Sound " + id},
            {"description", "About " + id},
            {"added", "2026-01-02T08:00:00Z"},
            {"updated", "2026-01-03T08:00:00Z"}};
}

// The manager on a context of its own, its clock standing still.
struct cfcRig
{
    // The services are filled in before the first made() call. The session is only borrowed: its
    // REST manager and event channel are passed as raw pointers and must outlive the rig.
    explicit cfcRig(platformSession& session)
    {
        context.services.rest = session.rest.get();
        context.services.time = &clock;
        context.services.cacheDir = cache.filePath("cache");
        // Attached before the manager exists, so that it watches each change the manager makes to
        // the list. In QtTest mode an inconsistent model signal is reported as a failure of the
        // running test.
        tester = std::make_unique<QAbstractItemModelTester>(context.made().cfc(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        manager = std::make_unique<zuv::callFlowControl>(context.made(), session.events.get());
    }

    int rows() const { return context.made().cfc()->count(); }
    cfcPtr at(int row) const { return context.made().cfc()->getAt(row).objectCast<zuv::cfc>(); }
    // An id that is not in the list gives a null pointer, and the tests wait on exactly that to
    // see switches come and go.
    cfcPtr byId(const QString& id) const { return context.made().cfc()->getById(id).objectCast<zuv::cfc>(); }
    // The row must exist: callers use the result unchecked, so they first wait until the sounds
    // are in.
    static soundPtr sound(const zuv::cfc& item, int row)
    {
        return item.sounds()->getAt(row).objectCast<zuv::cfcSound>();
    }

    // Members are destroyed in reverse order, so the manager and the tester go before the context,
    // the cache folder and the clock they work on. Keep that order when adding members.
    manualClock clock;
    // The services get the subfolder "cache" of this folder. Recordings that the tests write lie
    // beside it, so a listing of the cache folder shows only what downloads put there.
    QTemporaryDir cache;
    testRoutingContext context;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<zuv::callFlowControl> manager;
};

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also shows that
// the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed when the function returns, so its bytes can
// then be read through another handle.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file of that size without its bytes on disk.
bool sparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    // WriteOnly truncates first, so a second call on the same path sets the new size whatever the
    // old one was; the size limit test relies on this to go from one byte over the limit down to
    // the limit.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// One JSON value from its text ("true", "\"1\"", "null").
QJsonValue jsonValue(const QByteArray& text)
{
    // The brackets are there because a JSON document needs an array or object at its top: the text
    // 1 is parsed as [1] and element 0 is the number 1.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

} // namespace

class tst_cfc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void permissions_data();
    void permissions();
    void stateAndAbsentKeys_data();
    void stateAndAbsentKeys();
    void requests_data();
    void requests();
    void listReplyThatIsNoArray();
    void soundsAndSelections();
    void eventsAppliedOnce();
    void downloads();
    void downloadRefusedForUnsafeId();
    void uploadAddsTheSound();
    void uploadFailures_data();
    void uploadFailures();
    void sizeLimitBeforeReading();
    void standInSwitches();
    void multipartReadBack_data();
    void multipartReadBack();

private:
    // The stand-in's own switch routes in place of the canned answers.
    bool useStandInRoutes();
    // Starts the list on the stand-in's demo switches and waits until the
    // first one has its sounds.
    cfcPtr loadDemo();
    // Starts the list and waits until both switches and the sounds are in.
    bool load();
    // Pushes the event and returns once the manager has handled it.
    bool push(const QString& name, const QJsonObject& payload);
    // Requests are recorded with the version prefix, while replies are set without it. Adding it
    // here lets a test use the same path for both.
    QJsonArray requestsTo(const QString& method, const QString& path)
    {
        return m_session.platform.requestsTo(method, "/v1" + path);
    }

    // Declared before the rig so that it is destroyed after it, since the rig holds pointers into
    // the session.
    platformSession m_session;
    std::unique_ptr<cfcRig> m_rig;
};

void tst_cfc::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_cfc::init()
{
    auto& platform = m_session.platform;
    QVERIFY(platform.clearFailures());
    QVERIFY(platform.clearRequests());
    // Switch 7 is on and has s1 and s2 selected, with s3 left free to be chosen; switch 8 is off
    // and has no sounds. This gives the tests both directions of switching and both kinds of
    // switch.
    QVERIFY(platform.setReply("GET", "/company/cfc",
                              {{"json", QJsonArray{switchRecord("7", 1, "s1", "s2"), switchRecord("8", 0)}}}));
    QVERIFY(platform.setReply("GET", "/cfc/7/sound",
                              {{"json", QJsonArray{soundRecord("s1"), soundRecord("s2"), soundRecord("s3")}}}));
    QVERIFY(platform.setReply("PATCH", "/cfc/7", {{"json", QJsonObject()}}));
    QVERIFY(platform.setReply("PATCH", "/cfc/8", {{"json", QJsonObject()}}));
    // Each sound's audio names its own id, so a file fetched for the wrong sound would show in the
    // bytes.
    for (const QString& id : {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")})
        QVERIFY(platform.setReply("GET", "/cfc/7/sound/" + id + "/file/wav", {{"body", "RIFF audio of " + id}, {"contentType", "audio/wav"}}));
    // The id is a number here, while the sound is expected to carry it as the text "77".
    QVERIFY(platform.setReply("POST", "/cfc/7/sound", {{"json", QJsonObject{{"id", 77}}}}));
    m_rig = std::make_unique<cfcRig>(m_session);
}

void tst_cfc::cleanup()
{
    // This runs after a failed test too, so no manager stays connected to the shared event channel
    // during the next row.
    m_rig.reset();
}

// Two rounds of requests are awaited: the list first, then the sounds of switch 7. The condition
// looks only at the present contents, so a caller that loads a second time must empty the list
// first or the wait ends at once.
bool tst_cfc::load()
{
    m_rig->manager->init();
    return QTest::qWaitFor(
        [this] {
            // Looked up afresh on each try, since it is null until the list reply has been
            // handled.
            const cfcPtr first = m_rig->byId("7");
            return m_rig->rows() == 2 && first && first->sounds()->count() == 3;
        },
        scaledMs(platformSession::waitMs));
}

bool tst_cfc::push(const QString& name, const QJsonObject& payload)
{
    // A name that is not in this map gives a null signal, so the spy hears nothing and the
    // function returns false.
    const QMap<QString, void (zuv::websocket::*)(const QJsonObject&)> signalOf{
        {"CallFlowControlCreate", &zuv::websocket::callFlowControlCreateEvent},
        {"CallFlowControlUpdate", &zuv::websocket::callFlowControlUpdateEvent},
        {"CallFlowControlDelete", &zuv::websocket::callFlowControlRemoveEvent}};
    // Connected after the manager: it has handled the event when this hears it.
    QSignalSpy heard(m_session.events.get(), signalOf.value(name));
    // The spy is already listening when the event goes out, so it cannot be missed. A result of
    // zero from pushEvent() returns false without waiting for the timeout.
    return m_session.platform.pushEvent(name, payload) > 0
           && QTest::qWaitFor([&] { return !heard.isEmpty(); }, scaledMs(platformSession::waitMs));
}

// The rule behind the rows: a boolean counts as it is, a number grants unless it is zero, so -2
// grants, and text grants only when it reads as such a number. "yes", empty text, null and objects
// grant nothing.
void tst_cfc::permissions_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("granted");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("number 1") << QByteArray("1") << true;
    QTest::newRow("number 0") << QByteArray("0") << false;
    QTest::newRow("negative number") << QByteArray("-2") << true;
    QTest::newRow("text 1") << QByteArray("\"1\"") << true;
    QTest::newRow("text 0") << QByteArray("\"0\"") << false;
    QTest::newRow("text yes") << QByteArray("\"yes\"") << false;
    QTest::newRow("empty text") << QByteArray("\"\"") << false;
    QTest::newRow("object") << QByteArray("{\"a\": 1}") << false;
}

// Each of the four flags reads the value the same way.
void tst_cfc::permissions()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, granted);
    const QJsonValue flag = jsonValue(value);
    zuv::cfc item;
    QVERIFY(item.parseFromJSON(
        {{"id", "1"}, {"permissions", QJsonObject{{"open", flag}, {"close", flag}, {"update", flag}, {"update_inactive", flag}}}}));
    QCOMPARE(item.permissionOpen(), granted);
    QCOMPARE(item.permissionClose(), granted);
    QCOMPARE(item.permissionUpdate(), granted);
    QCOMPARE(item.permissionUpdateInactive(), granted);
}

// On and off are not opposites: a state of -1, which null and unreadable text give, is neither. A
// missing key differs from null, as it leaves the initial 0 and so counts as off.
void tst_cfc::stateAndAbsentKeys_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("isOn");
    QTest::addColumn<bool>("isOff");
    QTest::newRow("missing") << QByteArray() << 0 << false << true;
    QTest::newRow("off") << QByteArray("0") << 0 << false << true;
    QTest::newRow("on") << QByteArray("1") << 1 << true << false;
    QTest::newRow("text 3") << QByteArray("\"3\"") << 3 << true << false;
    QTest::newRow("unreadable text") << QByteArray("\"on\"") << -1 << false << false;
    QTest::newRow("null") << QByteArray("null") << -1 << false << false;
}

// A second record without a key leaves what the first one set.
void tst_cfc::stateAndAbsentKeys()
{
    QFETCH(QByteArray, state);
    QFETCH(int, expected);
    QFETCH(bool, isOn);
    QFETCH(bool, isOff);
    zuv::cfc item;
    QJsonObject record{{"id", "1"}, {"name", "Lunch"}, {"permissions", QJsonObject{{"open", true}}}};
    // Only the "missing" row has a null byte array and so gets no key. The "null" row holds the
    // four letters of the word and inserts a real JSON null.
    if (!state.isNull())
        record.insert("state", jsonValue(state));
    item.parseFromJSON(record);
    QCOMPARE(item.state(), expected);
    QCOMPARE(item.isOn(), isOn);
    QCOMPARE(item.isOff(), isOff);

    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    // This record has no id, name or state and an empty permissions object, so both levels are
    // checked for absent keys. The signal still comes exactly once, although no value changes.
    item.parseFromJSON({{"permissions", QJsonObject()}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item.id(), "1");
    QCOMPARE(item.name(), "Lunch");
    QCOMPARE(item.state(), expected);
    QVERIFY(item.permissionOpen());
    QVERIFY(!item.permissionClose());
}

void tst_cfc::requests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    // Null: the body is checked elsewhere.
    QTest::addColumn<QString>("body");
    QTest::newRow("list") << "load" << "GET" << "/company/cfc" << "";
    QTest::newRow("sounds of a switch") << "load" << "GET" << "/cfc/7/sound" << "";
    QTest::newRow("switched on") << "on" << "PATCH" << "/cfc/8" << "state=1";
    QTest::newRow("switched off") << "off" << "PATCH" << "/cfc/7" << "state=0";
    // patchState() sends only 1 or 0, so a state of -1 goes out as state=0.
    QTest::newRow("unreadable state switched") << "unreadable" << "PATCH" << "/cfc/7" << "state=0";
    QTest::newRow("both sounds") << "both sounds" << "PATCH" << "/cfc/7" << "pbx_soundfile_id_on=s3&pbx_soundfile_id_off=s1";
    // A sound selection that is null is left out of the body, not sent as an empty value: with the
    // active one cleared, only s2, still selected from loading, remains.
    QTest::newRow("inactive sound only") << "inactive sound" << "PATCH" << "/cfc/7" << "pbx_soundfile_id_off=s2";
    // With both selections cleared the PATCH is still sent, with an empty body.
    QTest::newRow("no sound") << "no sound" << "PATCH" << "/cfc/7" << "";
    QTest::newRow("download") << "download" << "GET" << "/cfc/7/sound/s1/file/wav" << "";
    QTest::newRow("upload") << "upload" << "POST" << "/cfc/7/sound" << QString();
}

void tst_cfc::requests()
{
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QVERIFY(load());
    const cfcPtr on = m_rig->byId("7");
    const cfcPtr off = m_rig->byId("8");
    // The "load" rows check the very requests that load() caused, so their record is kept. For the
    // other rows it is cleared, so that a count of 1 can only come from the action.
    if (action != "load")
        QVERIFY(m_session.platform.clearRequests());
    const QString recorded = m_rig->cache.filePath("record.wav");
    QVERIFY(writeFile(recorded, "RIFF"));
    // The actions capture local variables by reference, which holds because the chosen one runs
    // inside this function.
    const std::map<QString, std::function<void()>> actions{
        {"load", [] {}},
        {"on", [&] { off->setState(1); off->patchState(); }},
        {"off", [&] { on->setState(0); on->patchState(); }},
        {"unreadable", [&] { on->setState(-1); on->patchState(); }},
        {"both sounds",
         [&] {
             // Rows 2 and 0 hold s3 and s1, the reverse of what loading selected, so both values
             // in the body must come from these calls.
             on->setSelectedSoundActive(cfcRig::sound(*on, 2).data());
             on->setSelectedSoundInactive(cfcRig::sound(*on, 0).data());
             on->patchSounds();
         }},
        {"inactive sound", [&] { on->setSelectedSoundActive(nullptr); on->patchSounds(); }},
        {"no sound",
         [&] {
             on->setSelectedSoundActive(nullptr);
             on->setSelectedSoundInactive(nullptr);
             on->patchSounds();
         }},
        {"download", [&] { cfcRig::sound(*on, 0)->download(); }},
        {"upload", [&] { on->uploadRecording("Morning", "", recorded); }}};
    actions.at(action)();
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(method, path).count(), 1, scaledMs(platformSession::waitMs));
    const QJsonObject request = requestsTo(method, path).at(0).toObject();
    // Only a null text skips the check; the empty text of the GET rows demands an empty body.
    if (!body.isNull())
        QCOMPARE(request["body"].toString(), body);
    QCOMPARE(fakePlatformProcess::header(request, "Authorization"), QString("Bearer ") + fakePlatformProcess::defaultToken);
}

// Anything but an array empties the list.
void tst_cfc::listReplyThatIsNoArray()
{
    // The list is filled first, so that the later wait for no rows cannot succeed on a list that
    // was empty from the start.
    QVERIFY(load());
    QVERIFY(m_session.platform.setReply("GET", "/company/cfc", {{"json", QJsonObject{{"id", "7"}}}}));
    m_rig->manager->init();
    WAIT_FOR(m_rig->rows() == 0);
}

void tst_cfc::soundsAndSelections()
{
    auto& platform = m_session.platform;
    QVERIFY(platform.setReply("GET", "/company/cfc",
                              {{"json", QJsonArray{switchRecord("7", 1, "s1", "gone"), switchRecord("8", 0)}}}));
    QVERIFY(load());
    const cfcPtr item = m_rig->byId("7");
    // Pointers are compared, not ids: the selection must be the very object that the switch's
    // sound list holds.
    QCOMPARE(item->selectedSoundActiveItem(), cfcRig::sound(*item, 0).data());
    // A sound id that the switch does not have selects nothing.
    QCOMPARE(item->selectedSoundInactiveItem(), nullptr);
    const soundPtr first = cfcRig::sound(*item, 0);
    QCOMPARE(first->name(), "Sound s1");
    QCOMPARE(first->displayText(), "Sound s1");
    QCOMPARE(first->description(), "About s1");
    QCOMPARE(first->added(), QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC));
    // The sound carries its switch's id, which is part of the path its audio is fetched from.
    QCOMPARE(first->switchId(), "7");
    // The switch without sound ids asked for none.
    QCOMPARE(m_rig->byId("8")->sounds()->count(), 0);
    QCOMPARE(requestsTo("GET", "/cfc/8/sound").count(), 0);

    // A selection holds the list's own sound, found by the given one's id.
    zuv::cfcSound lookalike;
    // This sound is on the stack and in no list. Were the switch to keep the given pointer, the
    // comparison with row 2 would fail.
    lookalike.setId("s3");
    item->setSelectedSoundInactive(&lookalike);
    QCOMPARE(item->selectedSoundInactiveItem(), cfcRig::sound(*item, 2).data());
    // An unknown id clears the earlier selection of s1 and does not leave it standing.
    lookalike.setId("unknown");
    item->setSelectedSoundActive(&lookalike);
    QCOMPARE(item->selectedSoundActiveItem(), nullptr);

    // Without sound ids the old sounds are no destinations any more.
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);
    QVERIFY(push("CallFlowControlUpdate", switchRecord("7", 1)));
    QCOMPARE(item->sounds()->count(), 0);
    QCOMPARE(item->selectedSoundActiveItem(), nullptr);
    QCOMPARE(item->selectedSoundInactiveItem(), nullptr);
    // Emptying the sounds and dropping both selections is announced by one signal, not by one for
    // each step.
    QCOMPARE(changed.count(), 1);
}

// Another session's changes, after a second start as after a second sign-in:
// each event changes the list once, and never adds a twin.
void tst_cfc::eventsAppliedOnce()
{
    QVERIFY(load());
    // Without this the second load() would find its condition already met and return before the
    // new replies came in.
    m_rig->context.made().cfc()->clear();
    QVERIFY(load());
    const cfcPtr item = m_rig->byId("8");
    // The count shows whether the second init() connected the manager to the events again: a
    // doubled connection would give two signals for one push.
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);

    QJsonObject renamed = switchRecord("8", 1);
    renamed.insert("name", "Night");
    renamed.insert("permissions", QJsonObject{{"open", false}, {"close", false}});
    QVERIFY(push("CallFlowControlUpdate", renamed));
    QCOMPARE(changed.count(), 1);
    // A known switch is updated in place, so a pointer taken earlier still shows the current
    // values.
    QCOMPARE(m_rig->byId("8"), item);
    QCOMPARE(item->name(), "Night");
    QVERIFY(item->isOn());
    // Only a new list brings permissions.
    QVERIFY(item->permissionOpen());
    QVERIFY(item->permissionClose());

    // A create event for an id already listed acts as an update: there are still two rows, and the
    // signal count goes from 1 to 2.
    QJsonObject created = switchRecord("8", 0);
    created.insert("name", "Twin");
    QVERIFY(push("CallFlowControlCreate", created));
    QCOMPARE(m_rig->rows(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(item->name(), "Twin");

    QVERIFY(push("CallFlowControlCreate", switchRecord("9", 0)));
    // An update for an unknown id adds the switch. The two rows become four, with the new ones at
    // the end in the order of their events.
    QVERIFY(push("CallFlowControlUpdate", switchRecord("10", 1)));
    QCOMPARE(m_rig->rows(), 4);
    QCOMPARE(m_rig->at(2)->id(), "9");
    QCOMPARE(m_rig->at(3)->id(), "10");
    // A switch that an event brings in new takes its permissions from that event; only for a
    // switch already listed are they ignored.
    QVERIFY(m_rig->at(3)->permissionOpen());

    // Without an id nothing is removed, even though the name matches a listed switch.
    QVERIFY(push("CallFlowControlDelete", QJsonObject{{"name", "Switch 9"}}));
    QCOMPARE(m_rig->rows(), 4);
    // The numeric id 9 finds the switch whose id is held as the text "9".
    QVERIFY(push("CallFlowControlDelete", QJsonObject{{"id", 9}}));
    QCOMPARE(m_rig->rows(), 3);
    QVERIFY(!m_rig->byId("9"));
}

// One download at a time, written whole into the cache; a refused reply
// or a file that cannot be written tells the view and unlocks.
void tst_cfc::downloads()
{
    QVERIFY(load());
    const cfcPtr item = m_rig->byId("7");
    const soundPtr sound = cfcRig::sound(*item, 0);
    QSignalSpy finished(sound.data(), &zuv::cfcSound::downloadFinished);
    QSignalSpy failed(sound.data(), &zuv::cfcSound::downloadFailed);
    sound->download();
    QVERIFY(sound->locked());
    sound->download();
    WAIT_FOR(!finished.isEmpty());
    QVERIFY(!sound->locked());
    // The file name is "cfcSound", the sound's id and ".wav", so the id s1 gives cfcSounds1.wav.
    const QString path = m_rig->context.services.cacheDir + "/cfcSounds1.wav";
    QCOMPARE(finished.at(0).at(0).toString(), path);
    QCOMPARE(contents(path), QByteArray("RIFF audio of s1"));
    QCOMPARE(requestsTo("GET", "/cfc/7/sound/s1/file/wav").count(), 1);

    QVERIFY(m_session.platform.setFailure("GET", "/cfc/7/sound/s1/file/wav", 404, 0, 1));
    sound->download();
    WAIT_FOR(!failed.isEmpty());
    QVERIFY(!sound->locked());
    QCOMPARE(finished.count(), 1);
    // A refused reply leaves the file of the earlier download as it was.
    QCOMPARE(contents(path), QByteArray("RIFF audio of s1"));

    // A folder where the file should go.
    const soundPtr second = cfcRig::sound(*item, 1);
    // A folder of the target's name makes writing the file fail although the reply itself is good.
    QVERIFY(QDir().mkpath(m_rig->context.services.cacheDir + "/cfcSounds2.wav"));
    QSignalSpy secondFinished(second.data(), &zuv::cfcSound::downloadFinished);
    QSignalSpy secondFailed(second.data(), &zuv::cfcSound::downloadFailed);
    second->download();
    WAIT_FOR(!secondFailed.isEmpty());
    QVERIFY(!second->locked());
    QVERIFY(secondFinished.isEmpty());
    // Hidden files are listed as well, so a leftover partial file would show here. The blocking
    // folder does not appear, because only files are asked for.
    QCOMPARE(QDir(m_rig->context.services.cacheDir).entryList(QDir::Files | QDir::Hidden), QStringList{"cfcSounds1.wav"});
}

// An id that would name another file is never fetched.
void tst_cfc::downloadRefusedForUnsafeId()
{
    // Built directly and without load(), so the record of requests is still empty and any entry in
    // it would come from this download.
    zuv::cfcSound sound(m_rig->context.made(), "7");
    sound.setId("../s1");
    QSignalSpy failed(&sound, &zuv::cfcSound::downloadFailed);
    sound.download();
    // Checked before the event loop turns: the refusal is signalled from within download() itself.
    QCOMPARE(failed.count(), 1);
    QVERIFY(!sound.locked());
    QCoreApplication::processEvents();
    QCOMPARE(m_session.platform.requests().count(), 0);
}

void tst_cfc::uploadAddsTheSound()
{
    QVERIFY(load());
    const cfcPtr item = m_rig->byId("7");
    const QString recorded = m_rig->cache.filePath("record.wav");
    QVERIFY(writeFile(recorded, "RIFF"));
    // The manual clock moves on by a minute before the event loop can deliver the reply, so the
    // sound's time equals this value only if it was taken when the upload began.
    const QDateTime sent = m_rig->clock.now();
    item->uploadRecording("Morning & news", "Said at nine", recorded);
    m_rig->clock.advance(60000);
    WAIT_FOR(item->sounds()->count() == 4);
    // The new sound goes to the top of the list and pushes the three loaded ones down.
    const soundPtr added = cfcRig::sound(*item, 0);
    QCOMPARE(added->id(), "77");
    QCOMPARE(added->name(), "Morning & news");
    QCOMPARE(added->added(), sent);
    // The description given to uploadRecording() is not taken over into the new sound.
    QCOMPARE(added->description(), "");
    QCOMPARE(added->switchId(), "7");
}

// The first two rows fail before a request is made, although the reply set for them would succeed.
// The others fail on the reply: the "refused" row has a usable id, so only its status 500 can be
// the cause. A status of 0 sets no failure.
void tst_cfc::uploadFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no such file") << "missing.wav" << QJsonObject{{"id", 77}} << 0 << false;
    // An empty name makes QTemporaryDir::filePath() return the folder itself.
    QTest::newRow("a folder") << "" << QJsonObject{{"id", 77}} << 0 << false;
    QTest::newRow("reply without id") << "record.wav" << QJsonObject{{"name", "x"}} << 0 << true;
    QTest::newRow("reply with a null id") << "record.wav" << QJsonObject{{"id", QJsonValue::Null}} << 0 << true;
    QTest::newRow("refused") << "record.wav" << QJsonObject{{"id", 77}} << 500 << true;
}

// Nothing is added and the recording page hears why.
void tst_cfc::uploadFailures()
{
    QFETCH(QString, fileName);
    QFETCH(QJsonObject, reply);
    QFETCH(int, status);
    QFETCH(bool, sent);
    QVERIFY(load());
    QVERIFY(m_session.platform.clearRequests());
    QVERIFY(m_session.platform.setReply("POST", "/cfc/7/sound", {{"json", reply}}));
    if (status)
        QVERIFY(m_session.platform.setFailure("POST", "/cfc/7/sound", status));
    QVERIFY(writeFile(m_rig->cache.filePath("record.wav"), "RIFF"));
    const cfcPtr item = m_rig->byId("7");
    // The spy is in place before the call, as a file that cannot be read may be reported without
    // waiting for a reply.
    QSignalSpy failed(item.data(), &zuv::cfc::uploadFailed);
    item->uploadRecording("Morning", "", m_rig->cache.filePath(fileName));
    WAIT_FOR(failed.count() == 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(item->sounds()->count(), 3);
    QCOMPARE(requestsTo("POST", "/cfc/7/sound").count(), sent ? 1 : 0);
}

// The size decides before the file is opened: one byte over the limit is
// refused at once, the limit itself is sent (streamed, so the test stops it
// before it is read).
void tst_cfc::sizeLimitBeforeReading()
{
    QVERIFY(load());
    const cfcPtr item = m_rig->byId("7");
    QSignalSpy failed(item.data(), &zuv::cfc::uploadFailed);
    const QString huge = m_rig->cache.filePath("huge.wav");
    QVERIFY(sparseFile(huge, zuv::soundUpload::maxBytes + 1));
    item->uploadRecording("Huge", "", huge);
    // No event loop has run since the call, so the refusal must have come from within
    // uploadRecording().
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), "Too large file, max 128MBytes allowed");

    QVERIFY(sparseFile(huge, zuv::soundUpload::maxBytes));
    item->uploadRecording("Huge", "", huge);
    // The count still stands at 1 from the larger file, so a size equal to the limit was accepted.
    QCOMPARE(failed.count(), 1);
    m_session.rest->abortAll();
    QCoreApplication::processEvents();
    // Stopping the request is not reported as a failed upload.
    QCOMPARE(failed.count(), 1);
}

bool tst_cfc::useStandInRoutes()
{
    const auto route = [this](const char* method, const char* path, const char* handler) {
        return m_session.platform.setRoute({{"method", method}, {"path", path}, {"handler", handler}});
    };
    // The first route that is refused ends the chain and makes the result false.
    return route("GET", "/company/cfc", "cfcList") && route("GET", "/cfc/{id}/sound", "cfcSounds")
           && route("PATCH", "/cfc/{id}", "cfcChange") && route("POST", "/cfc/{id}/sound", "cfcSoundUpload")
           && route("GET", "/cfc/{id}/sound/{sid}/file/wav", "cfcSoundWav");
}

// A null pointer means that the routes could not be set or that the sounds did not come in time.
cfcPtr tst_cfc::loadDemo()
{
    if (!useStandInRoutes())
        return {};
    m_rig->manager->init();
    const bool loaded = QTest::qWaitFor(
        [this] {
            const cfcPtr first = m_rig->byId("1900001");
            // A selection can only point at a sound in the switch's own list, so a selected sound
            // shows that both the list reply and the sounds reply have been handled.
            return first && first->selectedSoundActiveItem();
        },
        scaledMs(platformSession::waitMs));
    return loaded ? m_rig->byId("1900001") : nullptr;
}

// The stand-in's switches as a colleague changes them from another session.
void tst_cfc::standInSwitches()
{
    QVERIFY(loadDemo());
    // Counted before the changes: the update must add no row, and the created switch is deleted
    // again, so the end must match this number.
    const int listed = m_rig->rows();
    const cfcPtr holiday = m_rig->byId("1900002");
    QVERIFY(holiday);
    QVERIFY(holiday->permissionOpen());
    QVERIFY(holiday->permissionClose());
    QVERIFY(!holiday->permissionUpdate());
    QVERIFY(!holiday->permissionUpdateInactive());
    QVERIFY(!m_rig->byId("1900003")->permissionOpen());

    auto& platform = m_session.platform;
    QVERIFY(!platform.changeCfc("update", {{"id", "1900004"}, {"name", "Calm"}}).isEmpty());
    WAIT_FOR(m_rig->byId("1900004")->name() == "Calm");
    const QString created = platform.changeCfc("create", {{"name", "Lunch"}})["id"].toString();
    QVERIFY(!created.isEmpty());
    WAIT_FOR(m_rig->byId(created));
    QVERIFY(!platform.changeCfc("delete", {{"id", created}}).isEmpty());
    WAIT_FOR(!m_rig->byId(created));
    QCOMPARE(m_rig->rows(), listed);
}

void tst_cfc::multipartReadBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Lines a fixed boundary could have matched, and the multipart's own
    // boundary shape.
    const QByteArray boundaries = QByteArray("RIFF\r\n--__zuv__boundary__string__\r\n\r\n--__zuv__boundary__string__--\r\n")
                                  + "--boundary_.oOo._AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n" + QByteArray(1, '\0') + "\xff\xfe";
    // The bytes end in a zero byte and two bytes that are not valid UTF-8, so handling the file as
    // text anywhere on the way would change them.
    QTest::newRow("would-be boundaries") << boundaries;
    // An empty recording is still sent as a complete second part with its headers and no bytes.
    QTest::newRow("empty file") << QByteArray();
}

// The parts as the stand-in reads them, and the file's bytes back as the
// new sound's audio.
void tst_cfc::multipartReadBack()
{
    QFETCH(QByteArray, bytes);
    const cfcPtr item = loadDemo();
    QVERIFY(item);
    auto& platform = m_session.platform;
    // Counted relative to what is already recorded, so uploads from earlier rows do not matter.
    const int before = platform.routingUploads().count();
    // The space in the name is there to be escaped: it must arrive as take%201.wav.
    const QString recorded = m_rig->cache.filePath("take 1.wav");
    QVERIFY(writeFile(recorded, bytes));
    item->uploadRecording("Morning & news", "Said at nine", recorded);
    WAIT_FOR(platform.routingUploads().count() == before + 1);

    const QJsonObject upload = platform.routingUploads().last().toObject();
    QCOMPARE(upload["path"].toString(), "/v1/cfc/1900001/sound");
    const QString boundary = upload["boundary"].toString();
    QVERIFY(!boundary.isEmpty());
    // The boundary must not occur in the file, or the receiver would end the part too early.
    QVERIFY(!bytes.contains(boundary.toLatin1()));
    QCOMPARE(upload["contentType"].toString(), "multipart/form-data; boundary=" + boundary);
    const QJsonArray parts = upload["parts"].toArray();
    QCOMPARE(parts.count(), 2);
    const QJsonArray nameHeaders{QJsonArray{"Content-Disposition", "form-data; name=\"name\""}};
    QCOMPARE(parts[0]["headers"].toArray(), nameHeaders);
    // The record holds bodies as Base64 so that any bytes survive JSON. The name is
    // percent-encoded before sending: the spaces become %20 and the ampersand %26.
    QCOMPARE(QByteArray::fromBase64(parts[0]["body"].toString().toLatin1()), QByteArray("Morning%20%26%20news"));
    // The file part is named after the sound, and its description travels in the same header, both
    // percent-encoded.
    const QJsonArray fileHeaders{
        QJsonArray{"Content-Disposition",
                   "form-data; name=\"Morning%20%26%20news\" description=\"Said%20at%20nine\"; filename=\"take%201.wav\""},
        QJsonArray{"Content-Type", "audio/wav"}};
    QCOMPARE(parts[1]["headers"].toArray(), fileHeaders);
    QCOMPARE(QByteArray::fromBase64(parts[1]["body"].toString().toLatin1()), bytes);

    // Row 0 holds one of the demo's sounds until the reply is handled, so the wait is for the id
    // and not merely for a sound to be there.
    WAIT_FOR(cfcRig::sound(*item, 0)->id() == upload["id"].toString());
    const soundPtr added = cfcRig::sound(*item, 0);
    QCOMPARE(added->name(), "Morning & news");
    QSignalSpy finished(added.data(), &zuv::cfcSound::downloadFinished);
    added->download();
    WAIT_FOR(!finished.isEmpty());
    QCOMPARE(contents(finished.at(0).at(0).toString()), bytes);
}

// This main creates a QCoreApplication, which gives the tests their event loop without needing a
// display.
QTEST_GUILESS_MAIN(tst_cfc)
#include "tst_cfc.moc"
