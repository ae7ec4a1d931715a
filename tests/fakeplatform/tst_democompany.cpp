// The stand-in's demo company: what the directory loads from it, the same on
// every start, and the actions with the checks the platform makes.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/scheduleseries.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimeZone>
#include <QWebSocket>
#include <QTest>

#include <algorithm>

namespace {

// The brackets of browse_users[] are percent-encoded, and the key is repeated once per wanted
// part. The reply has the users under "users".
const QString usersPath = "/combifetch?browse_users%5B%5D=profiles&browse_users%5B%5D=current_schedules"
                          "&browse_users%5B%5D=fields";
// Has no user id: the platform answers for the user of the token. The same path therefore reads
// either account's view, with the user under "user" and the icons under "icons".
const QString ownUserPath = "/combifetch?read_user%5B%5D=profiles&read_user%5B%5D=avatars&read_user%5B%5D=fields"
                            "&read_user%5B%5D=schedules&read_user%5B%5D=unread&browse_icons%5B%5D=svg";
// The limit equals the number of contacts in the demo company, so the complete list comes in one
// page.
const QString contactsPath = "/user/contacts?limit=5000";
// The demo account's user and the user of the account "tfa@example.com".
const QString demoUser = "1001";
// The user behind "tfa-access-token". It may not handle the demo user's profiles and calendars,
// whereas the demo user may handle this one's.
const QString otherUser = "1002";

// A finished answer, copied out of the network reply so that the latter can be deleted at once.
struct reply
{
    // Stays 0 when no HTTP answer came, for instance after a timeout, so comparing it with an
    // expected status fails.
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // A body that is no JSON object gives an empty one. Lookups in it yield "undefined", which
    // rendered() writes as "absent".
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// Compares ids as text, so an id sent as a number is not found. A missing element gives an empty
// object instead of an error, and callers see its keys as absent.
QJsonObject elementWithId(const QJsonArray& array, const QString& id)
{
    for (const QJsonValue& element : array) {
        if (element["id"].toString() == id)
            return element.toObject();
    }
    return {};
}

// A value as the action table writes it: "absent", "null", "true", a number or a text.
QString rendered(const QJsonValue& value)
{
    // "absent" and "null" are kept apart because the platform uses both: an ended favourite goes
    // back to null, while a removed priority loses its key.
    switch (value.type()) {
    case QJsonValue::Undefined:
        return "absent";
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        // QString::number() writes six significant digits, enough for the flags and ids compared
        // here. A number with seven digits would come out in exponent form.
        return QString::number(value.toDouble());
    default:
        // An array or object ends here too and becomes an empty text, so the action table can
        // compare simple values only.
        return value.toString();
    }
}

} // namespace

// One platform process serves all tests and is reset before each of them and before each data row.
// Most tests follow one pattern: read a view over REST, send a request, read the view again. The
// two tokens show the company through two accounts, which is how the tests tell private from
// shared data and allowed from refused actions.
class tst_democompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void companyAndOwnUser();
    void sameDataOnTwoStarts();
    void resetRestoresTheCompany();
    void pages_data();
    void pages();
    void actions_data();
    void actions();
    void refusals_data();
    void refusals();
    void handlingOthersRefused_data();
    void handlingOthersRefused();
    void pickupNeedsARingingCall();
    void changesArePushed();
    void nextSchedules();
    void seriesOccurrences_data();
    void seriesOccurrences();

private:
    reply send(const QByteArray& verb, const QString& path, const QByteArray& body = {},
               const QByteArray& token = fakePlatformProcess::defaultToken);
    reply sendTo(fakePlatformProcess& platform, const QByteArray& verb, const QString& path, const QByteArray& body,
                 const QByteArray& token);
    // key of the element named by id in the array under list of the reply
    // (list "": the reply itself; id "": the object under list); "list#value": whether an element of the
    // array list has that id or name ("present" or "absent").
    QString read(const QString& path, const QString& list, const QString& id, const QString& key);
    // The request is refused with status and changes neither account's view.
    void expectRefused(const QByteArray& method, const QString& path, const QByteArray& body, const QByteArray& token,
                       int status);

    fakePlatformProcess m_platform;
    QNetworkAccessManager m_network;
};

void tst_democompany::initTestCase()
{
    // Keeps a proxy configured on the machine out of the way, since the requests go to the process
    // started here.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
}

void tst_democompany::init()
{
    // Puts back the ids and start values that the data rows name, such as profile 100003 in effect
    // for user 1001.
    QVERIFY(m_platform.reset());
    // Both accounts need a valid token in each test, because expectRefused() also reads the second
    // account's view.
    QVERIFY(m_platform.setTokens({fakePlatformProcess::defaultToken, "tfa-access-token"}));
}

