// The company's sound files and text-to-speech: the voice labels and the
// search of the list on their own; against the platform stand-in, on a
// manual clock, the requests each action sends, the read permission, the
// text-to-speech sequence from generating to the saved file on top, and
// the failures the creator and the list have to tell.
#include "tests/support/timescale.h"

#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "base/utility.h"
#include "routing/soundfile.h"
#include "routing/soundfiles.h"
#include "routing/ttslanguage.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/routing/testroutingcontext.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Drives the sound file manager, its searched list and single sound files through their public
// calls and signals. One platform process and one REST manager serve all tests, while init()
// resets the platform and builds a new rig with its own context, permissions and cache folder. A
// test then scripts replies with setReply(), fills the lists with load() where it needs them,
// acts, and checks signals, logged requests, rows and files. The order counts: load() needs the
// read permission that grant() gives, and the log is cleared after the set-up where requests are
// counted.
constexpr int waitMs = 5000;

// A macro and not a function, because on a timeout the Qt Test macro returns from the function it
// stands in. The expression is evaluated again at each poll, so it must be free of side effects,
// and it fits only functions that return void.
#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(waitMs))

using soundFilePtr = QSharedPointer<zuv::soundFile>;

// Country and language code are the same for each voice, even an English one, so tests tell voices
// apart by id, language and gender alone.
QJsonObject voice(const QString& id, const QString& language, const QString& gender)
{
    return {{"id", id}, {"language", language}, {"gender", gender}, {"country", "SE"}, {"language_code", "sv-SE"}};
}

// Made without a context, unlike the file in downloadFailures(), which is enough for search(),
// where files are listed and not fetched.
soundFilePtr newFile(const QString& id, const QString& name)
{
    auto file = QSharedPointer<zuv::soundFile>::create();
    file->parseFromJSON({{"id", id}, {"name", name}, {"description", "about " + name}});
    return file;
}

// A file that cannot be opened reads as empty, so callers compare with bytes that are not empty;
// otherwise a missing file would pass.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The manager on a context of its own, its clock standing still, and the
// permissions the stand-in gives it.
struct soundFilesRig
{
    // The services are filled in before the first context.made(), so that what is built from the
    // context finds the REST manager, the clock, the permissions and the cache folder already
    // there.
    explicit soundFilesRig(zuv::restAPIManager* rest)
        : acl(rest)
    {
        // A fixed id is enough, since grant() scripts its reply for the path with {id} in it and
        // so does not depend on the number.
        acl.setOwnUserIdSource([] { return QStringLiteral("1001"); });
        context.services.rest = rest;
        context.services.time = &clock;
        context.services.acl = &acl;
        // Under a folder that blockCache() can stand a file in.
        context.services.cacheDir = cache.path() + "/blocked/cache";
        // Watches the list for as long as the rig lives and turns a breach of the item model rules
        // into a test failure. It is made before the manager so that the manager's first changes
        // are watched too.
        tester = std::make_unique<QAbstractItemModelTester>(context.made().soundFiles(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        manager = std::make_unique<zuv::soundFiles>(context.made());
    }

    int rows() const { return context.made().soundFiles()->count(); }
    // The list hands out its general item type; the cast gives the sound file, or null if the row
    // holds another type.
    soundFilePtr at(int row) const { return context.made().soundFiles()->getAt(row).objectCast<zuv::soundFile>(); }

    // A recording of these bytes to upload; empty when it was not written.
    QString recording(const QByteArray& bytes) const
    {
        QFile file(cache.path() + "/record.mp3");
        // The open comes first in the chain, then the write, and the path is returned only when
        // the full length was taken. The file closes as the function returns, so the bytes are
        // flushed before a caller uploads them. The name is fixed: a second recording in the same
        // rig replaces the first.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
    }

    // The cache folder cannot be made: a file stands where its parent should be.
    bool blockCache()
    {
        // Call it before anything has made the cache folder: once "blocked" exists as a directory,
        // it cannot be opened as a file and this returns false.
        QFile blocker(cache.path() + "/blocked");
        return blocker.open(QIODevice::WriteOnly);
    }

    // The order of the members matters, as they are destroyed from the last to the first: the
    // manager and the tester go before the context, and the context before the permissions, the
    // cache folder and the clock that its services point to.
    manualClock clock;
    QTemporaryDir cache;
    zuv::permissions acl;
    testRoutingContext context;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<zuv::soundFiles> manager;
};

} // namespace

class tst_soundfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void voiceLabels_data();
    void voiceLabels();
    void search();

