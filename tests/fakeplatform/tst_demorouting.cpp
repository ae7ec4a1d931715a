// The stand-in's demo call routing: the data's invariants, switch changes and
// their checks, uploads read back byte for byte, speech, exceptions, and the
// events each change pushes.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"
#include "tests/support/timescale.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

const QByteArray boundary = "b0und4ry";

QByteArray part(const QByteArray& headers, const QByteArray& body)
{
    return "--" + boundary + "\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

// An upload as the client writes it: the name part, then the file part with
// its description after a blank.
QByteArray uploadBody(const QByteArray& file)
{
    return part("Content-Disposition: form-data; name=\"name\"", "Hi%20%26%20bye")
           + part("Content-Disposition: form-data; name=\"Hi%20%26%20bye\" description=\"Said%20twice\"; "
                  "filename=\"take%201.wav\"\r\nContent-Type: audio/wav",
                  file)
           + "--" + boundary + "--\r\n";
}

QJsonArray arrayOf(const standInClient::reply& reply)
{
    return QJsonDocument::fromJson(reply.body).array();
}

} // namespace

class tst_demorouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void switchesAndSounds();
    void routingsAndExceptions();
    void switchChanges_data();
    void switchChanges();
    void uploads_data();
    void uploads();
    void refusedUploads_data();
    void refusedUploads();
    void qtUpload();
    void speech();
    void exceptionChanges();
    void colleagueChanges();

private:
    QJsonObject switchNamed(const QString& id);
    // Pushes a marker and waits for it: the events before it are all that came.
    QStringList eventsUpToMarker();

    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demorouting::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

void tst_demorouting::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_client.listen());
}

void tst_demorouting::cleanup()
{
    m_client.close();
    m_client.frames().clear();
}

QJsonObject tst_demorouting::switchNamed(const QString& id)
{
    for (const QJsonValue& row : arrayOf(m_client.send("GET", "/company/cfc"))) {
        if (row["id"].toString() == id)
            return row.toObject();
    }
    return {};
}

QStringList tst_demorouting::eventsUpToMarker()
{
    // The channel keeps the order of pushes, so the marker comes after every earlier one.
    const qsizetype markers = m_client.eventNames().count("TbrScheduled") + 1;
    if (m_platform.changeOpening({{"id", "2200003"}}).isEmpty())
        return {"marker refused"};
    if (!QTest::qWaitFor([this, markers] { return m_client.eventNames().count("TbrScheduled") == markers; },
                         scaledMs(5000)))
        return {"marker not pushed"};
    QStringList names = m_client.eventNames();
    names.removeLast();
    return names.mid(names.lastIndexOf("TbrScheduled") + 1);
}

// Every switch's sound ids name sounds of its own list; one switch has none.
void tst_demorouting::switchesAndSounds()
{
    const QJsonArray switches = arrayOf(m_client.send("GET", "/company/cfc"));
    QCOMPARE(switches.size(), 4);
    int withoutSounds = 0;
    QSet<int> states;
    for (const QJsonValue& row : switches) {
        const QString id = row["id"].toString();
        const QJsonArray sounds = arrayOf(m_client.send("GET", "/cfc/" + id + "/sound"));
        QSet<QString> soundIds;
        for (const QJsonValue& sound : sounds) {
            soundIds.insert(sound["id"].toString());
            QVERIFY(!sound["name"].toString().isEmpty());
        }
        for (const char* key : {"pbx_soundfile_id_on", "pbx_soundfile_id_off"})
            QVERIFY2(row[key].isNull() || soundIds.contains(row[key].toString()), qPrintable(id + " " + key));
        if (row["pbx_soundfile_id_on"].isNull() && row["pbx_soundfile_id_off"].isNull()) {
            ++withoutSounds;
            QVERIFY(sounds.isEmpty());
        }
        QVERIFY(row["permissions"].isObject());
        states.insert(row["state"].toInt(-1));
    }
    QCOMPARE(withoutSounds, 1);
    QCOMPARE(states, (QSet<int>{0, 1}));
    QCOMPARE(m_client.send("GET", "/cfc/99/sound").status, 404);

    const QJsonArray files = arrayOf(m_client.send("GET", "/sound"));
    QCOMPARE(files.size(), 12);
    QSet<QString> fileIds;
    for (const QJsonValue& file : files)
        fileIds.insert(file["id"].toString());
    QCOMPARE(fileIds.size(), 12);
    const QJsonArray voices = arrayOf(m_client.send("GET", "/sound/tts/language"));
    QVERIFY(voices.size() >= 10);
    QCOMPARE(voices[7]["id"].toString(), "25");
    QCOMPARE(voices[7]["language"].toString(), "Swedish");

    const standInClient::reply audio = m_client.send("GET", "/cfc/1900001/sound/2000001/file/wav");
    QCOMPARE(audio.status, 200);
    QVERIFY(audio.body.startsWith("RIFF"));
    QCOMPARE(m_client.send("GET", "/cfc/1900002/sound/2000001/file/wav").status, 404); // another switch's sound
    QVERIFY(m_client.send("GET", "/sound/2100001/file/wav").body.startsWith("RIFF"));
    QCOMPARE(m_client.send("GET", "/sound/99/file/wav").status, 404);
}