reply tst_democompany::sendTo(fakePlatformProcess& platform, const QByteArray& verb, const QString& path,
                              const QByteArray& body, const QByteArray& token)
{
    // The path is appended as it is, so callers pass it already percent-encoded.
    QNetworkRequest request(QUrl(platform.apiUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Authorization", "Bearer " + token);
    // Takes the verb as text, which covers PATCH and the others in one call. A GET simply has an
    // empty body.
    QNetworkReply* answer = m_network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(answer, &QNetworkReply::finished);
    // wait() waits for the next signal and would sit out the whole time if the reply had finished
    // before. The spy has to exist before the wait, which runs the event loop in which the reply
    // arrives.
    if (!answer->isFinished())
        finished.wait(scaledMs(10000));
    // Reads all that is needed before the reply is deleted. After a timeout the status attribute
    // is missing and becomes 0.
    reply result{answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), answer->readAll(),
                 answer->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    delete answer;
    return result;
}

reply tst_democompany::send(const QByteArray& verb, const QString& path, const QByteArray& body,
                            const QByteArray& token)
{
    return sendTo(m_platform, verb, path, body, token);
}

// Works in two steps: first it picks an object, which is the reply itself, the object under list,
// or the element with that id, then it reads a key of it. It sends a new request on each call, so
// two calls around an action show the state before and after.
QString tst_democompany::read(const QString& path, const QString& list, const QString& id, const QString& key)
{
    const QJsonObject object = send("GET", path).object();
    const QJsonObject element = list.isEmpty() ? object
                                : id.isEmpty()   ? object[list].toObject()
                                                 : elementWithId(object[list].toArray(), id);
    // In "schedules#300001" the mark is at index 9: the array is "schedules" and the wanted id or
    // name "300001". A key without the mark is read directly.
    const qsizetype hash = key.indexOf('#');
    if (hash < 0)
        return rendered(element.value(key));
    const QString wanted = key.mid(hash + 1);
    for (const QJsonValue& item : element[key.left(hash)].toArray()) {
        // The name is accepted as well as the id, because a schedule just created has an id the
        // table can't know in advance.
        if (item["id"].toString() == wanted || item["name"].toString() == wanted)
            return "present";
    }
    return "absent";
}

void tst_democompany::companyAndOwnUser()
{
    // The size of the company when start() gets no arguments. User ids start at 1001, so 1500 is
    // one of them.
    const QJsonArray users = send("GET", usersPath).object()["users"].toArray();
    QCOMPARE(users.size(), 2000);
    const QJsonObject someone = elementWithId(users, "1500");
    QVERIFY(someone["profiles"].toArray().size() >= 5);
    QVERIFY(someone.contains("fields") && someone.contains("current_schedule_pbx_profile"));
    QVERIFY(!someone.contains("default_hidden_callerid")); // another user's settings stay private

    const QJsonArray contacts = send("GET", contactsPath).object()["contacts"].toArray();
    QCOMPARE(contacts.size(), 5000);
    // Counts the contacts that belong to the demo user. The total of 5000 includes them, and their
    // number is left to the generated data.
    const auto personal = std::count_if(contacts.begin(), contacts.end(),
                                        [](const QJsonValue& contact) { return contact["pbx_user_id"] == demoUser; });
    // Both kinds must exist. With no personal contacts, the comparison with the other account's
    // list below would prove nothing.
    QVERIFY(personal > 0 && personal < 5000);
    // Another user does not see the demo user's personal contacts.
    QCOMPARE(send("GET", contactsPath, {}, "tfa-access-token").object()["contacts"].toArray().size(), 5000 - personal);

    const QJsonObject own = send("GET", ownUserPath).object();
    const QJsonObject user = own["user"].toObject();
    QCOMPARE(user["id"].toString(), demoUser);
    // The user's own view and the directory must agree on the fields, since a client may fill the
    // same entry from either.
    QCOMPARE(user["fields"], elementWithId(users, demoUser)["fields"]);
    // Searches the fields as JSON text, so the check does not depend on how they are nested. The
    // quotes make it match the whole value.
    QVERIFY(QJsonDocument(user["fields"].toArray()).toJson().contains("\"demo@example.com\""));
    const QJsonArray profiles = user["profiles"].toArray();
    QVERIFY(std::any_of(profiles.begin(), profiles.end(), [](const QJsonValue& p) { return p["system"] == "dnd"; }));
    // Each profile must have a calendar marked "api" somewhere in its data, whichever position it
    // has in the list.
    for (const QJsonValue& profile : profiles)
        QVERIFY(QJsonDocument(profile["pbx_calendar"].toArray()).toJson().contains("\"api\""));
    QVERIFY(!user["avatars"].toArray().isEmpty());
    QVERIFY(user.contains("default_hidden_callerid") && user.contains("status_callwaiting"));
    QVERIFY(QJsonDocument(user["schedules"].toArray()).toJson().contains("2025-10-31T"));
    // The same path with the other token answers for the other user, which shows that the token
    // decides and not the request.
    QCOMPARE(send("GET", ownUserPath, {}, "tfa-access-token").object().value("user")["id"].toString(), otherUser);

    // What the items fetch from these replies: icons and avatars.
    const QJsonArray icons = own["icons"].toArray();
    // Makes sure the loop below has something to check.
    QVERIFY(icons.size() >= 6);
    for (const QJsonValue& icon : icons) {
        // The icon's url is relative to the API base, because send() puts that in front.
        const reply image = send("GET", icon["url"].toString());
        QCOMPARE(image.status, 200);
        QCOMPARE(image.contentType, QByteArray("image/svg+xml"));
    }
    // The avatar id is taken from the reply and not written out, so the test follows the link a
    // client would follow.
    const QString avatar = user["pbx_avatar_id"].toString();
    const reply png = send("GET", "/user/" + demoUser + "/avatar/" + avatar + "/image/png");
    QCOMPARE(png.status, 200);
    // The start of the PNG signature. The escape \x89 ends before the P, which is no hexadecimal
    // digit, so it is one byte followed by three letters.
    QVERIFY(png.body.startsWith("\x89PNG"));
    QVERIFY(!send("GET", "/color").body.isEmpty());
}

void tst_democompany::sameDataOnTwoStarts()
{
    // A second process beside the first one. Both must generate the same company, or tests and
    // benchmarks would see other data on each run.
    fakePlatformProcess second;
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    // The last entry is wrapped in QString because the elements of the braced list must have one
    // type.
    for (const QString& path : {usersPath, contactsPath, ownUserPath, QString("/color")}) {
        const reply first = send("GET", path);
        // Two equal error replies would pass the comparison, so success is checked first.
        QCOMPARE(first.status, 200);
        // Compares bytes, which includes the order of users, keys and ids. Upon a difference only
        // the path is printed, as the bodies hold thousands of entries.
        QVERIFY2(first.body == sendTo(second, "GET", path, {}, fakePlatformProcess::defaultToken).body,
                 qPrintable(path));
    }
}

// The big replies are stored between resets; a reset brings back the
// company as generated, with or without a change before it.
void tst_democompany::resetRestoresTheCompany()
{
    const QByteArray generated = send("GET", usersPath).body;
    // First a reset with nothing changed, then one after a change: the two cases must end in the
    // same bytes.
    QVERIFY(m_platform.reset());
    QVERIFY(send("GET", usersPath).body == generated);
    QCOMPARE(send("POST", "/user/1005/favorite").status, 200);
    // The stored reply must not outlive a change. Without this check a reply that ignores the new
    // favourite would let the last comparison pass too.
    QVERIFY(send("GET", usersPath).body != generated);
    QVERIFY(m_platform.reset());
    QVERIFY(send("GET", usersPath).body == generated);
}

void tst_democompany::pages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("total");

    // The page sizes do not divide the totals, so the last page is short: 1500, 1500, 1500 and 500
    // contacts, 4 and 2 profiles.
    QTest::newRow("contacts") << "/user/contacts" << "contacts" << 1500 << 5000;
    QTest::newRow("profiles") << "/user/" + demoUser + "/profiles" << "profiles" << 4 << 6;
}

// Pages read in turn give every element once, in the unpaged order; a page
// past the end is empty.
void tst_democompany::pages()
{
    QFETCH(QString, path);
    QFETCH(QString, list);
    QFETCH(int, pageSize);
    QFETCH(int, total);
    // Renders the ids as text, so that lists with numeric ids and lists with textual ones can be
    // compared alike.
    auto idsOf = [](const QJsonArray& array) {
        QStringList ids;
        for (const QJsonValue& element : array)
            ids.append(rendered(element["id"]));
        return ids;
    };
    // The complete list in one request is the reference for order and content of the pages.
    const QStringList whole = idsOf(send("GET", path + "?limit=" + QString::number(total)).object()[list].toArray());
    QCOMPARE(whole.size(), total);
    QStringList paged;
    for (int offset = 0; offset <= total; offset += pageSize) {
        // The path must be free of percent escapes: after it has been filled in, the later arg()
        // calls would take a %2F in it for place marker 2.
        const QString page = QStringLiteral("%1?limit=%2&offset=%3").arg(path).arg(pageSize).arg(offset);
        const QStringList ids = idsOf(send("GET", page).object()[list].toArray());
        // The rest after the offset, at most a full page: at offset 4500 of 5000 contacts
        // clamp(500, 0, 1500) gives 500.
        QCOMPARE(ids.size(), std::clamp(total - offset, 0, pageSize));
        paged += ids;
    }
    // Equal lists mean that no element is missing, doubled or moved at a page border.
    QCOMPARE(paged, whole);
}

void tst_democompany::actions_data()
{
    // A row names a request, the place to read (readPath, list, id and key, as read() takes them)
    // and the value there before and after. Values are written as rendered() gives them, and "*"
    // stands for any value that is neither absent nor null.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("readPath");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString own = ownUserPath;
    QTest::newRow("favourite user") << QByteArray("POST") << "/user/1005/favorite" << QByteArray() << usersPath
                                    << "users" << "1005" << "favorite" << "null" << "true";
    // The opposite directions use different users, 1005 and 1004, since each row starts from a
    // reset company and needs the right start value.
    QTest::newRow("unfavourite user") << QByteArray("DELETE") << "/user/1004/favorite" << QByteArray() << usersPath
                                      << "users" << "1004" << "favorite" << "true" << "null";
    QTest::newRow("favourite contact") << QByteArray("POST") << "/contact/50002/favorite" << QByteArray()
                                       << contactsPath << "contacts" << "50002" << "favorite" << "null" << "true";
    QTest::newRow("unfavourite contact") << QByteArray("DELETE") << "/contact/50001/favorite" << QByteArray()
                                         << contactsPath << "contacts" << "50001" << "favorite" << "true" << "null";
    // An empty id makes read() take the object under "user" itself, as the own view has one user
    // and not a list.
    QTest::newRow("hide caller id") << QByteArray("PATCH") << "/user/1001" << QByteArray("default_hidden_callerid=1")
                                    << own << "user" << "" << "default_hidden_callerid" << "0" << "1";
    QTest::newRow("call waiting off") << QByteArray("PATCH") << "/user/1001" << QByteArray("status_callwaiting=0")
                                      << own << "user" << "" << "status_callwaiting" << "1" << "0";
    // The body has an encoded colon, ampersand and question mark and a + for each space, so the
    // note proves the decoding. The empty value before means that the key exists with an empty
    // text, since a missing one would read "absent".
    QTest::newRow("operator note") << QByteArray("POST") << "/operator/contact/50010/note"
                                   << QByteArray("note=Call+after+10%3A00+%26+ask%3F") << "/operator/contact/50010/note"
                                   << "" << "" << "note" << "" << "Call after 10:00 & ask?";
    QTest::newRow("priority contact") << QByteArray("POST") << "/contact/50002/profileexception" << QByteArray()
                                      << contactsPath << "contacts" << "50002" << "pbx_profile_exception_id"
                                      << "absent" << "*";
    // The same route takes a user's id as well as a contact's. The result shows up in the user
    // list, not among the contacts.
    QTest::newRow("priority user") << QByteArray("POST") << "/contact/1003/profileexception" << QByteArray()
                                   << usersPath << "users" << "1003" << "pbx_profile_exception_id" << "absent" << "*";
    // The key itself has to go away, unlike "favorite", which returns to null.
    QTest::newRow("no priority") << QByteArray("DELETE") << "/contact/50001/profileexception" << QByteArray()
                                 << contactsPath << "contacts" << "50001" << "pbx_profile_exception_id" << "*"
                                 << "absent";
    // User 1001 starts with 100003 in effect through a schedule, and the forced profile has to win
    // over it.
    QTest::newRow("force profile") << QByteArray("POST") << "/user/1001/profile/100002" << QByteArray() << usersPath
                                   << "users" << "1001" << "pbx_profile_id" << "100003" << "100002";
    // The demo account may handle its colleagues' profiles and calendars.
    QTest::newRow("force colleague's profile") << QByteArray("POST") << "/user/1002/profile/100014" << QByteArray()
                                               << usersPath << "users" << "1002" << "pbx_profile_id" << "100011"
                                               << "100014";
    // Profile 0 is no profile but the request to cancel. The type turns from "scheduled" to
    // "default", so a schedule that is still running gives way as well.
    QTest::newRow("cancel profile") << QByteArray("POST") << "/user/1001/profile/0" << QByteArray() << own << "user"
                                    << "" << "pbx_profile_type" << "scheduled" << "default";
    // Ends the running occurrence: the user no longer names a schedule as the cause of its
    // profile. The row below deletes the schedule itself from its calendar.
    QTest::newRow("end schedule now") << QByteArray("DELETE") << "/schedule/300001/at-timestamp" << QByteArray() << own
                                      << "user" << "" << "profile_pbx_calendar_schedule_id" << "300001" << "null";
    QTest::newRow("delete schedule") << QByteArray("DELETE") << "/calendar/200003/schedule/300001" << QByteArray()
                                     << own << "user" << "" << "schedules#300001" << "present" << "absent";
    // A weekly series from Monday 4 January 2027 to the end of June, looked up in the week from 1
    // March. That lies eight weeks after the start, so the name is found only if the repetition is
    // worked out for the range asked for.
    QTest::newRow("create schedule")
        << QByteArray("POST") << "/calendar/200004/schedule"
        << QByteArray("start=2027-01-04T11%3A00%3A00Z&end=2027-01-04T12%3A00%3A00Z&repeat_every=1&repeat=weekly"
                      "&name=Walk+%26+talk&repeat_every_end=2027-06-30T00%3A00%3A00Z")
        << "/user/1001/profile/schedule?start=2027-03-01T00%3A00%3A00Z&end=2027-03-08T00%3A00%3A00Z" << ""
        << "" << "schedules#Walk & talk" << "absent" << "present";
    // The times are relative to the present because the schedule must be running when the row is
    // executed: it began a minute ago and lasts another hour, which leaves time for the rows
    // before it. The colons are percent-encoded, and the UTC time gives the Z that the platform
    // demands.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray running = "start=" + QUrl::toPercentEncoding(now.addSecs(-60).toString(Qt::ISODate))
                               + "&end=" + QUrl::toPercentEncoding(now.addSecs(3600).toString(Qt::ISODate))
                               + "&repeat_every=0&repeat=no-repeat&name=";
    // A schedule that covers the present must take effect on creation: calendar 200004 brings in
    // profile 100004 in place of 100003.
    QTest::newRow("running schedule takes effect") << QByteArray("POST") << "/calendar/200004/schedule" << running
                                                   << usersPath << "users" << "1001" << "pbx_profile_id" << "100003"
                                                   << "100004";
    // The demo account books for user 1002 and reads that user's schedules for the one day.
    // handlingOthersRefused_data() has the opposite direction, which gets 403.
    QTest::newRow("book colleague's calendar")
        << QByteArray("POST") << "/calendar/200014/schedule"
        << QByteArray("start=2027-01-04T11%3A00%3A00Z&end=2027-01-04T12%3A00%3A00Z&repeat_every=0&repeat=no-repeat"
                      "&name=Dentist")
        << "/user/1002/profile/schedule?start=2027-01-04T00%3A00%3A00Z&end=2027-01-05T00%3A00%3A00Z" << "" << ""
        << "schedules#Dentist" << "absent" << "present";
}

void tst_democompany::actions()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, readPath);
    QFETCH(QString, list);
    QFETCH(QString, id);
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // The star is for ids the platform assigns, which the table can't know. The conditional covers
    // both cases: with a star the text must be a real value, otherwise it must be equal.
    const auto matches = [](const QString& seen, const QString& expected) {
        return expected == "*" ? seen != "absent" && seen != "null" : seen == expected;
    };
    // Checked before the action, so that a row can't pass merely because the demo data already had
    // the final value.
    const QString seenBefore = read(readPath, list, id, key);
    QVERIFY2(matches(seenBefore, before), qPrintable(seenBefore));
    const reply answer = send(method, path, body);
    QCOMPARE(answer.status, 200);
    // Actions answer with a JSON object too, so a client can parse a reply without looking at the
    // verb.
    QVERIFY(QJsonDocument::fromJson(answer.body).isObject());
    const QString seenAfter = read(readPath, list, id, key);
    QVERIFY2(matches(seenAfter, after), qPrintable(seenAfter));
}