    // Qt Test calls initTestCase() once and init() and cleanup() around each test and data row, so
    // voiceLabels() and search() get a rig as well, though they leave it alone.
    void initTestCase();
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void readPermission_data();
    void readPermission();
    void defaultVoice();
    void voiceOutOfRange_data();
    void voiceOutOfRange();
    void textToSpeechToNewFile();
    void standInRoundTrip();
    void generationFailures_data();
    void generationFailures();
    void ttsFileNotWritten();
    void saveFailures_data();
    void saveFailures();
    void upload();
    void uploadFailures_data();
    void uploadFailures();
    void download();
    void downloadFailures_data();
    void downloadFailures();

private:
    // The permissions with that sound-file value are in the rig's acl.
    bool grant(int soundFilesPermission);
    // The manager's lists are in.
    bool load(const QJsonArray& files, const QJsonArray& voices);
    QJsonArray requestsTo(const QString& method, const QString& path);
    // Requests to the sound paths, in order: "METHOD path".
    QStringList soundRequests();

    // Declared in order of dependence: the rig keeps a plain pointer to the REST manager, so it
    // must be destroyed before it, and the platform process goes last.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<soundFilesRig> m_rig;
};

void tst_soundfiles::voiceLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("label");
    // Case does not matter, so "FEMALE" and "female" both give "Woman", but the word does: "woman"
    // is no known gender and gives an empty label.
    QTest::newRow("gender in capitals") << "Swedish" << "FEMALE" << "Swedish - Woman";
    QTest::newRow("all lower case") << "norwegian" << "male" << "Norwegian - Man";
    QTest::newRow("language in capitals") << "HUNGARIAN" << "female" << "Hungarian - Woman";
    QTest::newRow("language without a label") << "Klingon" << "female" << "";
    QTest::newRow("other gender word") << "Swedish" << "woman" << "";
    QTest::newRow("no gender") << "Swedish" << "" << "";
    QTest::newRow("pair not in the table") << "Finnish" << "male" << "";
}

void tst_soundfiles::voiceLabels()
{
    QFETCH(QString, language);
    QFETCH(QString, gender);
    QFETCH(QString, label);
    zuv::ttsLanguage voice;
    // Parsing succeeds even for the rows whose label is empty; a voice without a label is still a
    // valid voice. The id arrives as the number 7 and is kept as the text "7".
    QVERIFY(voice.parseFromJSON({{"id", 7}, {"language", language}, {"gender", gender}, {"extended_type", "neural"}}));
    QCOMPARE(voice.displayText(), label);
    QCOMPARE(voice.id(), "7");
    QCOMPARE(voice.extendedType(), "neural");
}