// Linked queues are demo queues; every routing has one temporary exception and
// "standard" kinds with whole destinations.
void tst_demorouting::routingsAndExceptions()
{
    QSet<QString> queueIds;
    for (const QJsonValue& queue : m_platform.queuesState()["queues"].toArray())
        queueIds.insert(queue["id"].toString());
    const QJsonArray routings = arrayOf(m_client.send("GET", "/user/tbr"));
    QVERIFY(routings.size() >= 3);
    int linked = 0;
    int unlinked = 0;
    for (const QJsonValue& routing : routings) {
        const QString id = routing["id"].toString();
        if (!routing.toObject().contains("linked_queues"))
            ++unlinked;
        for (const QJsonValue& queue : routing["linked_queues"].toArray()) {
            ++linked;
            QVERIFY2(queueIds.contains(queue["ast_queue_id"].toString()), qPrintable(id));
        }
        QVERIFY(routing["active_schedule"].isObject());
        const QJsonArray exceptions = arrayOf(m_client.send("GET", "/user/tbr/" + id + "/exception"));
        int temporary = 0;
        for (const QJsonValue& exception : exceptions) {
            temporary += exception["condition_type"] == "temp";
            const QJsonObject schedule = exception["schedule"].toObject();
            QVERIFY(schedule["start"].toString() < schedule["end"].toString());
        }
        QCOMPARE(temporary, 1);
        int standard = 0;
        for (const QJsonValue& kind : arrayOf(m_client.send("GET", "/user/tbr/" + id + "/exception/allowed"))) {
            standard += kind["condition_type"] == "standard";
            const QJsonObject destination = kind["destination"].toObject();
            for (const char* key : {"app_name", "description", "extension", "id", "name", "pbx_destination_id"})
                QVERIFY2(destination.contains(key), key);
        }
        QVERIFY(standard >= 5);
    }
    QVERIFY(linked >= 2);
    QVERIFY(unlinked >= 1);
    QCOMPARE(m_client.send("GET", "/user/tbr/99/exception").status, 404);
}

// Each change is checked against the switch's permissions and sounds; a refused
// one changes and pushes nothing.
void tst_demorouting::switchChanges_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("changed");
    QTest::newRow("switch on") << "1900001" << QByteArray("state=1") << 200 << QJsonObject{{"state", 1}};
    QTest::newRow("both sounds") << "1900001" << QByteArray("pbx_soundfile_id_on=2000003&pbx_soundfile_id_off=2000001")
                                 << 200
                                 << QJsonObject{{"pbx_soundfile_id_on", "2000003"},
                                                {"pbx_soundfile_id_off", "2000001"}};
    QTest::newRow("off sound only") << "1900004" << QByteArray("pbx_soundfile_id_off=2000008") << 200
                                    << QJsonObject{{"pbx_soundfile_id_off", "2000008"}};
    QTest::newRow("switch off, close granted by true") << "1900002" << QByteArray("state=0") << 200
                                                       << QJsonObject{{"state", 0}};
    QTest::newRow("state 2") << "1900001" << QByteArray("state=2") << 400 << QJsonObject();
    QTest::newRow("empty body") << "1900001" << QByteArray() << 400 << QJsonObject();
    QTest::newRow("another switch's sound") << "1900001" << QByteArray("pbx_soundfile_id_on=2000004") << 400
                                            << QJsonObject();
    QTest::newRow("off destination is no sound") << "1900002" << QByteArray("pbx_soundfile_id_off=2000005") << 400
                                                 << QJsonObject();
    QTest::newRow("update denied by 0") << "1900002" << QByteArray("pbx_soundfile_id_on=2000005") << 403
                                        << QJsonObject();
    QTest::newRow("open denied by false") << "1900003" << QByteArray("state=1") << 403 << QJsonObject();
    QTest::newRow("one refused key refuses all") << "1900001" << QByteArray("state=1&pbx_soundfile_id_on=99") << 400
                                                 << QJsonObject();
    QTest::newRow("unknown switch") << "99" << QByteArray("state=1") << 404 << QJsonObject();
}