void tst_democompany::handlingOthersRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("token");

    // The token is part of the row, because the same kind of request is allowed for one account
    // and refused for the other.
    const QByteArray demo = fakePlatformProcess::defaultToken;
    const QByteArray other = "tfa-access-token";
    const QByteArray schedule = "start=2027-01-04T11%3A00%3A00Z&end=2027-01-04T12%3A00%3A00Z&repeat_every=0"
                                "&repeat=no-repeat&name=";
    // Another user's settings; the demo user's profiles, calendars and
    // schedules for an account without the right to handle them.
    QTest::newRow("other's settings") << QByteArray("PATCH") << "/user/1002" << QByteArray("status_callwaiting=0")
                                      << demo;
    // The mirror image of "force colleague's profile" in actions_data(), where the demo account
    // does this to user 1002 and succeeds.
    QTest::newRow("other's profile") << QByteArray("POST") << "/user/1001/profile/100002" << QByteArray() << other;
    // The user in the path is the caller itself, but profile 100011 belongs to 1002. The profile
    // has to fit the user in the path, even for an account that may handle both.
    QTest::newRow("other's profile, own path") << QByteArray("POST") << "/user/1001/profile/100011" << QByteArray()
                                               << demo;
    QTest::newRow("other's calendar") << QByteArray("POST") << "/calendar/200004/schedule" << schedule << other;
    QTest::newRow("other's schedule") << QByteArray("DELETE") << "/calendar/200004/schedule/300002" << QByteArray()
                                      << other;
    QTest::newRow("other's schedule now") << QByteArray("DELETE") << "/schedule/300002/at-timestamp" << QByteArray()
                                          << other;
}