void tst_soundfiles::search()
{
    // Has a context and a manager of its own, and fills the list by hand, so no request is needed
    // here.
    testRoutingContext context;
    zuv::soundFiles manager(context.made());
    QAbstractItemModelTester tester(manager.visibleSoundFiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    context.made().soundFiles()->update({newFile("1", "Lunch Closed"), newFile("2", "Welcome"), newFile("3", "Holiday LUNCH")});
    zuv::listProxy* visible = manager.visibleSoundFiles();
    QCOMPARE(visible->count(), 3);

    QSignalSpy changed(&manager, &zuv::soundFiles::searchTextChanged);
    // Matches in either case: "Lunch Closed" and "Holiday LUNCH" stay, "Welcome" goes, which
    // leaves ids 1 and 3.
    manager.setSearchText("LUNCH");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(visible->count(), 2);
    // The list's order, not a sorted one.
    QCOMPARE(visible->qmlGetIdByIndex(0), "1");
    QCOMPARE(visible->qmlGetIdByIndex(1), "3");
    // Setting the same text again must not emit the signal, so the count stays at one.
    manager.setSearchText("LUNCH");
    QCOMPARE(changed.count(), 1);

    // A file made meanwhile is shown only when its name matches.
    context.made().soundFiles()->insertItem(0, newFile("4", "lunchtime"));
    // Both inserts go to row 0, so the full list now runs 5, 4, 1, 2, 3. "Evening" is filtered
    // out, which leaves 4, 1, 3 visible with 4 on top.
    context.made().soundFiles()->insertItem(0, newFile("5", "Evening"));
    QCOMPARE(visible->count(), 3);
    QCOMPARE(visible->qmlGetIdByIndex(0), "4");

    manager.setSearchText("");
    QCOMPARE(visible->count(), 5);
}

void tst_soundfiles::initTestCase()
{
    // If the platform does not start, this failure makes Qt Test skip the remaining tests, which
    // could only time out.
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // The address is known only once the process has started, and it is set before the REST
    // manager is made.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_soundfiles::init()
{
    // Reset comes first, so that replies scripted by the test before cannot answer this one.
    QVERIFY(m_platform.reset());
    m_rig = std::make_unique<soundFilesRig>(m_rest.get());
    // 2 | 1 is 3, read and create together, which is enough for load() and for the tests that make
    // files. The log is cleared next so that the permission request is not in it.
    QVERIFY(grant(2 | 1));
    QVERIFY(m_platform.clearRequests());
}

void tst_soundfiles::cleanup()
{
    // Runs after failed tests too, so the manager, its context and the temporary cache folder
    // never reach the next test.
    m_rig.reset();
}

// Scripts the permission reply, has the permissions read it and returns true only when the value
// read back is the one asked for. It may be called again in a test to replace the value set by
// init().
bool tst_soundfiles::grant(int soundFilesPermission)
{
    const QJsonObject reply{
        {"json", QJsonObject{{"general", QJsonArray{QJsonObject{{"permission", soundFilesPermission},
                                                                {"type", "pbx_soundfile"},
                                                                {"namespace", "user"}}}}}}};
    if (!m_platform.setReply("GET", "/user/{id}/acl/permission", reply))
        return false;
    // The spy must exist before init() is called, or a signal sent early would be missed.
    QSignalSpy initialized(&m_rig->acl, &zuv::permissions::initialized);
    m_rig->acl.init();
    return initialized.wait(scaledMs(waitMs)) && m_rig->acl.soundFilesPermission() == soundFilesPermission;
}

// Scripts both lists, starts the manager and waits for each, as they may arrive in either order.
// The default voice signal tells that the voices are in, and the row count tells the same of the
// files. With no files the row count fits from the start on an empty list, so only the voices are
// waited for. Without the read permission nothing loads and this returns false after the timeout.
bool tst_soundfiles::load(const QJsonArray& files, const QJsonArray& voices)
{
    if (!m_platform.setReply("GET", "/sound", {{"json", files}})
        || !m_platform.setReply("GET", "/sound/tts/language", {{"json", voices}}))
        return false;
    QSignalSpy voicesIn(m_rig->manager.get(), &zuv::soundFiles::defaultVoiceIndexChanged);
    m_rig->manager->init();
    return QTest::qWaitFor([&] { return !voicesIn.isEmpty() && m_rig->rows() == files.size(); }, scaledMs(waitMs));
}

QJsonArray tst_soundfiles::requestsTo(const QString& method, const QString& path)
{
    // The log holds full paths with the version prefix, while setReply() takes them without it;
    // adding it here lets tests use one form for both.
    return m_platform.requestsTo(method, "/v1" + path);
}

QStringList tst_soundfiles::soundRequests()
{
    QStringList seen;
    for (const QJsonValue& request : m_platform.requests()) {
        const QString path = request["path"].toString();
        // Cutting three characters drops "/v1", so "/v1/sound/41/file/wav" is listed as "GET
        // /sound/41/file/wav". Permission and marker requests do not begin with the sound path and
        // are left out.
        if (path.startsWith("/v1/sound"))
            seen.append(request["method"].toString() + ' ' + path.mid(3));
    }
    return seen;
}

void tst_soundfiles::requests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    // The form body, or for the upload the start of the content type.
    QTest::addColumn<QString>("body");
    QTest::newRow("list") << "init" << "GET" << "/sound" << "";
    QTest::newRow("voices") << "init" << "GET" << "/sound/tts/language" << "";
    QTest::newRow("upload") << "upload" << "POST" << "/sound" << "multipart/form-data; boundary=";
    // The voice is given to the manager as index 0 but sent by its id, 25. Spaces become %20 and
    // the ampersand %26, as a bare one would end the tts field early.
    QTest::newRow("generate") << "generate" << "POST" << "/sound/tts/generate"
                              << "tts_rate=1&tts_pitch=-3&tts=Hello%20you%20%26%20me&tts_voice=25";
    // 0.35F widened to a double is about 0.34999999404, so this row checks that the shortest text
    // for the float is sent.
    QTest::newRow("generate with fractions") << "generate fractions" << "POST" << "/sound/tts/generate"
                                             << "tts_rate=0.35&tts_pitch=1.5&tts=Hi&tts_voice=25";
    // The same action as in the "generate" row: the manager fetches the sound on its own once the
    // reply has named it, here as tts-9.
    QTest::newRow("download generated") << "generate" << "GET" << "/sound/tts/tts-9/download" << "";
    // The ö goes out as its two UTF-8 bytes, %C3%B6.
    QTest::newRow("save generated") << "save" << "POST" << "/sound/tts/tts-9/save"
                                    << "name=Opening%20%26%20closing&description=Sommar%C3%B6ppet";
    QTest::newRow("download file") << "download" << "GET" << "/sound/41/file/wav" << "";
}

void tst_soundfiles::requests()
{
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QVERIFY(load({QJsonObject{{"id", 41}, {"name", "Welcome"}}}, {voice("25", "Swedish", "female")}));
    // load() has already asked for both lists. Without clearing, the "list" and "voices" rows
    // would count two requests and never see exactly one.
    QVERIFY(m_platform.clearRequests());
    // Replies for all actions are scripted in each row, so that a step which follows on another,
    // such as the download after generating, is answered too.
    QVERIFY(m_platform.setReply("POST", "/sound/tts/generate", {{"json", QJsonObject{{"sound_id", "tts-9"}}}}));
    QVERIFY(m_platform.setReply("GET", "/sound/tts/{id}/download", {{"body", "ID3"}, {"contentType", "audio/mpeg"}}));
    QVERIFY(m_platform.setReply("POST", "/sound/tts/{id}/save", {{"json", QJsonObject{{"id", 90}}}}));
    QVERIFY(m_platform.setReply("POST", "/sound", {{"json", QJsonObject{{"id", 91}}}}));
    QVERIFY(m_platform.setReply("GET", "/sound/{id}/file/wav", {{"body", "RIFF"}, {"contentType", "audio/wav"}}));
    const QString recorded = m_rig->recording("sound");
    QVERIFY(!recorded.isEmpty());

    zuv::soundFiles& manager = *m_rig->manager;
    if (action == "init")
        manager.init();
    else if (action == "upload")
        manager.uploadRecording("Welcome", "at the door", recorded);
    else if (action == "generate")
        manager.generateTTSSound(1.0F, -3.0F, "Hello you & me", 0);
    else if (action == "generate fractions")
        manager.generateTTSSound(0.35F, 1.5F, "Hi", 0);
    else if (action == "save")
        manager.saveTTSSound("Opening & closing", QString::fromUtf8("Sommaröppet"), "tts-9");
    else if (action == "download")
        m_rig->at(0)->download();

    WAIT_FOR(requestsTo(method, path).size() == 1);
    const QJsonObject sent = requestsTo(method, path).first().toObject();
    // What follows the start of the header is the boundary, which the row cannot know, so only the
    // beginning is compared.
    if (action == "upload")
        QVERIFY(sent["headers"]["content-type"].toString().startsWith(body));
    else
        QCOMPARE(sent["body"].toString(), body);
}

void tst_soundfiles::readPermission_data()
{
    QTest::addColumn<int>("permission");
    QTest::addColumn<bool>("loads");
    // Only bit 2 decides: 1 and 4 | 8 = 12 lack it and load nothing, while 2 and 15 contain it.
    // The other bits must not open the lists by themselves.
    QTest::newRow("none") << 0 << false;
    QTest::newRow("create only") << 1 << false;
    QTest::newRow("update and delete") << (4 | 8) << false;
    QTest::newRow("read") << 2 << true;
    QTest::newRow("all") << 15 << true;
}

void tst_soundfiles::readPermission()
{
    QFETCH(int, permission);
    QFETCH(bool, loads);
    // Replaces the value 3 that init() granted. load() is not used below, since it would time out
    // in the rows that must not load.
    QVERIFY(grant(permission));
    QVERIFY(m_platform.setReply("GET", "/sound", {{"json", QJsonArray{QJsonObject{{"id", 1}, {"name", "Welcome"}}}}}));
    QVERIFY(m_platform.setReply("GET", "/sound/tts/language", {{"json", QJsonArray{voice("25", "Danish", "male")}}}));
    QVERIFY(m_platform.clearRequests());
    m_rig->manager->init();
    if (loads) {
        WAIT_FOR(m_rig->rows() == 1 && m_rig->manager->voices()->count() == 1);
        // The two go out side by side; either may arrive first.
        QStringList sent = soundRequests();
        sent.sort();
        QCOMPARE(sent, QStringList({"GET /sound", "GET /sound/tts/language"}));
        return;
    }
    // A request the stand-in has not logged yet would come after this one.
    QVERIFY(m_platform.setReply("GET", "/company/marker", {{"json", QJsonObject()}}));
    // Sent through the same REST manager after init(), and to a path that soundRequests() leaves
    // out. The pointer owns the reply and frees it at the end of the test.
    const std::unique_ptr<QNetworkReply> marker(m_rest->get(QNetworkRequest(m_platform.url("/company/marker"))));
    WAIT_FOR(marker->isFinished());
    QCOMPARE(soundRequests(), QStringList());
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->voices()->count(), 0);
}