void tst_demorouting::switchChanges()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QJsonObject, changed);
    QJsonObject expected = switchNamed(id);
    const standInClient::reply reply = m_client.send("PATCH", "/cfc/" + id, body);
    QCOMPARE(reply.status, status);
    for (auto it = changed.begin(); it != changed.end(); ++it)
        expected[it.key()] = it.value();
    QCOMPARE(switchNamed(id), expected);
    if (status != 200) {
        QVERIFY(!reply.object()["error"].toString().isEmpty());
        QCOMPARE(eventsUpToMarker(), QStringList());
        return;
    }
    QCOMPARE(reply.object(), expected);
    QCOMPARE(eventsUpToMarker(), QStringList{"CallFlowControlUpdate"});
    QCOMPARE(m_client.eventsNamed("CallFlowControlUpdate").first(), expected);
}

// The file part arrives byte for byte, however its bytes look, and is served
// back as the sound's audio.
void tst_demorouting::uploads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("file");
    const QByteArray plain = "multipart/form-data; boundary=" + boundary;
    const QByteArray quoted = "multipart/form-data; boundary=\"" + boundary + "\"";
    QTest::newRow("switch sound") << "/cfc/1900001/sound" << plain << QByteArray("RIFF\0\1\2\r\n\xff", 10);
    QTest::newRow("quoted boundary") << "/sound" << quoted << QByteArray("RIFF....");
    QTest::newRow("would-be boundary lines") << "/sound" << plain
                                             << "a\r\n--" + boundary + "x\r\n--" + boundary + "-\r\n--"
                                                    + boundary + " x\r\n--__zuv__boundary__string__\r\nz";
    QTest::newRow("ends with a line break") << "/sound" << plain << QByteArray("data\r\n\r\n");
    QTest::newRow("empty file") << "/cfc/1900004/sound" << plain << QByteArray();
}

void tst_demorouting::uploads()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, file);
    const QByteArray body = uploadBody(file);
    const standInClient::reply reply = m_client.send("POST", path, body, contentType);
    QCOMPARE(reply.status, 200);
    const QString id = reply.object()["id"].toString();
    QVERIFY(!id.isEmpty());

    const QJsonArray uploads = m_platform.routingUploads();
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0]["id"].toString(), id);
    const QJsonArray parts = uploads[0]["parts"].toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(QByteArray::fromBase64(parts[0]["body"].toString().toLatin1()), QByteArray("Hi%20%26%20bye"));
    QCOMPARE(QByteArray::fromBase64(parts[1]["body"].toString().toLatin1()), file);
    QCOMPARE(parts[1]["headers"][1].toArray(), (QJsonArray{"Content-Type", "audio/wav"}));

    const bool switchSound = path.startsWith("/cfc/");
    const QString list = switchSound ? path : QStringLiteral("/sound");
    const QJsonObject first = arrayOf(m_client.send("GET", list))[0].toObject();
    QCOMPARE(first["id"].toString(), id);
    QCOMPARE(first["name"].toString(), "Hi & bye");
    QCOMPARE(first["description"].toString(), "Said twice");
    const QString audio = switchSound ? path + "/" + id + "/file/wav" : "/sound/" + id + "/file/wav";
    QCOMPARE(m_client.send("GET", audio).body, file);
}