void tst_democompany::handlingOthersRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, token);

    // 403 throughout: the things named exist, they are just not the caller's to change in this
    // way.
    expectRefused(method, path, body, token, 403);
}

void tst_democompany::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    // A complete one-off schedule. The malformed rows below change one detail of a copy, so that
    // this detail alone explains the refusal.
    const QByteArray schedule = "start=2027-01-04T11%3A00%3A00Z&end=2027-01-04T12%3A00%3A00Z&repeat_every=0"
                                "&repeat=no-repeat&name=";
    // Unknown ids.
    QTest::newRow("unknown user settings") << QByteArray("PATCH") << "/user/9999" << QByteArray("status_callwaiting=0")
                                           << 404;
    QTest::newRow("unknown profile") << QByteArray("POST") << "/user/1001/profile/999999" << QByteArray() << 404;
    // 1001 is a user's id and not a profile's. The ids of one kind must not be found under the
    // route of another, and the next two rows do the same with a contact under the user route and
    // a user under the contact route.
    QTest::newRow("unknown profile read") << QByteArray("GET") << "/profile/1001" << QByteArray() << 404;
    QTest::newRow("unknown favourite") << QByteArray("POST") << "/user/50001/favorite" << QByteArray() << 404;
    QTest::newRow("unknown note") << QByteArray("GET") << "/operator/contact/1001/note" << QByteArray() << 404;
    QTest::newRow("unknown exception") << QByteArray("POST") << "/contact/9999/profileexception" << QByteArray() << 404;
    QTest::newRow("unknown schedule") << QByteArray("DELETE") << "/schedule/999/at-timestamp" << QByteArray() << 404;
    // Schedule 300001 exists, but in calendar 200003. Deleting it through another calendar's path
    // must fail like an unknown id.
    QTest::newRow("schedule of another calendar") << QByteArray("DELETE") << "/calendar/200009/schedule/300001"
                                                  << QByteArray() << 404;
    QTest::newRow("unknown avatar") << QByteArray("GET") << "/user/1002/avatar/400001/image/png" << QByteArray() << 404;
    // %2F is an encoded slash, so the name decodes to ../routes.json. It is looked up among the
    // icon names, is none of them and gets 404.
    QTest::newRow("icon outside the list") << QByteArray("GET") << "/resources/icon/..%2Froutes.json" << QByteArray()
                                           << 404;
    QTest::newRow("unknown user's profiles") << QByteArray("GET") << "/user/9999/profiles?limit=200" << QByteArray()
                                             << 404;
    // Malformed requests.
    QTest::newRow("no setting") << QByteArray("PATCH") << "/user/1001" << QByteArray("hidden=1") << 400;
    QTest::newRow("setting not a flag") << QByteArray("PATCH") << "/user/1001" << QByteArray("status_callwaiting=yes")
                                        << 400;
    // A body without the key "note" is an error and not an empty note, so an existing note can't
    // be wiped by a mistyped key.
    QTest::newRow("note missing") << QByteArray("POST") << "/operator/user/1002/note" << QByteArray("text=x") << 400;
    // The times are swapped, so the end lies one hour before the start.
    QTest::newRow("end before start")
        << QByteArray("POST") << "/calendar/200004/schedule"
        << QByteArray("start=2027-01-04T12%3A00%3A00Z&end=2027-01-04T11%3A00%3A00Z&repeat_every=0&repeat=no-repeat")
        << 400;
    QTest::newRow("unknown repeat") << QByteArray("POST") << "/calendar/200004/schedule"
                                    << QByteArray(schedule).replace("no-repeat", "hourly") << 400;
    // replace() changes both times: 00Z loses its Z in start and in end, which leaves local times
    // that no one can place without a zone.
    QTest::newRow("time without zone") << QByteArray("POST") << "/calendar/200004/schedule"
                                       << QByteArray(schedule).replace("00Z", "00") << 400;
    QTest::newRow("unknown time zone") << QByteArray("GET") << "/user/1001/profile/schedule/next?timezone=Mars%2FBase"
                                       << QByteArray() << 400;
    // Decodes to ../../etc/hostname, which must be treated as an unknown zone name like the row
    // above and never as a file to open.
    QTest::newRow("time zone as a path") << QByteArray("GET")
                                         << "/user/1001/profile/schedule/next?timezone=..%2F..%2Fetc%2Fhostname"
                                         << QByteArray() << 400;
    // The zone is required, not replaced by a default, because the time of a repeated schedule
    // depends on it.
    QTest::newRow("no time zone") << QByteArray("GET") << "/user/profile/schedule/next/company" << QByteArray() << 400;
    QTest::newRow("bad range") << QByteArray("GET") << "/user/1001/profile/schedule?start=today&end=tomorrow"
                               << QByteArray() << 400;
    QTest::newRow("bad limit") << QByteArray("GET") << "/user/contacts?limit=-1" << QByteArray() << 400;
    QTest::newRow("bad offset") << QByteArray("GET") << "/user/contacts?limit=10&offset=-3" << QByteArray() << 400;
    // The part asked for is unknown and it is the only one, so there is nothing to answer with.
    QTest::newRow("nothing to fetch") << QByteArray("GET") << "/combifetch?read_user%5B%5D=secrets" << QByteArray()
                                      << 400;
}