void tst_soundfiles::defaultVoice()
{
    QSignalSpy changed(m_rig->manager.get(), &zuv::soundFiles::defaultVoiceIndexChanged);
    // The Swedish female voice is the default, whatever the case of its gender: the third of
    // these, so index 2. The voice without a label stays in the list with an empty text, so each
    // row still stands for the voice at that index.
    QVERIFY(load({}, {voice("3", "English", "male"), voice("12", "Swedish", "male"), voice("25", "Swedish", "FEMALE"),
                      voice("30", "Klingon", "female")}));
    QCOMPARE(m_rig->manager->defaultVoiceIndex(), 2);
    zuv::list* voices = m_rig->manager->voices();
    QCOMPARE(voices->count(), 4);
    QCOMPARE(voices->displayText(2), "Swedish - Woman");
    QCOMPARE(voices->displayText(3), "");

    // Without the voice the index stays, and is told all the same.
    changed.clear();
    // load() itself depends on the signal coming although the index has not changed; if it were
    // sent only on a change, this would time out.
    QVERIFY(load({}, {voice("3", "English", "male")}));
    QCOMPARE(changed.count(), 1);
    // The index may thus point past the end, here 2 with one voice in the list. generateTTSSound()
    // has to cope with such an index, which voiceOutOfRange() checks.
    QCOMPARE(m_rig->manager->defaultVoiceIndex(), 2);
    QCOMPARE(voices->count(), 1);
}