// A body that is not an upload is refused with a reason and stores nothing.
void tst_demorouting::refusedUploads_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    const QByteArray type = "multipart/form-data; boundary=" + boundary;
    const QByteArray whole = uploadBody("abc");
    QTest::newRow("no closing boundary") << type << whole.left(whole.lastIndexOf("--" + boundary));
    QTest::newRow("closing boundary only") << type << "--" + boundary + "--\r\n";
    QTest::newRow("another boundary") << QByteArray("multipart/form-data; boundary=other") << whole;
    QTest::newRow("no boundary") << QByteArray("multipart/form-data") << whole;
    QTest::newRow("form body") << QByteArray("application/x-www-form-urlencoded") << QByteArray("name=a&file=b");
    QTest::newRow("header line without a name")
        << type << part("Content-Disposition: form-data; name=\"a\"; filename=\"a.wav\"\r\nbroken", "x") + "--"
                       + boundary + "--\r\n";
    QTest::newRow("headers without a blank line")
        << type << "--" + boundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n--" + boundary + "--\r\n";
    QTest::newRow("no file part") << type << part("Content-Disposition: form-data; name=\"name\"", "a") + "--"
                                                 + boundary + "--\r\n";
    QTest::newRow("no name") << type << part("Content-Disposition: form-data; filename=\"a.wav\"", "x") + "--"
                                            + boundary + "--\r\n";
}

void tst_demorouting::refusedUploads()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    const QJsonObject before = m_platform.routingState();
    for (const QString path : {"/sound", "/cfc/1900001/sound"}) {
        const standInClient::reply reply = m_client.send("POST", path, body, contentType);
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.object()["error"].toString().isEmpty());
    }
    QCOMPARE(m_platform.routingUploads(), QJsonArray());
    QCOMPARE(m_platform.routingState(), before);
}

// What Qt's own multipart writer sends (a quoted random boundary, a streamed
// file) is read as the hand-made bodies are.
void tst_demorouting::qtUpload()
{
    const QByteArray file = "RIFF\r\n--boundary_.oOo._\r\n" + QByteArray(70000, 'x');
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart name;
    name.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"name\"");
    name.setBody("Qt%20take");
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"Qt%20take\" description=\"\"; filename=\"take.wav\"");
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, "audio/wav");
    auto* device = new QBuffer(multipart);
    device->setData(file);
    device->open(QIODevice::ReadOnly);
    filePart.setBodyDevice(device);
    multipart->append(name);
    multipart->append(filePart);
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_platform.apiUrl() + "/sound"));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
    const QByteArray boundary = multipart->boundary();
    QNetworkReply* reply = network.post(request, multipart);
    multipart->setParent(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || finished.wait(scaledMs(10000)));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString id = QJsonDocument::fromJson(reply->readAll())["id"].toString();
    delete reply;
    const QJsonArray uploads = m_platform.routingUploads();
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0]["id"].toString(), id);
    QCOMPARE(uploads[0]["boundary"].toString().toLatin1(), boundary);
    QCOMPARE(QByteArray::fromBase64(uploads[0]["parts"][1]["body"].toString().toLatin1()), file);
    QCOMPARE(arrayOf(m_client.send("GET", "/sound"))[0].toObject()["name"].toString(), "Qt take");
}