void tst_democompany::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    // Sent by the account with the wider rights, so a refusal here comes from the request and not
    // from a lack of permission.
    expectRefused(method, path, body, fakePlatformProcess::defaultToken, status);
}

void tst_democompany::expectRefused(const QByteArray& method, const QString& path, const QByteArray& body,
                                    const QByteArray& token, int status)
{
    // The complete own view as bytes, to be compared after the refusal. It includes settings,
    // profiles and schedules, so a change to one of them shows without naming it.
    const QByteArray before = send("GET", ownUserPath).body;
    // The request goes out with the row's token, while the view around it is read with the demo
    // user's.
    const reply answer = send(method, path, body, token);
    QCOMPARE(answer.status, status);
    QVERIFY(answer.object().contains("error"));
    QCOMPARE(send("GET", ownUserPath).body, before);
    // The other user's own view is untouched as well.
    const QJsonObject other = send("GET", ownUserPath, {}, "tfa-access-token").object()["user"].toObject();
    // The second account has no snapshot, so two values are compared with those of a freshly reset
    // company: call waiting on and the default profile. These are the ones that rows aimed at 1002
    // could have changed.
    QCOMPARE(other["status_callwaiting"].toInt(), 1);
    QCOMPARE(other["pbx_profile_type"].toString(), QString("default"));
}