void tst_soundfiles::voiceOutOfRange_data()
{
    QTest::addColumn<int>("voiceIndex");
    // With two voices the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
    // either side.
    QTest::newRow("below the list") << -1;
    QTest::newRow("the count") << 2;
}

void tst_soundfiles::voiceOutOfRange()
{
    QFETCH(int, voiceIndex);
    QVERIFY(load({}, {voice("3", "English", "male"), voice("25", "Swedish", "female")}));
    QVERIFY(m_platform.setReply("POST", "/sound/tts/generate", {{"json", QJsonObject{{"sound_id", 5}}}}));
    QVERIFY(m_platform.setReply("GET", "/sound/tts/{id}/download", {{"body", "ID3"}, {"contentType", "audio/mpeg"}}));
    QVERIFY(m_platform.clearRequests());
    QSignalSpy failed(m_rig->manager.get(), &zuv::soundFiles::generatingTTSSoundFailed);
    QSignalSpy downloaded(m_rig->manager.get(), &zuv::soundFiles::downloadingTTSSoundFinished);
    // An index outside the list is dropped without a word: no request is sent and the failure
    // signal stays silent. The second call gives the test something to wait for, since the absence
    // of a request cannot be awaited.
    m_rig->manager->generateTTSSound(1.0F, 1.0F, "Hello", voiceIndex);
    // Then a valid one: the log shows only that.
    m_rig->manager->generateTTSSound(1.0F, 1.0F, "Valid", 1);
    QVERIFY(downloaded.wait(scaledMs(waitMs)));
    const QJsonArray sent = requestsTo("POST", "/sound/tts/generate");
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first()["body"].toString().contains("tts=Valid"));
    QCOMPARE(failed.count(), 0);
}

void tst_soundfiles::textToSpeechToNewFile()
{
    QVERIFY(load({QJsonObject{{"id", 1}, {"name", "Welcome"}}, QJsonObject{{"id", 2}, {"name", "Closed"}}},
                 {voice("25", "Swedish", "female")}));
    const QByteArray spoken("ID3 spoken text");
    QVERIFY(m_platform.setReply("POST", "/sound/tts/generate", {{"json", QJsonObject{{"sound_id", 4711}}}}));
    QVERIFY(m_platform.setReply("GET", "/sound/tts/4711/download", {{"body", QString::fromLatin1(spoken)}, {"contentType", "audio/mpeg"}}));
    QVERIFY(m_platform.setReply("POST", "/sound/tts/4711/save", {{"json", QJsonObject{{"id", "88"}}}}));
    zuv::soundFiles& manager = *m_rig->manager;
    // Neither "Welcome" nor "Closed" contains "open", so no file is visible until the new one is
    // saved as "Opening hours".
    manager.setSearchText("open");

    QSignalSpy downloaded(&manager, &zuv::soundFiles::downloadingTTSSoundFinished);
    // One call runs two requests: the generate reply names sound 4711, the manager downloads it,
    // writes the audio to the cache and then emits the file name together with the id.
    manager.generateTTSSound(1.5F, -3.0F, "Välkommen", manager.defaultVoiceIndex());
    QVERIFY(downloaded.wait(scaledMs(waitMs)));
    const QString fileName = downloaded.first().at(0).toString();
    QCOMPARE(fileName, m_rig->context.services.cacheDir + "/ttsFile.mp3");
    // The id came as a number and is passed on as text, the form in which saveTTSSound() takes it
    // back.
    QCOMPARE(downloaded.first().at(1).toString(), "4711");
    QCOMPARE(contents(fileName), spoken);

    QSignalSpy saved(&manager, &zuv::soundFiles::ttsSoundSaveFinished);
    QSignalSpy failed(&manager, &zuv::soundFiles::ttsSoundSaveFailed);
    manager.saveTTSSound("Opening hours", "Summer", "4711");
    QVERIFY(saved.wait(scaledMs(waitMs)));
    QCOMPARE(failed.count(), 0);
    // The save reply holds nothing but an id, so name and description must come from the call's
    // own arguments. The new file goes to row 0, above the two that were loaded.
    QCOMPARE(m_rig->rows(), 3);
    const soundFilePtr created = m_rig->at(0);
    QCOMPARE(created->id(), "88");
    QCOMPARE(created->name(), "Opening hours");
    QCOMPARE(created->description(), "Summer");
    QCOMPARE(created->displayText(), "Opening hours");
    // The search shows it, since its name holds the text.
    QCOMPARE(manager.visibleSoundFiles()->count(), 1);
    QCOMPARE(manager.visibleSoundFiles()->qmlGetIdByIndex(0), "88");
}