// Generate, download and save: the saved file plays what was downloaded; bad
// generation input is refused.
void tst_demorouting::speech()
{
    const QList<QByteArray> refused{
        "tts_rate=5&tts_pitch=1&tts=Hi&tts_voice=25",   "tts_rate=1&tts_pitch=-21&tts=Hi&tts_voice=25",
        "tts_rate=fast&tts_pitch=1&tts=Hi&tts_voice=25", "tts_rate=1&tts_pitch=1&tts=&tts_voice=25",
        "tts_rate=1&tts_pitch=1&tts=Hi&tts_voice=99",    "tts_rate=1&tts_pitch=1&tts=Hi"};
    for (const QByteArray& body : refused)
        QVERIFY2(m_client.send("POST", "/sound/tts/generate", body).status == 400, body.constData());

    const auto generate = [this](const QByteArray& body) {
        return m_client.send("POST", "/sound/tts/generate", body).object()["sound_id"].toString();
    };
    const QString first = generate("tts_rate=0.35&tts_pitch=-3&tts=Hi%20%26%20bye&tts_voice=25");
    const QString second = generate("tts_rate=1&tts_pitch=1&tts=Again&tts_voice=11");
    QVERIFY(!first.isEmpty() && first != second);
    const QByteArray audio = m_client.send("GET", "/sound/tts/" + first + "/download").body;
    QVERIFY(audio.startsWith("RIFF"));
    QVERIFY(audio != m_client.send("GET", "/sound/tts/" + second + "/download").body);
    QCOMPARE(m_client.send("GET", "/sound/tts/99/download").status, 404);

    QCOMPARE(m_client.send("POST", "/sound/tts/" + first + "/save", "name=&description=x").status, 400);
    QCOMPARE(m_client.send("POST", "/sound/tts/99/save", "name=a&description=").status, 404);
    const QString id = m_client.send("POST", "/sound/tts/" + first + "/save", "name=Hello%20%C3%BC&description=A%2Bb")
                           .object()["id"]
                           .toString();
    const QJsonObject top = arrayOf(m_client.send("GET", "/sound"))[0].toObject();
    QCOMPARE(top["id"].toString(), id);
    QCOMPARE(top["name"].toString(), QString::fromUtf8("Hello ü"));
    QCOMPARE(top["description"].toString(), "A+b");
    QCOMPARE(m_client.send("GET", "/sound/" + id + "/file/wav").body, audio);
}

// Create answers a numeric id that change and removal reach; standard exceptions
// and bad times are refused; each accepted change pushes once.
void tst_demorouting::exceptionChanges()
{
    const QString base = "/user/tbr/2200001/exception";
    const QJsonArray kinds = arrayOf(m_client.send("GET", base + "/allowed"));
    const QString destination = kinds[1]["destination"]["pbx_destination_id"].toString();
    const QByteArray times = "&start=2026-12-31T22%3A00%3A00Z&end=2027-01-01T06%3A00%3A00Z";
    const QList<QPair<QByteArray, int>> refused{
        {"name=" + times + "&pbx_destination_id=" + destination.toUtf8(), 400},
        {"name=Eve&start=2027-01-01T06%3A00%3A00Z&end=2026-12-31T22%3A00%3A00Z&pbx_destination_id="
             + destination.toUtf8(), 400},
        {"name=Eve&start=tomorrow&end=2027-01-01T06%3A00%3A00Z&pbx_soundfile_id=2100001", 400},
        {"name=Eve" + times, 400},
        {"name=Eve" + times + "&pbx_destination_id=" + destination.toUtf8() + "&pbx_soundfile_id=2100001", 400},
        {"name=Eve" + times + "&pbx_destination_id=1", 400},
        {"name=Eve" + times + "&pbx_soundfile_id=1", 400}};
    for (const auto& [body, status] : refused)
        QVERIFY2(m_client.send("POST", base, body).status == status, body.constData());
    QCOMPARE(m_client.send("POST", "/user/tbr/99/exception", "name=Eve" + times + "&pbx_soundfile_id=2100001").status,
             404);
    QCOMPARE(eventsUpToMarker(), QStringList());

    const QJsonObject created =
        m_client.send("POST", base, "name=New%20year" + times + "&pbx_destination_id=" + destination.toUtf8()).object();
    QVERIFY(created["id"].isDouble());
    const QString id = QString::number(created["id"].toInteger());
    const QJsonArray listed = arrayOf(m_client.send("GET", base));
    const QJsonObject made = listed.last().toObject();
    QCOMPARE(made["id"], created["id"]);
    QCOMPARE(made["condition_type"].toString(), "temp");
    QCOMPARE(made["schedule"]["name"].toString(), "New year");
    QCOMPARE(made["schedule"]["start"].toString(), "2026-12-31T22:00:00Z");
    QCOMPARE(m_client.send("POST", base, "name=Sound" + times + "&pbx_soundfile_id=2100001").status, 200);

    const QString path = base + "/" + id;
    QCOMPARE(m_client.send("PATCH", path, "&start=2027-01-01T06%3A00%3A00Z&end=2027-01-01T05%3A00%3A00Z").status, 400);
    QCOMPARE(m_client.send("PATCH", path, "&start=2026-12-31T23%3A00%3A00Z&end=2027-01-01T07%3A00%3A00Z").status, 200);
    QCOMPARE(arrayOf(m_client.send("GET", base)).at(listed.size() - 1)["schedule"]["end"].toString(),
             "2027-01-01T07:00:00Z");
    const QString standard = listed[0]["id"].toString();
    QCOMPARE(m_client.send("PATCH", base + "/" + standard, times).status, 403);
    QCOMPARE(m_client.send("DELETE", base + "/" + standard).status, 403);
    QCOMPARE(m_client.send("DELETE", path).status, 200);
    QCOMPARE(m_client.send("DELETE", path).status, 404);
    QCOMPARE(arrayOf(m_client.send("GET", base)).size(), listed.size());

    QCOMPARE(eventsUpToMarker(),
             (QStringList{"ScheduleCreateTbr", "ScheduleCreateTbr", "ScheduleUpdateTbr", "ScheduleDeleteTbr"}));
    QCOMPARE(m_client.eventsNamed("ScheduleCreateTbr")[0],
             (QJsonObject{{"id", created["id"]}, {"pbx_app_tbr_id", "2200001"}}));
    QCOMPARE(m_client.eventsNamed("ScheduleDeleteTbr")[0], m_client.eventsNamed("ScheduleCreateTbr")[0]);
}