void tst_democompany::pickupNeedsARingingCall()
{
    // The users are picked by what they are doing and not by id, so the test does not depend on
    // which colleague the demo data lets ring.
    const QJsonArray users = send("GET", usersPath).object()["users"].toArray();
    QString ringing;
    QString idle;
    for (const QJsonValue& user : users) {
        // toInt() gives 0 for a missing status too, so such a user would count as idle. The
        // isEmpty() checks below keep the first match of each kind.
        const int status = user["status"].toInt();
        if (status == 8 && ringing.isEmpty())
            ringing = user["id"].toString();
        if (status == 0 && idle.isEmpty())
            idle = user["id"].toString();
    }
    // Without both kinds of user the requests below would go to a path with no id.
    QVERIFY(!ringing.isEmpty() && !idle.isEmpty());
    QCOMPARE(send("POST", "/user/pickup/" + ringing).status, 200);
    // An existing user without a call to pick up is a conflict, 409, while an unknown id is 404. A
    // client can tell "too late" from "wrong user" by that.
    QCOMPARE(send("POST", "/user/pickup/" + idle).status, 409);
    QCOMPARE(send("POST", "/user/pickup/9999").status, 404);
}

namespace {

// A program's event connection that keeps the frames it gets.
struct eventListener
{
    eventListener()
    {
        socket.setProxy(QNetworkProxy::NoProxy);
        // The lambda holds the address of this object, so a listener has to stay where it was
        // made. The connection ends with the socket, which is a member, so no frame arrives after
        // the object is gone.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) { frames << text; });
    }