// The stand-in's own routes: what is generated, saved or uploaded comes
// back as the new file's audio.
void tst_soundfiles::standInRoundTrip()
{
    // Scripts no sound replies, as these would stand in front of the routes under test; for the
    // same reason load() is not used.
    zuv::soundFiles& manager = *m_rig->manager;
    QSignalSpy voicesIn(&manager, &zuv::soundFiles::defaultVoiceIndexChanged);
    manager.init();
    // The number of built-in files is not fixed here, so any row will do, and later counts are
    // taken relative to the listed ones.
    WAIT_FOR(!voicesIn.isEmpty() && m_rig->rows() > 0);
    const int listed = m_rig->rows();
    QCOMPARE(manager.voices()->qmlGetIdByIndex(manager.defaultVoiceIndex()), "25");

    QSignalSpy downloaded(&manager, &zuv::soundFiles::downloadingTTSSoundFinished);
    manager.generateTTSSound(1.0F, 1.0F, QString::fromUtf8("Välkommen & hej"), manager.defaultVoiceIndex());
    QVERIFY(downloaded.wait(scaledMs(waitMs)));
    const QByteArray spoken = contents(downloaded.first().at(0).toString());
    QVERIFY(spoken.startsWith("RIFF"));
    QSignalSpy saved(&manager, &zuv::soundFiles::ttsSoundSaveFinished);
    manager.saveTTSSound("Lunch", "Back at one", downloaded.first().at(1).toString());
    QVERIFY(saved.wait(scaledMs(waitMs)));
    QCOMPARE(m_rig->rows(), listed + 1);
    QCOMPARE(m_rig->at(0)->name(), "Lunch");

    // Line breaks and text that looks like a multipart boundary would cut the audio short if
    // either end split the body at the wrong place.
    const QByteArray recorded("recorded\r\n--boundary-like\r\nbytes");
    const QString recording = m_rig->recording(recorded);
    QVERIFY(!recording.isEmpty());
    QSignalSpy uploaded(&manager, &zuv::soundFiles::recordingUploadingFinished);
    manager.uploadRecording("Evening", "Closed", recording);
    QVERIFY(uploaded.wait(scaledMs(waitMs)));
    // Each new file goes on top, so the later "Evening" is at row 0 and pushes "Lunch" to row 1.
    QCOMPARE(m_rig->rows(), listed + 2);
    QCOMPARE(m_rig->at(0)->name(), "Evening");
    QCOMPARE(m_rig->at(1)->name(), "Lunch");

    // Row 0 must give back the uploaded bytes and row 1 the spoken ones, so a mix-up of the two
    // files would show.
    for (const auto& [row, audio] : {std::pair{0, recorded}, std::pair{1, spoken}}) {
        const soundFilePtr file = m_rig->at(row);
        QSignalSpy finished(file.data(), &zuv::soundFile::downloadFinished);
        file->download();
        QVERIFY(finished.wait(scaledMs(waitMs)));
        QCOMPARE(contents(finished.first().at(0).toString()), audio);
    }
}

void tst_soundfiles::generationFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    // The reply succeeds and has an id, but under the wrong key: only sound_id names a generated
    // sound.
    QTest::newRow("no sound id") << 200 << QJsonObject{{"id", 5}};
    // The body holds a usable sound id, so the status alone has to make this a failure.
    QTest::newRow("refused") << 500 << QJsonObject{{"sound_id", 5}};
}