// The admin's changes of switches and opening state push what the client reads.
void tst_demorouting::colleagueChanges()
{
    const QJsonObject created = m_platform.changeCfc("create", {{"name", "Lunch mode"}, {"state", 1}});
    QCOMPARE(created["name"].toString(), "Lunch mode");
    const QString id = created["id"].toString();
    QCOMPARE(switchNamed(id), created);
    QCOMPARE(m_platform.changeCfc("update", {{"id", id}, {"name", "Lunch"}})["name"].toString(), "Lunch");
    QVERIFY(!m_platform.changeCfc("delete", {{"id", id}}).isEmpty());
    QVERIFY(switchNamed(id).isEmpty());
    QVERIFY(m_platform.changeCfc("delete", {{"id", id}}).isEmpty());
    QVERIFY(m_platform.changeCfc("create", {{"id", "1900001"}}).isEmpty());
    QVERIFY(m_platform.changeCfc("rename", {{"id", "1900001"}}).isEmpty());
    QCOMPARE(eventsUpToMarker(),
             (QStringList{"CallFlowControlCreate", "CallFlowControlUpdate", "CallFlowControlDelete"}));
    QCOMPARE(m_client.eventsNamed("CallFlowControlDelete")[0], (QJsonObject{{"id", id}}));

    m_client.frames().clear();
    const QJsonObject closed = m_platform.changeOpening(
        {{"id", "901"}, {"open_until", QJsonValue()}, {"active_schedule", QJsonObject()}});
    QCOMPARE(closed["queue"]["ast_queue_id"].toString(), "801");
    QCOMPARE(closed["active_schedule"].toObject(), QJsonObject());
    QVERIFY(closed["open_hours"]["open_until"].isNull());
    QCOMPARE(closed["open_hours"]["id"].toString(), "901");
    const QJsonObject next{
        {"name", "Office hours"}, {"start", "2027-01-04T07:00:00Z"}, {"end", "2027-01-04T16:00:00Z"}};
    const QJsonObject open = m_platform.changeOpening({{"id", "2200001"}, {"next_schedule", next}});
    QVERIFY(!open.contains("queue"));
    QCOMPARE(open["next_schedule"]["pbx_app_tbr_id"].toString(), "2200001");
    QCOMPARE(open["active_schedule"]["pbx_app_tbr_id"].toString(), "2200001");
    QVERIFY(m_platform.changeOpening({{"id", "99"}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventNames(), (QStringList{"TbrScheduledQueue", "TbrScheduled"}),
                              scaledMs(5000));
    QCOMPARE(m_client.eventsNamed("TbrScheduledQueue")[0], closed);
    const QJsonObject listed = arrayOf(m_client.send("GET", "/user/tbr"))[0].toObject();
    QVERIFY(listed["linked_queues"][0]["open_until"].isNull());
}

QTEST_MAIN(tst_demorouting)
#include "tst_demorouting.moc"