    // All frames as one text, good for searching. The events are JSON inside a JSON string, so
    // their quotes appear with a backslash, and the search texts must have it too.
    QString received() const { return frames.join('\n'); }

    QWebSocket socket;
    QStringList frames;
};

} // namespace

// The platform pushes what changed: a profile in effect to everyone, the own
// settings to the own user only, schedules to everyone.
void tst_democompany::changesArePushed()
{
    eventListener own;
    eventListener other;
    // Both accounts connect before anything is changed. One after the other, so that the rising
    // count of authenticated connections can be assigned to the one just opened.
    for (const auto& [listener, token] : {std::pair{&own, QByteArray(fakePlatformProcess::defaultToken)},
                                          std::pair{&other, QByteArray("tfa-access-token")}}) {
        const int before = m_platform.eventChannelState()["authenticated"].toInt();
        // The platform opens the talk with the frame "o", and the login is sent only after it.
        listener->socket.open(QUrl(m_platform.eventsUrl() + "/123/" + token + "/websocket"));
        QTRY_COMPARE(listener->frames, QStringList{"o"});
        // A JSON array with one string, which again holds the JSON of the event. The raw strings
        // write the escaped quotes as they go over the wire, with the token put in between.
        listener->socket.sendBinaryMessage(R"(["[\"authenticate\",{\"authorization\":\"Bearer )" + token
                                           + R"(\"}]"])");
        // Waits on the platform's own count, because an action sent before the login has been
        // handled would not be pushed to this listener.
        QTRY_COMPARE(m_platform.eventChannelState()["authenticated"].toInt(), before + 1);
    }

    // The private setting goes first and the schedule last, which the checks below build on.
    QCOMPARE(send("PATCH", "/user/1001", "status_callwaiting=0").status, 200);
    QCOMPARE(send("POST", "/user/1001/profile/100002").status, 200);
    QCOMPARE(send("DELETE", "/calendar/200003/schedule/300001").status, 200);
    // The event of the last action. Once it is there, those of the two earlier actions have been
    // delivered as well, so the missing status_callwaiting below means "not sent" and not "not
    // yet".
    QTRY_VERIFY(other.received().contains("UserScheduleDelete"));
    QVERIFY(other.received().contains(R"(\"pbx_profile_id\":\"100002\")"));
    QVERIFY(!other.received().contains("status_callwaiting"));
    // The own connection is waited for separately, as the order of frames holds within one
    // connection and not between two.
    QTRY_VERIFY(own.received().contains("UserScheduleDelete"));
    QVERIFY(own.received().contains(R"(\"status_callwaiting\":0)"));
}

void tst_democompany::nextSchedules()
{
    // Taken before the request, so that the start received can be compared with the time at which
    // it was asked for.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject next =
        send("GET", "/user/" + demoUser + "/profile/schedule/next?timezone=Europe%2FBerlin").object();
    const QDateTime start = QDateTime::fromString(next["start"].toString(), Qt::ISODate);
    // The demo user's daily lunch comes within a day.
    QVERIFY2(start > now.addSecs(-5) && start <= now.addDays(1), qPrintable(next["start"].toString()));
    QVERIFY(next["pbx_profile"].toObject().contains("name"));

    const QJsonObject company =
        send("GET", "/user/profile/schedule/next/company?timezone=Europe%2FBerlin").object();
    // The company's reply is an object keyed by user id. The demo user's entry must name the same
    // schedule as the request for that user alone.
    QCOMPARE(company[demoUser]["id"], next["id"]);
    // More than half of the 2000 users have something ahead, so the reply is a large one.
    QVERIFY(company.size() > 1000);
}