void tst_soundfiles::generationFailures()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    QVERIFY(load({}, {voice("25", "Swedish", "female")}));
    QVERIFY(m_platform.setReply("POST", "/sound/tts/generate", {{"status", status}, {"json", reply}}));
    QVERIFY(m_platform.clearRequests());
    QSignalSpy failed(m_rig->manager.get(), &zuv::soundFiles::generatingTTSSoundFailed);
    QSignalSpy downloaded(m_rig->manager.get(), &zuv::soundFiles::downloadingTTSSoundFinished);
    m_rig->manager->generateTTSSound(1.0F, 1.0F, "Hello", 0);
    QVERIFY(failed.wait(scaledMs(waitMs)));
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    // The log ends at the generate request: after a failure no download may follow.
    QCOMPARE(soundRequests(), QStringList({"POST /sound/tts/generate"}));
    QCOMPARE(downloaded.count(), 0);
}

void tst_soundfiles::ttsFileNotWritten()
{
    QVERIFY(m_rig->blockCache());
    // A good reply is ready, so the blocked cache is the only reason left for a failure.
    QVERIFY(m_platform.setReply("GET", "/sound/tts/{id}/download", {{"body", "ID3"}, {"contentType", "audio/mpeg"}}));
    zuv::soundFiles& manager = *m_rig->manager;
    QSignalSpy downloaded(&manager, &zuv::soundFiles::downloadingTTSSoundFinished);
    QSignalSpy failed(&manager, &zuv::soundFiles::downloadingTTSSoundFailed);
    manager.downloadTTSSound("4711");
    // Checked without waiting, since the failure has to be told before downloadTTSSound() returns.
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    QCOMPARE(downloaded.count(), 0);
    // Nothing is fetched that could not be kept.
    QCOMPARE(requestsTo("GET", "/sound/tts/4711/download").size(), 0);
}

void tst_soundfiles::saveFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no id") << 200 << QJsonObject{{"name", "Opening hours"}};
    // An id that is there but empty counts as none; the file could not be addressed later.
    QTest::newRow("empty id") << 200 << QJsonObject{{"id", ""}};
    // A refused save fails even though its body holds an id.
    QTest::newRow("refused") << 422 << QJsonObject{{"id", 88}};
}

void tst_soundfiles::saveFailures()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    QVERIFY(load({QJsonObject{{"id", 1}, {"name", "Welcome"}}}, {}));
    QVERIFY(m_platform.setReply("POST", "/sound/tts/{id}/save", {{"status", status}, {"json", reply}}));
    zuv::soundFiles& manager = *m_rig->manager;
    QSignalSpy saved(&manager, &zuv::soundFiles::ttsSoundSaveFinished);
    QSignalSpy failed(&manager, &zuv::soundFiles::ttsSoundSaveFailed);
    manager.saveTTSSound("Opening hours", "Summer", "4711");
    QVERIFY(failed.wait(scaledMs(waitMs)));
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    QCOMPARE(saved.count(), 0);
    // A failed save must not leave a row behind: the loaded file is still alone in the list.
    QCOMPARE(m_rig->rows(), 1);
    QCOMPARE(m_rig->at(0)->id(), "1");
}

void tst_soundfiles::upload()
{
    QVERIFY(load({QJsonObject{{"id", 1}, {"name", "Welcome"}}}, {}));
    // As with saving, only an id comes back; the name and description checked below are those
    // given to uploadRecording().
    QVERIFY(m_platform.setReply("POST", "/sound", {{"json", QJsonObject{{"id", 91}}}}));
    const QString recorded = m_rig->recording("recorded sound");
    QVERIFY(!recorded.isEmpty());
    zuv::soundFiles& manager = *m_rig->manager;
    QSignalSpy uploaded(&manager, &zuv::soundFiles::recordingUploadingFinished);
    QSignalSpy failed(&manager, &zuv::soundFiles::recordingUploadingFailed);
    manager.uploadRecording("Lunch", "Back at one", recorded);
    QVERIFY(uploaded.wait(scaledMs(waitMs)));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_rig->rows(), 2);
    QCOMPARE(m_rig->at(0)->id(), "91");
    QCOMPARE(m_rig->at(0)->name(), "Lunch");
    QCOMPARE(m_rig->at(0)->description(), "Back at one");
}

void tst_soundfiles::uploadFailures_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no id") << true << 200 << QJsonObject{{"name", "Lunch"}};
    QTest::newRow("refused") << true << 500 << QJsonObject{{"id", 91}};
    // The platform would accept this one, so the failure must come from the missing file before
    // anything is sent.
    QTest::newRow("no file") << false << 200 << QJsonObject{{"id", 91}};
}

void tst_soundfiles::uploadFailures()
{
    QFETCH(bool, fileThere);
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    QVERIFY(m_platform.setReply("POST", "/sound", {{"status", status}, {"json", reply}}));
    // The missing file still gets a full path, so it is the absent file that is tested and not an
    // empty name.
    const QString recorded = fileThere ? m_rig->recording("recorded sound") : m_rig->cache.path() + "/none.mp3";
    QVERIFY(!recorded.isEmpty());
    zuv::soundFiles& manager = *m_rig->manager;
    QSignalSpy uploaded(&manager, &zuv::soundFiles::recordingUploadingFinished);
    QSignalSpy failed(&manager, &zuv::soundFiles::recordingUploadingFailed);
    manager.uploadRecording("Lunch", "Back at one", recorded);
    // Polls the count instead of calling the spy's wait(), which would miss a failure told during
    // the call itself, as can happen when there is no file.
    WAIT_FOR(failed.count() == 1);
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    QCOMPARE(uploaded.count(), 0);
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(requestsTo("POST", "/sound").size(), fileThere ? 1 : 0);
}

void tst_soundfiles::download()
{
    QVERIFY(load({QJsonObject{{"id", 41}, {"name", "Welcome"}}}, {}));
    const QByteArray audio("RIFF....WAVEfmt ");
    QVERIFY(m_platform.setReply("GET", "/sound/41/file/wav", {{"body", QString::fromLatin1(audio)}, {"contentType", "audio/wav"}}));
    // The reply waits, so that the second click finds the file locked.
    QVERIFY(m_platform.setFailure("GET", "/sound/41/file/wav", 0, 300, 1));
    const soundFilePtr file = m_rig->at(0);
    QSignalSpy finished(file.data(), &zuv::soundFile::downloadFinished);
    file->download();
    // The lock is taken within download() itself, not when the request goes out later, so a second
    // call right after it is ignored. The count of one request below proves that.
    QVERIFY(file->locked());
    file->download();
    QVERIFY(finished.wait(scaledMs(waitMs)));
    QVERIFY(!file->locked());
    QCOMPARE(requestsTo("GET", "/sound/41/file/wav").size(), 1);
    const QString fileName = finished.first().at(0).toString();
    // The cache name is built from the id, "sound" + 41 + ".wav", so fetching the same file again
    // uses the same path.
    QCOMPARE(fileName, m_rig->context.services.cacheDir + "/sound41.wav");
    QCOMPARE(contents(fileName), audio);
    // Unlocked, it fetches again.
    file->download();
    QVERIFY(finished.wait(scaledMs(waitMs)));
    QCOMPARE(requestsTo("GET", "/sound/41/file/wav").size(), 2);
}

// A status of 0 means that no failure is set and the scripted reply is sent. The sent column is
// the number of sound requests expected: one where the platform's answer is at fault, none where
// the fetch is turned down beforehand.
void tst_soundfiles::downloadFailures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("cacheBlocked");
    QTest::addColumn<int>("sent");
    QTest::newRow("refused") << "41" << 404 << "audio/wav" << false << 1;
    QTest::newRow("a web page") << "41" << 0 << "text/html" << false << 1;
    QTest::newRow("not written") << "41" << 0 << "audio/wav" << true << 0;
    // An id with a path in it would put the file outside the cache folder, so it is refused before
    // a request is made.
    QTest::newRow("id leaving the cache") << "../41" << 0 << "audio/wav" << false << 0;
}

// Each failure is told, unlocks the file and leaves nothing in the cache.
void tst_soundfiles::downloadFailures()
{
    QFETCH(QString, id);
    QFETCH(int, status);
    QFETCH(QString, type);
    QFETCH(bool, cacheBlocked);
    QFETCH(int, sent);
    if (cacheBlocked)
        QVERIFY(m_rig->blockCache());
    QVERIFY(m_platform.setReply("GET", "/sound/{id}/file/wav", {{"body", "RIFF"}, {"contentType", type}}));
    if (status)
        QVERIFY(m_platform.setFailure("GET", "/sound/{id}/file/wav", status));
    // Made directly on the context and not loaded, so that it can have an id such as "../41". It
    // is in no list, which download() does not need.
    auto file = QSharedPointer<zuv::soundFile>::create(m_rig->context.made());
    file->setId(id);
    QSignalSpy finished(file.data(), &zuv::soundFile::downloadFinished);
    QSignalSpy failed(file.data(), &zuv::soundFile::downloadFailed);
    file->download();
    // Some rows may fail inside download() and others only after a reply; polling the count covers
    // both.
    WAIT_FOR(failed.count() == 1);
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    QVERIFY(!file->locked());
    QCOMPARE(finished.count(), 0);
    // init() cleared the log and nothing was loaded since, so what is counted here comes from
    // download() alone.
    QCOMPARE(soundRequests().size(), sent);
    QCOMPARE(QDir(m_rig->context.services.cacheDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// No window is needed, but the event loop of a core application is, for the network replies,
// signals and timeouts.
QTEST_GUILESS_MAIN(tst_soundfiles)
#include "tst_soundfiles.moc"