void tst_democompany::seriesOccurrences_data()
{
    // Times are given in UTC, but the series is worked out in Berlin time: 08:00Z in winter is 9
    // o'clock there, and it is 9 o'clock that repeats. The rows probe where the two differ and
    // where a month is too short.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("every");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("next"); // UTC; empty: none

    // Berlin: UTC+1 in winter, UTC+2 from 26 March 2028 (and 29 March 2026).
    QTest::newRow("monthly from the 31st, February")
        << "2026-01-31T08:00:00Z" << "monthly" << 1 << "" << "2026-02-01T00:00:00Z" << "2026-02-28T08:00:00Z";
    // The start on 31 December has no counterpart in February, so the last day is taken, which in
    // 2028 is the 29th.
    QTest::newRow("monthly from the 31st, leap year")
        << "2027-12-31T08:00:00Z" << "monthly" << 1 << "" << "2028-02-01T00:00:00Z" << "2028-02-29T08:00:00Z";
    // February's shorter day must not stick: the day is counted from the start of the series, not
    // from the occurrence before. On 31 March summer time is in force, so 9 o'clock in Berlin is
    // 07:00Z.
    QTest::newRow("monthly from the 31st, back to the 31st")
        << "2026-01-31T08:00:00Z" << "monthly" << 1 << "" << "2026-03-01T00:00:00Z" << "2026-03-31T07:00:00Z";
    // From Monday 23 March to Monday 30 March 2026, with the change on the 29th in between. The
    // local time stays at 9 o'clock, and the UTC time moves from 08:00 to 07:00.
    QTest::newRow("weekly across daylight saving")
        << "2026-03-23T08:00:00Z" << "weekly" << 1 << "" << "2026-03-24T00:00:00Z" << "2026-03-30T07:00:00Z";
    // From 5 January 2026 to 5 January 2029 there are 365 + 365 + 366 = 1096 days, an even number,
    // so the series has an occurrence that day at 08:00. It has already begun at 09:00, hence the
    // 7th.
    QTest::newRow("daily every 2, years later")
        << "2026-01-05T08:00:00Z" << "daily" << 2 << "" << "2029-01-05T09:00:00Z" << "2029-01-07T08:00:00Z";
    // An interval of 0 would never move forward. Counted as 1 it gives the next day.
    QTest::newRow("repeat every 0 counts as 1")
        << "2026-01-05T08:00:00Z" << "daily" << 0 << "" << "2026-01-05T09:00:00Z" << "2026-01-06T08:00:00Z";
    // 9 January 2026 is a Friday and its occurrence has begun at 16:00, so the next one is on
    // Monday the 12th.
    QTest::newRow("workdays skip the weekend")
        << "2026-01-05T16:00:00Z" << "workdays" << 1 << "" << "2026-01-09T17:00:00Z" << "2026-01-12T16:00:00Z";
    // The end of the series lies before the time asked about, although the daily pattern alone
    // would go on.
    QTest::newRow("series ended") << "2026-01-05T08:00:00Z" << "daily" << 1 << "2026-01-10T00:00:00Z"
                                  << "2026-01-10T09:00:00Z" << "";
    // Without a repetition the start itself is the one occurrence, whatever repeat_every says. The
    // next row has it in the past and expects none.
    QTest::newRow("one-off ahead") << "2027-07-01T08:00:00Z" << "no-repeat" << 0 << "" << "2026-01-01T00:00:00Z"
                                   << "2027-07-01T08:00:00Z";
    QTest::newRow("one-off over") << "2026-01-05T08:00:00Z" << "no-repeat" << 0 << "" << "2026-01-06T00:00:00Z"
                                  << "";
}

void tst_democompany::seriesOccurrences()
{
    QFETCH(QString, start);
    QFETCH(QString, repeat);
    QFETCH(int, every);
    QFETCH(QString, until);
    QFETCH(QString, now);
    QFETCH(QString, next);

    // Parsed only to derive the end, which is always one hour after the start. The rows thus need
    // no column for it.
    const QDateTime begin = QDateTime::fromString(start, Qt::ISODate);
    // Has the keys of a schedule as the platform keeps it. An empty until becomes a JSON null,
    // which stands for a series without an end.
    const QJsonObject schedule{{"start", start},
                               {"end", begin.addSecs(3600).toString(Qt::ISODate)},
                               {"repeat", repeat},
                               {"repeat_every", every},
                               {"repeat_every_end", until.isEmpty() ? QJsonValue() : QJsonValue(until)}};
    // Calls the calculation directly and not over REST, which allows a free choice of the present
    // time. The platform's own requests take the real one.
    const std::optional<scheduleSeries::occurrence> found =
        scheduleSeries(schedule, QTimeZone("Europe/Berlin")).nextAfter(QDateTime::fromString(now, Qt::ISODate));
    // The occurrence is converted to UTC before it is written as text, so that the zone it is held
    // in does not matter. No occurrence becomes an empty text, as in the table.
    QCOMPARE(found ? found->start.toUTC().toString(Qt::ISODate) : QString(), next);
    // The length must stay one hour for the occurrence found, also where the clocks have changed
    // since the start of the series.
    if (found)
        QCOMPARE(found->start.secsTo(found->end), 3600);
}

// The tests need an event loop for the network but no GUI. The moc file is included after it
// because the test class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_democompany)
#include "tst_democompany.moc"
