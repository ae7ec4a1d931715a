/*
 * Answers the fake server's requests about users, contacts, profiles, schedules, avatars and notes
 * from one demo company held in memory. addHandlers binds route names to methods; a method checks
 * its input, reads or edits the company that company() makes on first use, and replies with JSON,
 * a fixture or an error. Favorites, exceptions and contact visibility depend on the viewer behind
 * the request. The color, user and contact lists are kept as bytes by cachedJson, so an edit to
 * data they show has to call changed(). Many edits are also pushed as events, and reset puts the
 * generated company back.
 */
#include "tests/fakeplatform/directoryroutes.h"

#include "tests/fakeplatform/scheduleseries.h"

#include <algorithm>

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace {

using answer = fakePlatform::answer;

answer directoryReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

// "limit" of the query: fallback when absent, nothing when it is no positive number.
std::optional<int> queryLimit(const fakeRequest& request, int fallback)
{
    // Only the first "limit" counts, so limit=20&limit=5 gives 20. Text that is no int, or is too
    // large for one, leaves ok false and ends as nothing, which the callers turn into a 400
    // instead of falling back to the default.
    const QStringList values = request.queryValues("limit");
    if (values.isEmpty())
        return fallback;
    bool ok = false;
    const int limit = values.first().toInt(&ok);
    return ok && limit > 0 ? std::optional<int>(limit) : std::nullopt;
}

// "offset" of the query (the rows a page skips): 0 when absent, nothing when
// it is no number from 0 up.
std::optional<int> queryOffset(const fakeRequest& request)
{
    const QStringList values = request.queryValues("offset");
    if (values.isEmpty())
        return 0;
    bool ok = false;
    const int offset = values.first().toInt(&ok);
    return ok && offset >= 0 ? std::optional<int>(offset) : std::nullopt;
}

// The IANA zone of the "timezone" query item; invalid when absent or unknown.
// Only a text of id characters (no dots) is made into a zone, as the zone
// looks its id up as a file below the zone folder.
QTimeZone requestZone(const fakeRequest& request)
{
    // The pattern needs at least one character on each side of a slash, so "Europe/Berlin" passes
    // while an empty text, "/Berlin" or "Europe/" does not. An absent item reads as an empty text
    // and so takes the same path to the invalid zone that callers check for.
    static const QRegularExpression zoneId(QStringLiteral("^[A-Za-z0-9_+:-]+(/[A-Za-z0-9_+:-]+)*$"));
    const QString id = request.queryValues("timezone").value(0);
    return zoneId.match(id).hasMatch() ? QTimeZone(id.toUtf8()) : QTimeZone();
}

// An ISO 8601 date-time with "Z" or an offset; invalid otherwise.
QDateTime timestampOf(const QString& text)
{
    // Without a zone at its end Qt would read the text as local time, and the reply would depend
    // on the machine. So "10:00:00Z" and "10:00:00+02:00" are accepted as endings, while a bare
    // "10:00:00" gives an invalid time that callers refuse.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    return zoned.match(text).hasMatch() ? QDateTime::fromString(text, Qt::ISODate) : QDateTime();
}

// Stored and pushed times share this one form, in whole seconds with a "Z" at the end:
// 12:00:00+02:00 becomes 10:00:00Z. Fractions of a second are dropped.
QString utcTimestamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// An absent value is no flag either. avatarPatch relies on that: once this returns true it reads
// the optional without another check.
bool isFlagValue(const std::optional<QString>& value)
{
    return value && (*value == "0" || *value == "1");
}

} // namespace

directoryRoutes::directoryRoutes(std::function<QString(const QString&)> userOf, fixtureFunction fixture,
                                 QObject* parent)
    : QObject(parent)
    , m_userOf(std::move(userOf))
    , m_fixture(std::move(fixture))
{
}

void directoryRoutes::addHandlers(handlerTable& handlers)
{
    // The names are the keys under which the routes look up their handler, so a renamed entry must
    // be renamed there as well. The handlers made below keep a pointer to this object, so the
    // table must not be used after the object is gone.
    const QList<QPair<const char*, answer (directoryRoutes::*)(const fakeRequest&)>> table{
        {"colors", &directoryRoutes::colors},
        {"combifetch", &directoryRoutes::combifetch},
        {"userContacts", &directoryRoutes::userContacts},
        {"userProfiles", &directoryRoutes::userProfiles},
        {"profile", &directoryRoutes::profile},
        {"nextSchedule", &directoryRoutes::nextSchedule},
        {"companyNextSchedules", &directoryRoutes::companyNextSchedules},
        {"userSchedules", &directoryRoutes::userSchedules},
        {"avatarImage", &directoryRoutes::avatarImage},
        {"profileIcon", &directoryRoutes::profileIcon},
        {"pickup", &directoryRoutes::pickup},
        {"favorite", &directoryRoutes::favorite},
        {"userSettings", &directoryRoutes::userSettings},
        {"operatorNote", &directoryRoutes::operatorNote},
        {"profileException", &directoryRoutes::profileException},
        {"activateProfile", &directoryRoutes::activateProfile},
        {"endSchedule", &directoryRoutes::endSchedule},
        {"deleteSchedule", &directoryRoutes::deleteSchedule},
        {"createSchedule", &directoryRoutes::createSchedule},
        // The user-details editor.
        {"avatarList", &directoryRoutes::avatarList},
        {"avatarUpload", &directoryRoutes::avatarUpload},
        {"avatarPatch", &directoryRoutes::avatarPatch},
        {"avatarDelete", &directoryRoutes::avatarDelete},
        {"fieldCreate", &directoryRoutes::fieldCreate},
        {"fieldDelete", &directoryRoutes::fieldDelete},
        {"contactDelete", &directoryRoutes::contactDelete},
        {"createContact", &directoryRoutes::createContact},
        {"contactDetails", &directoryRoutes::contactDetails},
        {"updateContact", &directoryRoutes::updateContact},
        {"linkContactDepartment", &directoryRoutes::linkContactDepartment},
        {"unlinkContactDepartment", &directoryRoutes::unlinkContactDepartment}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

// Goes back to the generated state without generating again where it can: m_generated is left
// untouched by the routes, which edit m_company only, so copying it over undoes the edits.
void directoryRoutes::reset(const QJsonArray& accounts)
{
    QStringList logins;
    for (const QJsonValue& account : accounts)
        logins.append(account["username"].toString());
    // The lists are compared in order, so the same logins in another order also count as
    // different. The old company is then dropped and the next call of company() makes one for the
    // new logins.
    if (logins != m_logins)
        m_generated.reset();
    m_logins = logins;
    m_company = m_generated;
    // The stored replies stay while nothing they show has changed: every
    // start of the benchmarks resets, and serialising the big replies again
    // would cost each of them.
    if (m_touched || !m_generated)
        changed();
    m_touched = false;
}

void directoryRoutes::setCompanySize(demoCompany::size counts)
{
    // Both copies go, as the new counts take effect only when company() generates again. Stored
    // replies would still show the old size, hence changed().
    m_counts = counts;
    m_generated.reset();
    m_company.reset();
    changed();
}

// The company is made on the first access and kept twice, once as the master for reset and once as
// the working copy that is returned. The reference must not be held across reset or
// setCompanySize, which replace or drop that copy.
demoCompany& directoryRoutes::company()
{
    if (!m_generated) {
        m_generated = demoCompany::generate(m_logins, m_counts);
        m_company = m_generated;
    }
    return *m_company;
}

// A token whose login belongs to no user of the company counts as the demo user instead of being
// refused. The filter of pushToUser uses this too, so such a client also receives the demo user's
// events.
QString directoryRoutes::userOfToken(const QString& token)
{
    const demoCompany& directory = company();
    return directory.userByLogin.value(m_userOf(token), directory.demoUserId());
}

// The demo account holds "handle_users_profile_or_calendar"
// (permissions/normal.json), so it handles its colleagues' profiles and
// calendars as well; every other account only its own.
bool directoryRoutes::handlesProfilesOf(const fakeRequest& request, const QString& userId)
{
    const QString viewer = viewerOf(request);
    return viewer == userId || viewer == company().demoUserId();
}

void directoryRoutes::pushToAll(const QString& name, const QJsonObject& payload)
{
    // Without a push function the event is dropped and the request still succeeds. The filter
    // accepts every token, so the event is meant for all connected clients.
    if (m_push)
        m_push({QJsonObject{{"name", name}, {"payload", payload}}}, [](const QString&) { return true; });
}

void directoryRoutes::pushToUser(const QString& userId, const QString& name, const QJsonObject& payload)
{
    // The filter compares users and not tokens, so several sessions of one user all match. userId
    // is captured by value, which keeps the filter independent of how long the caller's string
    // lives.
    if (m_push)
        m_push({QJsonObject{{"name", name}, {"payload", payload}}},
               [this, userId](const QString& token) { return userOfToken(token) == userId; });
}

// Reads the stored user, so callers must call storeUser before they push this; otherwise the event
// would carry the state from before the change. Only the fields that describe the profile in
// effect are taken, not the whole record.
QJsonObject directoryRoutes::profileState(const QString& userId)
{
    static const QStringList keys{"id",
                                  "pbx_profile_type",
                                  "pbx_profile_id",
                                  "default_pbx_profile_id",
                                  "force_pbx_profile_id",
                                  "schedule_pbx_profile_id",
                                  "profile_pbx_calendar_schedule_id"};
    const QJsonObject user = company().user(userId);
    QJsonObject state;
    for (const QString& key : keys)
        state[key] = user[key];
    return state;
}

// make runs only when the key has no stored bytes yet. The key therefore has to name everything
// the reply depends on, such as the viewer and the paging; if one were missing, a viewer could get
// the reply made for another. Later edits show up only after changed() has dropped the stored
// bytes.
answer directoryRoutes::cachedJson(const QString& key, const std::function<QJsonDocument()>& make)
{
    auto stored = m_replies.find(key);
    if (stored == m_replies.end())
        stored = m_replies.insert(key, make().toJson(QJsonDocument::Compact));
    return {200, stored.value(), "application/json", {}};
}

// Works on a copy of the stored user and adds what depends on the viewer. parts decides the rest:
// "fields" is stored with the user and removed unless asked for, while "profiles" and
// "current_schedules" are looked up and added when asked for.
QJsonObject directoryRoutes::userRecord(const QJsonObject& user, const QString& viewer, const QStringList& parts)
{
    const demoCompany& directory = company();
    const QString id = user["id"].toString();
    QJsonObject record = user;
    // A user who is no favorite gets null here, not false. The "user/" prefix keeps user and
    // contact ids apart in the one set per viewer, and it must match what favorite() stores.
    record["favorite"] = directory.favorites.value(viewer).contains("user/" + id) ? QJsonValue(true) : QJsonValue();
    const QString exception = directory.exceptions.value(viewer).value(id);
    if (!exception.isEmpty())
        record["pbx_profile_exception_id"] = exception;
    if (!parts.contains("fields"))
        record.remove("fields");
    if (parts.contains("profiles"))
        record["profiles"] = profilesOf(id);
    // One now is taken for all of the user's schedules, so they are judged at the same moment. The
    // filter sees the plain schedule, while the reply gets the version joined with its profile.
    if (parts.contains("current_schedules")) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        record["current_schedule_pbx_profile"] = schedulesOf(id, [&now](const QJsonObject& schedule) {
            return scheduleSeries(schedule, QTimeZone::utc()).isCurrent(now);
        });
    }
    return record;
}

// The counterpart of userRecord for contacts, with favorites stored under "contact/" plus the id.
// The exception key is left out when the viewer has none, unlike "favorite", which is then null.
QJsonObject directoryRoutes::contactRecord(const QJsonObject& contact, const QString& viewer)
{
    const demoCompany& directory = company();
    const QString id = contact["id"].toString();
    QJsonObject record = contact;
    record["favorite"] = directory.favorites.value(viewer).contains("contact/" + id) ? QJsonValue(true) : QJsonValue();
    const QString exception = directory.exceptions.value(viewer).value(id);
    if (!exception.isEmpty())
        record["pbx_profile_exception_id"] = exception;
    return record;
}

// Extends userRecord, which already handles "profiles" and "fields", with what only the own user
// gets: the call settings and, when asked for, avatars, all schedules and the unread counts. A
// viewer who never changed a setting gets the default-constructed ones.
QJsonObject directoryRoutes::ownUser(const QString& viewer, const QStringList& parts)
{
    const demoCompany& directory = company();
    QJsonObject record = userRecord(directory.user(viewer), viewer, parts);
    const demoCompany::settings settings = directory.userSettings.value(viewer);
    record["default_hidden_callerid"] = settings.hiddenCallerId;
    record["status_callwaiting"] = settings.callWaiting;
    record["nextcall_callerid_pbx_did_id"] = QJsonValue();
    record["force_callerid_pbx_did_id"] = "0";
    if (parts.contains("avatars"))
        record["avatars"] = directory.avatars.value(viewer);
    if (parts.contains("schedules"))
        record["schedules"] = schedulesOf(viewer, [](const QJsonObject&) { return true; });
    // The unread object comes from the fixture and not from the company, so no route here changes
    // it. A body that is no JSON object ends as an empty object.
    if (parts.contains("unread"))
        record["unread"] = QJsonDocument::fromJson(m_fixture("unread.json").body).object();
    return record;
}

QJsonArray directoryRoutes::profilesOf(const QString& userId)
{
    const demoCompany& directory = company();
    QJsonArray profiles;
    for (const QString& id : directory.profilesOfUser.value(userId))
        profiles.append(directory.profiles.value(id));
    return profiles;
}

// Keeps the order of schedulesOfUser. Each id listed there needs its entry in schedules, since a
// stale id would hand an empty object to keep; that is why creating and deleting a schedule update
// both containers.
QJsonArray directoryRoutes::schedulesOf(const QString& userId, const std::function<bool(const QJsonObject&)>& keep)
{
    const demoCompany& directory = company();
    QJsonArray schedules;
    for (const QString& id : directory.schedulesOfUser.value(userId)) {
        if (keep(directory.schedules.value(id)))
            schedules.append(directory.scheduleWithProfile(id));
    }
    return schedules;
}

// Takes the next occurrence of each schedule after now and keeps the earliest. The zone goes into
// the series, as the day and hour of a repeat depend on it. Nothing is returned when no schedule
// has an occurrence to come.
std::optional<QJsonObject> directoryRoutes::nextScheduleOf(const QString& userId, const QTimeZone& zone)
{
    const demoCompany& directory = company();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::optional<QJsonObject> next;
    QDateTime nextStart;
    for (const QString& id : directory.schedulesOfUser.value(userId)) {
        const std::optional<scheduleSeries::occurrence> occurrence =
            scheduleSeries(directory.schedules.value(id), zone).nextAfter(now);
        // On equal starts the schedule listed first wins. With next occurrences at 14:00, 09:00
        // and 09:00 the second replaces the first, and the third is passed over because its start
        // is not earlier.
        if (!occurrence || (next && occurrence->start >= nextStart))
            continue;
        // The reply shows the occurrence and not the series: start and end of the copy are
        // overwritten with its times in UTC, while the stored schedule keeps its own.
        next = directory.scheduleWithProfile(id);
        (*next)["start"] = utcTimestamp(occurrence->start);
        (*next)["end"] = utcTimestamp(occurrence->end);
        nextStart = occurrence->start;
    }
    return next;
}

// Clears both the forced and the scheduled profile, so the default one is in effect again. The
// user is stored before the push, because profileState reads it back. It does not call changed()
// itself; its callers do so afterwards.
void directoryRoutes::restoreDefaultProfile(const QString& userId)
{
    QJsonObject user = company().user(userId);
    user["pbx_profile_type"] = "default";
    user["pbx_profile_id"] = user["default_pbx_profile_id"];
    user["force_pbx_profile_id"] = QJsonValue();
    user["schedule_pbx_profile_id"] = QJsonValue();
    user["profile_pbx_calendar_schedule_id"] = QJsonValue();
    company().storeUser(user);
    pushToAll("UserUpdate", profileState(userId));
}

answer directoryRoutes::colors(const fakeRequest&)
{
    return cachedJson("colors", [this] { return QJsonDocument(company().colors); });
}

answer directoryRoutes::combifetch(const fakeRequest& request)
{
    // The two lists differ: "avatars", "schedules" and "unread" exist only for the own user and
    // "current_schedules" only for the browsed ones. An unknown part is refused instead of
    // ignored, so a misspelt request shows up at once. The values of browse_icons[] are not
    // checked; one value of any kind brings all icons.
    static const QStringList ownParts{"profiles", "avatars", "fields", "schedules", "unread"};
    static const QStringList userParts{"profiles", "current_schedules", "fields"};
    const QStringList readUser = request.queryValues("read_user[]");
    const QStringList browseUsers = request.queryValues("browse_users[]");
    const QStringList browseIcons = request.queryValues("browse_icons[]");
    for (const QString& part : readUser) {
        if (!ownParts.contains(part))
            return answer::error(400, "unknown read_user[]: " + part);
    }
    for (const QString& part : browseUsers) {
        if (!userParts.contains(part))
            return answer::error(400, "unknown browse_users[]: " + part);
    }
    if (readUser.isEmpty() && browseUsers.isEmpty() && browseIcons.isEmpty())
        return answer::error(400, "nothing to fetch");
    const QString viewer = viewerOf(request);
    // Only a request for the user list alone is stored as bytes. Once the own user or the icons
    // are asked for as well, the reply is built anew below.
    if (!browseUsers.isEmpty() && readUser.isEmpty() && browseIcons.isEmpty()) {
        // The viewer is part of the key because favorites and exceptions differ for each one. The
        // parts are joined in the order they were sent, so "profiles,fields" and "fields,profiles"
        // are stored as two replies. The references in the lambda are valid since cachedJson calls
        // it before returning.
        return cachedJson("users/" + viewer + "/" + browseUsers.join(','), [this, &viewer, &browseUsers] {
            QJsonArray users;
            for (const QJsonObject& user : company().users)
                users.append(userRecord(user, viewer, browseUsers));
            return QJsonDocument(QJsonObject{{"users", users}});
        });
    }
    QJsonObject reply;
    if (!readUser.isEmpty())
        reply["user"] = ownUser(viewer, readUser);
    if (!browseIcons.isEmpty())
        reply["icons"] = company().icons;
    if (!browseUsers.isEmpty()) {
        QJsonArray users;
        for (const QJsonObject& user : company().users)
            users.append(userRecord(user, viewer, browseUsers));
        reply["users"] = users;
    }
    return directoryReply(reply);
}

answer directoryRoutes::userContacts(const fakeRequest& request)
{
    // Without a limit the page is as large as the number of contacts the company is made with.
    // std::max keeps that default at 1 or more for a company made with none.
    const std::optional<int> limit = queryLimit(request, std::max(1, m_counts.contacts));
    if (!limit)
        return answer::error(400, "limit must be a positive number");
    const std::optional<int> offset = queryOffset(request);
    if (!offset)
        return answer::error(400, "offset must be a number from 0 up");
    const QString viewer = viewerOf(request);
    const QString key = "contacts/" + viewer + "/" + QString::number(*limit) + "/" + QString::number(*offset);
    return cachedJson(key, [this, &viewer, &limit, &offset] {
        QJsonArray contacts;
        int skipped = 0;
        for (const QJsonObject& contact : company().contacts) {
            // Contacts the viewer cannot see count neither for the offset nor for the limit, so
            // pages follow each other without holes. With offset 1, limit 2 and the visible
            // contacts A, B, C and D, A is skipped, B and C are returned, and D is passed over as
            // the page is full.
            if (contacts.size() >= *limit || !company().contactVisibleTo(contact, viewer))
                continue;
            if (skipped < *offset)
                ++skipped;
            else
                contacts.append(contactRecord(contact, viewer));
        }
        return QJsonDocument(QJsonObject{{"contacts", contacts}});
    });
}

answer directoryRoutes::userProfiles(const fakeRequest& request)
{
    const QString userId = request.segment(2);
    const std::optional<int> limit = queryLimit(request, 200);
    if (!limit)
        return answer::error(400, "limit must be a positive number");
    const std::optional<int> offset = queryOffset(request);
    if (!offset)
        return answer::error(400, "offset must be a number from 0 up");
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    QJsonArray profiles = profilesOf(userId);
    // An offset past the end gives an empty list and no error, which lets a client page until
    // nothing comes. Of five profiles, offset 3 and limit 1 leave the fourth: three are taken off
    // the front, then one off the back.
    for (int skipped = 0; skipped < *offset && !profiles.isEmpty(); ++skipped)
        profiles.removeFirst();
    while (profiles.size() > *limit)
        profiles.removeLast();
    return directoryReply({{"profiles", profiles}});
}

answer directoryRoutes::profile(const fakeRequest& request)
{
    const QJsonObject found = company().profiles.value(request.segment(2));
    return found.isEmpty() ? answer::error(404, "no such profile") : directoryReply(found);
}

answer directoryRoutes::nextSchedule(const fakeRequest& request)
{
    const QTimeZone zone = requestZone(request);
    if (!zone.isValid())
        return answer::error(400, "timezone must be an IANA time zone");
    const QString userId = request.segment(2);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    // A user without a coming schedule gets status 200 with an empty object, so 404 stays reserved
    // for an unknown user.
    return directoryReply(nextScheduleOf(userId, zone).value_or(QJsonObject()));
}

answer directoryRoutes::companyNextSchedules(const fakeRequest& request)
{
    const QTimeZone zone = requestZone(request);
    if (!zone.isValid())
        return answer::error(400, "timezone must be an IANA time zone");
    QJsonObject reply;
    for (const QJsonObject& user : company().users) {
        const QString id = user["id"].toString();
        // Users with nothing to come are left out of the reply, which is keyed by user id, so a
        // missing key means no next schedule.
        if (const std::optional<QJsonObject> next = nextScheduleOf(id, zone))
            reply[id] = *next;
    }
    return directoryReply(reply);
}

answer directoryRoutes::userSchedules(const fakeRequest& request)
{
    const QStringList starts = request.queryValues("start");
    const QStringList ends = request.queryValues("end");
    const QDateTime from = timestampOf(starts.value(0));
    const QDateTime to = timestampOf(ends.value(0));
    // An absent item becomes an empty text and then an invalid time, so this one test also covers
    // missing values. Equal times are refused too: the range must have a length.
    if (!from.isValid() || !to.isValid() || to <= from)
        return answer::error(400, "start and end must be ISO 8601 date-times, start before end");
    const QString userId = request.segment(2);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    // The range only selects schedules. Each one is returned as the stored series with its
    // profile, not split into the occurrences inside the range as nextScheduleOf does for one.
    return directoryReply({{"schedules", schedulesOf(userId, [&from, &to](const QJsonObject& schedule) {
                                return scheduleSeries(schedule, QTimeZone::utc()).mayMeet(from, to);
                            })}});
}

answer directoryRoutes::avatarImage(const fakeRequest& request)
{
    const QString avatarId = request.segment(4);
    // The avatar must be in the list of the user named in the path, otherwise the answer is 404.
    // All avatars share one picture from the fixtures, including uploaded ones, whose bytes are
    // not kept.
    for (const QJsonValue& avatar : company().avatars.value(request.segment(2))) {
        if (avatar["id"].toString() == avatarId)
            return m_fixture("avatar.png");
    }
    return answer::error(404, "no such avatar");
}

answer directoryRoutes::profileIcon(const fakeRequest& request)
{
    const QString file = request.segment(3);
    // The name is compared with the company's icon list before it becomes part of a fixture name,
    // so only icons the directory itself offers are looked up.
    for (const QJsonValue& icon : company().icons) {
        if (icon["url"].toString() == "/resources/icon/" + file)
            return m_fixture("icons/" + file);
    }
    return answer::error(404, "no such icon");
}

answer directoryRoutes::pickup(const fakeRequest& request)
{
    const QJsonObject user = company().user(request.segment(3));
    if (user.isEmpty())
        return answer::error(404, "no such user");
    // Ringing (8) or in use and ringing (9): there is a call to take.
    const int status = user["status"].toInt();
    // A status that is absent or no number reads as 0 and ends here as well. A successful pickup
    // leaves the status as it is, so asking again gives the same answer.
    if (status != 8 && status != 9)
        return answer::error(409, "no call rings there");
    return directoryReply({});
}

answer directoryRoutes::favorite(const fakeRequest& request)
{
    const QString kind = request.segment(1);
    const QString id = request.segment(2);
    const QString viewer = viewerOf(request);
    // A kind other than "user" is treated as a contact, which must also be visible to the viewer.
    // A contact hidden from the viewer gets the same 404 as one that does not exist.
    const bool known = kind == "user" ? company().hasUser(id)
                                      : company().hasContact(id)
                                            && company().contactVisibleTo(company().contact(id), viewer);
    if (!known)
        return answer::error(404, "no such " + kind);
    // POST adds and any other method removes. As this is a set, adding twice or removing what is
    // not there changes nothing and still succeeds. The operator[] makes the viewer's set on first
    // use.
    QSet<QString>& favorites = company().favorites[viewer];
    if (request.method == "POST")
        favorites.insert(kind + "/" + id);
    else
        favorites.remove(kind + "/" + id);
    changed();
    return directoryReply({});
}

answer directoryRoutes::userSettings(const fakeRequest& request)
{
    const QString userId = request.segment(2);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    if (userId != viewerOf(request))
        return answer::error(403, "only the own user's settings can be changed");
    const std::optional<QString> hidden = request.formField("default_hidden_callerid");
    const std::optional<QString> waiting = request.formField("status_callwaiting");
    // Both values are checked before either is stored, so a request is taken whole or not at all:
    // hidden "1" with waiting "2" is refused and leaves the hidden setting as it was. One of the
    // two is enough, and the other then keeps its value.
    if ((!hidden && !waiting) || (hidden && !isFlagValue(hidden)) || (waiting && !isFlagValue(waiting)))
        return answer::error(400, "default_hidden_callerid or status_callwaiting must be 0 or 1");
    demoCompany::settings& settings = company().userSettings[userId];
    if (hidden)
        settings.hiddenCallerId = hidden->toInt();
    if (waiting)
        settings.callWaiting = waiting->toInt();
    changed();
    // The reply and the event carry both settings as they are now, including one that was not
    // sent. Only the user's own clients get the event, since these settings are not part of what
    // others see in userRecord.
    const QJsonObject state{{"id", userId},
                            {"default_hidden_callerid", settings.hiddenCallerId},
                            {"status_callwaiting", settings.callWaiting}};
    pushToUser(userId, "UserUpdate", state);
    return directoryReply(state);
}

answer directoryRoutes::operatorNote(const fakeRequest& request)
{
    const QString kind = request.segment(2);
    const QString id = request.segment(3);
    if (kind == "user" ? !company().hasUser(id) : !company().hasContact(id))
        return answer::error(404, "no such " + kind);
    // Notes are kept per user or contact and not per viewer, so a note written by one account is
    // read by the others. None of the record builders here reads them, which is why storing one
    // needs no changed().
    const QString key = kind + "/" + id;
    if (request.method == "GET")
        return directoryReply({{"note", company().notes.value(key)}});
    const std::optional<QString> note = request.formField("note");
    if (!note)
        return answer::error(400, "note missing");
    // Saving an empty note removes the entry. A later GET then finds nothing and answers with an
    // empty text, the same as for a note that was never written.
    if (note->isEmpty())
        company().notes.remove(key);
    else
        company().notes.insert(key, *note);
    return directoryReply({{"note", *note}});
}

answer directoryRoutes::profileException(const fakeRequest& request)
{
    // The path names a contact or, for users too, a user id.
    const QString id = request.segment(2);
    const QString viewer = viewerOf(request);
    const bool known = company().hasUser(id)
                       || (company().hasContact(id) && company().contactVisibleTo(company().contact(id), viewer));
    if (!known)
        return answer::error(404, "no such user or contact");
    QHash<QString, QString>& exceptions = company().exceptions[viewer];
    // Called ahead of the edits below, for both methods. That works because no reply is built
    // between here and the end of the method, so nothing stale can be stored again.
    changed();
    if (request.method == "DELETE") {
        exceptions.remove(id);
        return directoryReply({});
    }
    // Setting an exception twice keeps the first id and returns it again; a new id is taken only
    // when the viewer has none for this user or contact.
    if (!exceptions.contains(id))
        exceptions.insert(id, company().takeId());
    return directoryReply({{"pbx_profile_exception_id", exceptions.value(id)}, {"id", id}});
}

answer directoryRoutes::activateProfile(const fakeRequest& request)
{
    const QString userId = request.segment(2);
    const QString profileId = request.segment(4);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    if (!handlesProfilesOf(request, userId))
        return answer::error(403, "only the own user's profile can be set");
    // The profile id "0" stands for no forced profile and must be handled before the lookup, which
    // would answer 404 for it.
    if (profileId == "0") {
        restoreDefaultProfile(userId);
        changed();
        return directoryReply({});
    }
    const QJsonObject found = company().profiles.value(profileId);
    if (found.isEmpty())
        return answer::error(404, "no such profile");
    // The profile has to belong to the user in the path, even when the demo user acts for a
    // colleague; the right to handle someone's profiles does not allow giving them another user's.
    if (found["pbx_user_id"].toString() != userId)
        return answer::error(403, "not a profile of this user");
    // Forcing a profile also clears the schedule fields. endSchedule and deleteSchedule compare
    // profile_pbx_calendar_schedule_id with their schedule, so with null there a forced profile
    // survives the end of the schedule that was in effect before.
    QJsonObject user = company().user(userId);
    user["pbx_profile_type"] = "forced";
    user["pbx_profile_id"] = profileId;
    user["force_pbx_profile_id"] = profileId;
    user["schedule_pbx_profile_id"] = QJsonValue();
    user["profile_pbx_calendar_schedule_id"] = QJsonValue();
    company().storeUser(user);
    changed();
    pushToAll("UserUpdate", profileState(userId));
    return directoryReply({});
}

answer directoryRoutes::endSchedule(const fakeRequest& request)
{
    const QString scheduleId = request.segment(2);
    QJsonObject schedule = company().schedules.value(scheduleId);
    if (schedule.isEmpty())
        return answer::error(404, "no such schedule");
    const QString userId = schedule["pbx_user_id"].toString();
    if (!handlesProfilesOf(request, userId))
        return answer::error(403, "not a schedule of the own user");
    // A running one-off schedule ends now; the profile it set gives way to the default one.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The series is built before the end is changed, so the test below sees the schedule as it
    // ran. For example, a one-off from 09:00 to 17:00 ended at 11:30 keeps its entry and gets
    // 11:30 as its end. Repeating schedules and ones not running are left unchanged, and the
    // request still succeeds.
    const scheduleSeries series(schedule, QTimeZone::utc());
    if (schedule["repeat"].toString() == "no-repeat" && series.isCurrent(now)
        && QDateTime::fromString(schedule["start"].toString(), Qt::ISODate) <= now) {
        schedule["end"] = utcTimestamp(now);
        company().schedules.insert(scheduleId, schedule);
        pushToAll("UserScheduleUpdate", company().scheduleWithProfile(scheduleId));
    }
    // Applies to repeating schedules as well, though their times stay untouched: the profile goes
    // back to the default one if this very schedule had set it. A profile set by another schedule
    // or by force is not affected.
    if (company().user(userId)["profile_pbx_calendar_schedule_id"].toString() == scheduleId)
        restoreDefaultProfile(userId);
    changed();
    return directoryReply({});
}

answer directoryRoutes::deleteSchedule(const fakeRequest& request)
{
    const QString calendarId = request.segment(2);
    const QString scheduleId = request.segment(4);
    const QString owner = company().userOfCalendar(calendarId);
    if (owner.isEmpty())
        return answer::error(404, "no such calendar");
    if (!handlesProfilesOf(request, owner))
        return answer::error(403, "not a calendar of the own user");
    // Also catches an unknown schedule: its empty object gives an empty calendar id, which differs
    // from the one in the path.
    if (company().schedules.value(scheduleId)["pbx_calendar_id"].toString() != calendarId)
        return answer::error(404, "no such schedule in this calendar");
    // The event needs the schedule joined with its profile, which is looked up by id, so it has to
    // be pushed before the removal.
    pushToAll("UserScheduleDelete", company().scheduleWithProfile(scheduleId));
    company().schedules.remove(scheduleId);
    company().schedulesOfUser[owner].removeAll(scheduleId);
    if (company().user(owner)["profile_pbx_calendar_schedule_id"].toString() == scheduleId)
        restoreDefaultProfile(owner);
    changed();
    return directoryReply({});
}

answer directoryRoutes::createSchedule(const fakeRequest& request)
{
    static const QStringList repeats{"no-repeat", "daily", "weekly", "monthly", "yearly", "workdays"};
    const QString calendarId = request.segment(2);
    const QString owner = company().userOfCalendar(calendarId);
    if (owner.isEmpty())
        return answer::error(404, "no such calendar");
    if (!handlesProfilesOf(request, owner))
        return answer::error(403, "not a calendar of the own user");
    const QDateTime start = timestampOf(request.formValue("start"));
    const QDateTime end = timestampOf(request.formValue("end"));
    const QString repeat = request.formValue("repeat");
    bool everyOk = false;
    // repeat_every must be a number from 0 up even for "no-repeat". repeat_every_end is optional,
    // but one that was sent and cannot be read is refused instead of being taken as a series
    // without an end.
    const int every = request.formValue("repeat_every").toInt(&everyOk);
    const std::optional<QString> untilText = request.formField("repeat_every_end");
    const QDateTime until = untilText ? timestampOf(*untilText) : QDateTime();
    if (!start.isValid() || !end.isValid() || end <= start || !repeats.contains(repeat) || !everyOk || every < 0
        || (untilText && !until.isValid()))
        return answer::error(400, "start, end (after start), repeat, repeat_every and a valid repeat_every_end "
                                   "are needed");
    // A calendar belongs to a profile, and that profel's color, icon and priority are copied into
    // the schedule. The id is taken only after all checks, so a refused request does not use one
    // up.
    const QJsonObject profile = company().profiles.value(company().calendarOwner.value(calendarId));
    const QString id = company().takeId();
    const QJsonObject schedule{{"id", id},
                         {"name", request.formValue("name")},
                         {"start", utcTimestamp(start)},
                         {"end", utcTimestamp(end)},
                         {"repeat", repeat},
                         {"repeat_every", every},
                         {"repeat_every_end", until.isValid() ? QJsonValue(utcTimestamp(until)) : QJsonValue()},
                         {"origin", "api"},
                         {"pbx_calendar_id", calendarId},
                         {"pbx_color_id", company().colorIdOf(profile["color"].toString())},
                         {"pbx_icon_id", profile["pbx_icon_id"]},
                         {"pbx_profile_id", profile["id"]},
                         {"pbx_profile_priority", profile["priority"]},
                         {"pbx_user_id", owner}};
    // Both containers need the new id: schedules holds the data, and schedulesOfUser is what
    // schedulesOf and nextScheduleOf walk through. With only the first, the schedule would exist
    // but show up in no list.
    company().schedules.insert(id, schedule);
    company().schedulesOfUser[owner].append(id);
    changed();
    pushToAll("UserScheduleCreate", company().scheduleWithProfile(id));
    // A one-off schedule that runs now puts its profile in effect, unless one
    // is forced.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonObject user = company().user(owner);
    // The end is exclusive: a schedule from 09:00 to 10:00 takes effect when made at 09:00 but not
    // at 10:00. A profile set by an earlier schedule is replaced, a forced one is kept. Repeating
    // schedules do not change the profile here, even if an occurrence is running.
    if (user["pbx_profile_type"].toString() != "forced" && repeat == "no-repeat" && start <= now && now < end) {
        user["pbx_profile_type"] = "scheduled";
        user["pbx_profile_id"] = profile["id"];
        user["schedule_pbx_profile_id"] = profile["id"];
        user["profile_pbx_calendar_schedule_id"] = id;
        company().storeUser(user);
        pushToAll("UserUpdate", profileState(owner));
    }
    return directoryReply(company().scheduleWithProfile(id));
}

// The user-details editor: own avatars (a multipart upload), custom fields,
// and the removal of a contact by its creator.
namespace {

// fieldCreate checks against this list and also prints it in its error text, so a new type added
// here shows up in both.
const QStringList editableFieldTypes{"work", "mobile", "number", "home", "email", "tag", "custom"};
// The platform's largest avatar picture.
constexpr qsizetype maxAvatarUploadBytes = 15 * 1024 * 1024;

// One part of a multipart/form-data body: its headers (lower-case names) and bytes.
struct formPart
{
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    // A parameter of the Content-Disposition header ("name", "filename"), unquoted.
    QByteArray dispositionParameter(const QByteArray& key) const
    {
        // Only quoted parameters are found, each at the start or after a semicolon. For form-data;
        // name="avatar"; filename="me.png" the key "name" gives avatar and "filename" gives
        // me.png, because the whole parameter name is compared. A missing parameter and an empty
        // one both come back as empty bytes.
        static const QRegularExpression parameter(QStringLiteral("(?:^|;)\\s*([a-z]+)=\"([^\"]*)\""));
        const QString disposition = QString::fromLatin1(headers.value("content-disposition"));
        for (auto match = parameter.globalMatch(disposition); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (found.captured(1).toLatin1() == key)
                return found.captured(2).toLatin1();
        }
        return QByteArray();
    }
};

// The parts of a multipart/form-data body; nothing when the content type or
// the framing is wrong.
std::optional<QList<formPart>> multipartParts(const fakeRequest& request)
{
    // The boundary may be quoted or bare; the capture stops at a quote or a semicolon, so
    // parameters after it are not taken in.
    static const QRegularExpression boundaryOf(QStringLiteral("^multipart/form-data;.*boundary=\"?([^\";]+)\"?"));
    const QRegularExpressionMatch match = boundaryOf.match(QString::fromLatin1(request.header("Content-Type")));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    const QByteArray& body = request.body;
    // The body has to start with the first delimiter. Text ahead of it is treated as wrong
    // framing.
    if (!body.startsWith(delimiter))
        return std::nullopt;
    QList<formPart> parts;
    // at stands just behind a delimiter on each round. A line break there means another part
    // follows, and "--" means the end. With boundary X and the body --X, line break, "A: b", two
    // line breaks, "hi", line break, --X--, at starts at 3, headersEnd is 9 and next is 15; the
    // part's body is the 2 bytes from 13, and at moves to 20, where "--" ends the loop.
    qsizetype at = delimiter.size();
    while (body.mid(at, 2) == "\r\n") {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at + 2);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        // When headersEnd is -1 the search for next has started near the front of the body, so its
        // result means nothing; testing both here discards it before any use.
        if (headersEnd < 0 || next < 0)
            return std::nullopt;
        formPart part;
        // Splitting at the line feed leaves a carriage return at the end of the lines, which
        // trimmed() removes. Lines without a name before the colon are skipped, and of a header
        // sent twice the last one stays.
        for (const QByteArray& line : body.mid(at + 2, headersEnd - at - 2).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        at = next + 2 + delimiter.size();
    }
    // A body cut off before the closing "--" gives nothing, even if complete parts were read. A
    // body with only the closing delimiter gives an empty list, which avatarUpload then refuses
    // for want of the "avatar" part.
    return body.mid(at, 2) == "--" ? std::optional(parts) : std::nullopt;
}

} // namespace

answer directoryRoutes::avatarList(const fakeRequest& request)
{
    const QString userId = request.segment(2);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    return answer::json(200, QJsonDocument(company().avatars.value(userId)));
}

// The picture becomes an inactive avatar of the own user.
answer directoryRoutes::avatarUpload(const fakeRequest& request)
{
    const std::optional<QList<formPart>> parts = multipartParts(request);
    if (!parts)
        return answer::error(400, "a multipart/form-data body is needed");
    const auto picture = std::find_if(parts->begin(), parts->end(), [](const formPart& part) {
        return part.dispositionParameter("name") == "avatar";
    });
    if (picture == parts->end() || picture->dispositionParameter("filename").isEmpty()
        || !picture->headers.value("content-type").startsWith("image/"))
        return answer::error(400, "the part \"avatar\" with a file name and an image type is needed");
    // Exactly 15 MiB, that is 15,728,640 bytes, is still accepted. The size is all that is used of
    // the picture's bytes; the stored avatar has an id, its user and the active flag, and
    // avatarImage serves the fixture for it.
    if (picture->body.size() > maxAvatarUploadBytes)
        return answer::error(413, "the picture is larger than 15 MiB");
    const QString viewer = viewerOf(request);
    const QJsonObject avatar{{"id", company().takeId()}, {"pbx_user_id", viewer}, {"active", false}};
    company().avatars[viewer].append(avatar);
    changed();
    return directoryReply({{"avatar", avatar}});
}

// Gives the row in the viewer's list, or -1. The row is valid only until that list changes, so
// callers use it right away.
qsizetype directoryRoutes::ownAvatarIndex(const QString& viewer, const QString& avatarId)
{
    const QJsonArray avatars = company().avatars.value(viewer);
    for (qsizetype row = 0; row < avatars.size(); ++row) {
        if (avatars[row]["id"].toString() == avatarId)
            return row;
    }
    return -1;
}

// Keeps two places in step: the active flag in the avatar list and pbx_avatar_id in the user
// record. At most the avatar with the given id ends up active, as the flag of each other one is
// cleared in the same pass. An empty id means no active avatar and stores null in the user.
void directoryRoutes::setActiveAvatar(const QString& userId, const QString& avatarId)
{
    QJsonArray& avatars = company().avatars[userId];
    for (qsizetype row = 0; row < avatars.size(); ++row) {
        QJsonObject avatar = avatars[row].toObject();
        avatar["active"] = avatar["id"].toString() == avatarId;
        avatars[row] = avatar;
    }
    QJsonObject user = company().user(userId);
    user["pbx_avatar_id"] = avatarId.isEmpty() ? QJsonValue() : QJsonValue(avatarId);
    company().storeUser(user);
    changed();
}

answer directoryRoutes::avatarPatch(const fakeRequest& request)
{
    const std::optional<QString> active = request.formField("active");
    if (!isFlagValue(active))
        return answer::error(400, "active must be 0 or 1");
    const QString viewer = viewerOf(request);
    const QString avatarId = request.segment(3);
    const qsizetype row = ownAvatarIndex(viewer, avatarId);
    if (row < 0)
        return answer::error(404, "no such avatar of the own user");
    // Switching off an avatar that is not active must do nothing. Without this check, "0" for
    // avatar B would go on to clear avatar A, since setActiveAvatar with an empty id switches all
    // of them off.
    const bool wasActive = company().avatars.value(viewer).at(row)["active"].toBool();
    if (*active == "1")
        setActiveAvatar(viewer, avatarId);
    else if (wasActive)
        setActiveAvatar(viewer, QString());
    return directoryReply(company().avatars.value(viewer).at(row).toObject());
}

answer directoryRoutes::avatarDelete(const fakeRequest& request)
{
    const QString userId = request.segment(2);
    const QString avatarId = request.segment(4);
    if (!company().hasUser(userId))
        return answer::error(404, "no such user");
    if (userId != viewerOf(request))
        return answer::error(403, "only the own user's avatars can be removed");
    const qsizetype row = ownAvatarIndex(userId, avatarId);
    if (row < 0)
        return answer::error(404, "no such avatar");
    // The flag has to be read before the row is removed. If the active avatar goes, the user
    // record still names it, and setActiveAvatar with an empty id clears that; no other avatar
    // takes its place.
    const bool wasActive = company().avatars.value(userId).at(row)["active"].toBool();
    company().avatars[userId].removeAt(row);
    if (wasActive)
        setActiveAvatar(userId, QString());
    changed();
    return directoryReply({});
}

// Returns either a copy of the record whose fields may be changed or the refusal to send. As it is
// a copy, edits count only once storeRecord has written it back. A contact hidden from the viewer
// is reported as missing, whereas another user's record gets a 403.
std::variant<QJsonObject, answer> directoryRoutes::fieldOwner(const fakeRequest& request)
{
    const QString kind = request.segment(1);
    const QString id = request.segment(2);
    const QString viewer = viewerOf(request);
    if (kind == "user") {
        if (!company().hasUser(id))
            return answer::error(404, "no such user");
        if (id != viewer)
            return answer::error(403, "only the own user's fields can be changed");
        return company().user(id);
    }
    if (!company().hasContact(id) || !company().contactVisibleTo(company().contact(id), viewer))
        return answer::error(404, "no such contact");
    return company().contact(id);
}

void directoryRoutes::storeRecord(const QString& kind, const QJsonObject& record)
{
    if (kind == "user") {
        company().storeUser(record);
    } else {
        // A contact is replaced in its row, so the index stays right without a rebuild. An id that
        // is not in the index is passed over without an error.
        const qsizetype index = company().contactIndex.value(record["id"].toString(), -1);
        if (index >= 0)
            company().contacts[index] = record;
    }
    changed();
}

// Pushes "UserFieldCreate" or "ContactFieldCreate" with the new field.
answer directoryRoutes::fieldCreate(const fakeRequest& request)
{
    std::variant<QJsonObject, answer> owner = fieldOwner(request);
    if (const answer* refused = std::get_if<answer>(&owner))
        return *refused;
    QJsonObject record = std::get<QJsonObject>(owner);
    const QString value = request.formValue("field");
    const QString type = request.formValue("type");
    // Blank text is refused, but the value is stored as it was sent, with any spaces around it.
    if (value.trimmed().isEmpty() || !editableFieldTypes.contains(type))
        return answer::error(400, "field (not empty) and type (" + editableFieldTypes.join(", ") + ") are needed");
    const QString kind = request.segment(1);
    // The owner's key depends on the kind, so the event alone tells a client which record the
    // field belongs to. The same object goes into the record, the event and the reply, so all
    // three carry the same id.
    const QJsonObject created{{"id", company().takeId()},
                              {"field", value},
                              {"type", type},
                              {"label", ""},
                              {kind == "user" ? "pbx_user_id" : "pbx_contact_id", record.value("id")}};
    QJsonArray fields = record["fields"].toArray();
    fields.append(created);
    record["fields"] = fields;
    storeRecord(kind, record);
    pushToAll(kind == "user" ? "UserFieldCreate" : "ContactFieldCreate", created);
    return directoryReply(created);
}

// Pushes "UserFieldDelete" or "ContactFieldDelete" with the field's id and owner.
answer directoryRoutes::fieldDelete(const fakeRequest& request)
{
    std::variant<QJsonObject, answer> owner = fieldOwner(request);
    if (const answer* refused = std::get_if<answer>(&owner))
        return *refused;
    QJsonObject record = std::get<QJsonObject>(owner);
    const QString fieldId = request.segment(4);
    QJsonArray fields = record["fields"].toArray();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&fieldId](const QJsonValue& field) { return field["id"].toString() == fieldId; });
    if (found == fields.end())
        return answer::error(404, "no such field");
    const QString kind = request.segment(1);
    const QString ownerKey = kind == "user" ? "pbx_user_id" : "pbx_contact_id";
    // The iterator points into the local array, so that array must not be changed between the
    // search and this call. The record is stored before the event goes out, so a client that reads
    // back at once finds the field gone.
    fields.erase(found);
    record["fields"] = fields;
    storeRecord(kind, record);
    pushToAll(kind == "user" ? "UserFieldDelete" : "ContactFieldDelete",
              QJsonObject{{"id", fieldId}, {ownerKey, record.value("id")}});
    return directoryReply({});
}

// Only the contact's creator removes it.
answer directoryRoutes::contactDelete(const fakeRequest& request)
{
    const QString id = request.segment(2);
    const QString viewer = viewerOf(request);
    // Visibility is checked before the creator, so a viewer who cannot see the contact learns only
    // that there is no such contact, and 403 is left for those who can.
    if (!company().hasContact(id) || !company().contactVisibleTo(company().contact(id), viewer))
        return answer::error(404, "no such contact");
    if (company().contact(id)["creator_pbx_user_id"].toString() != viewer)
        return answer::error(403, "only the contact's creator can remove it");
    demoCompany& directory = company();
    directory.contacts.removeAt(directory.contactIndex.value(id));
    // Removing a row moves up all rows behind it, so the index is built anew. With A, B and C in
    // rows 0 to 2, removing B puts C in row 1; its old entry 2 would point past the end.
    directory.contactIndex.clear();
    for (qsizetype row = 0; row < directory.contacts.size(); ++row)
        directory.contactIndex.insert(directory.contacts[row]["id"].toString(), row);
    // Notes are held apart from the contact under this key and would otherwise stay behind after
    // it is gone.
    directory.notes.remove("contact/" + id);
    changed();
    return directoryReply({});
}

// Contacts made and edited in the contact form. A save replaces the name,
// the owner when given and all fields (those sent, none when none are);
// the department links are separate requests. Nothing is pushed: the
// client reads the stored contact back.
QJsonObject* directoryRoutes::visibleContact(const fakeRequest& request, answer& refusal)
{
    // Returns a pointer to the stored contact, so edits through it take effect at once and need
    // changed(). It is valid only while the contact list is neither extended nor shortened.
    // refusal is set only when null is returned.
    const QString id = request.segment(2);
    demoCompany& directory = company();
    const qsizetype index = directory.contactIndex.value(id, -1);
    if (index < 0 || !directory.contactVisibleTo(directory.contacts[index], viewerOf(request))) {
        refusal = answer::error(404, "no such contact");
        return nullptr;
    }
    return &directory.contacts[index];
}

std::optional<answer> directoryRoutes::readContactBody(const fakeRequest& request, QJsonObject& record)
{
    // Writes into record as it reads, so a refusal can leave it half changed. Callers therefore
    // pass a copy or a new record and store it only on success. An absent name keeps the present
    // one.
    const std::optional<QString> name = request.formField("name");
    if (name && name->trimmed().isEmpty())
        return answer::error(400, "name must not be empty");
    if (name)
        record["name"] = *name;
    // Three cases: an absent owner leaves the record as it is, an empty one stores null, and any
    // other must be the viewer.
    if (const std::optional<QString> owner = request.formField("pbx_user_id")) {
        if (!owner->isEmpty() && *owner != viewerOf(request))
            return answer::error(403, "a personal contact belongs to the requesting user");
        record["pbx_user_id"] = owner->isEmpty() ? QJsonValue() : QJsonValue(*owner);
    }
    // fields[0][type], fields[0][field], fields[1][type], ... without gaps.
    const qsizetype sentKeys = request.body.count("fields[");
    QJsonArray fields;
    // Each field sends two keys, so four keys mean the indexes 0 and 1. Three keys also lead to
    // index 1, where the missing half is refused. Sending 0 and 2 fails in the same way, as index
    // 1 is looked for and not found.
    for (int index = 0; 2 * index < sentKeys; ++index) {
        const QByteArray key = "fields[" + QByteArray::number(index) + "]";
        const std::optional<QString> type = request.formField(key + "[type]");
        const std::optional<QString> value = request.formField(key + "[field]");
        if (!type || !value || type->isEmpty() || value->isEmpty())
            return answer::error(400, "fields[" + QString::number(index) + "] needs a type and a value");
        // Each save gives all fields new ids, unchanged ones included, so ids a client remembers
        // from before are no longer valid for fieldDelete.
        fields.append(QJsonObject{{"id", company().takeId()},
                                  {"field", *value},
                                  {"type", *type},
                                  {"label", ""},
                                  {"pbx_contact_id", record["id"]}});
    }
    if (2 * fields.size() != sentKeys)
        return answer::error(400, "fields must be numbered from 0 without gaps");
    record["fields"] = fields;
    return std::nullopt;
}

// Departments have no list of their own; one exists as long as a user record names it. Nothing
// found gives an empty text, which linkContactDepartment answers with 404.
QString directoryRoutes::departmentName(const QString& departmentId)
{
    for (const QJsonObject& user : company().users) {
        if (user["department_id"].toString() == departmentId)
            return user["department_name"].toString();
    }
    return {};
}

answer directoryRoutes::createContact(const fakeRequest& request)
{
    // readContactBody takes an absent name as "keep the old one", which a new contact does not
    // have, so its presence is checked here first.
    if (!request.formField("name"))
        return answer::error(400, "name missing");
    const QString viewer = viewerOf(request);
    QJsonObject record{{"id", company().takeId()}, {"name", ""},           {"surname", ""},
                       {"pbx_user_id", QJsonValue()}, {"creator_pbx_user_id", viewer}, {"origin", "pbx"},
                       {"departments", QJsonArray()}, {"note_text", ""}};
    if (const std::optional<answer> refusal = readContactBody(request, record))
        return *refusal;
    demoCompany& directory = company();
    // The row is the size before the append, so this line has to come first: with three contacts
    // the new one gets row 3. The other way round the index would point one row too far.
    directory.contactIndex.insert(record["id"].toString(), directory.contacts.size());
    directory.contacts.append(record);
    changed();
    return directoryReply(contactRecord(record, viewer));
}

answer directoryRoutes::contactDetails(const fakeRequest& request)
{
    answer refusal;
    const QJsonObject* contact = visibleContact(request, refusal);
    return contact ? directoryReply(contactRecord(*contact, viewerOf(request))) : refusal;
}

answer directoryRoutes::updateContact(const fakeRequest& request)
{
    answer refusal;
    QJsonObject* contact = visibleContact(request, refusal);
    if (!contact)
        return refusal;
    // The body is read into a copy, so a refusal halfway leaves the stored contact unchanged. The
    // reply is made by contactRecord, whose viewer-dependent favorite and exception are not
    // written to the store.
    QJsonObject record = *contact;
    if (const std::optional<answer> bodyRefusal = readContactBody(request, record))
        return *bodyRefusal;
    *contact = record;
    changed();
    return directoryReply(contactRecord(record, viewerOf(request)));
}

// A contact is in at most one department: a link replaces the one it has.
answer directoryRoutes::linkContactDepartment(const fakeRequest& request)
{
    answer refusal;
    QJsonObject* contact = visibleContact(request, refusal);
    if (!contact)
        return refusal;
    const std::optional<QString> departmentId = request.formField("department_id");
    if (!departmentId || departmentId->isEmpty())
        return answer::error(400, "department_id missing");
    // The name is looked up and not taken from the request, so the link shows the department as
    // the users' records name it. This happens before the contact is touched, so an unknown
    // department leaves the present link in place.
    const QString name = departmentName(*departmentId);
    if (name.isEmpty())
        return answer::error(404, "no such department");
    (*contact)["departments"] = QJsonArray{QJsonObject{{"department_id", *departmentId}, {"name", name}}};
    changed();
    return directoryReply({});
}

answer directoryRoutes::unlinkContactDepartment(const fakeRequest& request)
{
    answer refusal;
    QJsonObject* contact = visibleContact(request, refusal);
    if (!contact)
        return refusal;
    const QString departmentId = request.segment(4);
    // The remaining links are gathered first and stored only if one was dropped. An equal count
    // means the department was not linked, and the 404 then leaves the contact and the stored
    // replies alone.
    QJsonArray kept;
    for (const QJsonValue& link : (*contact)["departments"].toArray()) {
        if (link["department_id"].toString() != departmentId)
            kept.append(link);
    }
    if (kept.size() == (*contact)["departments"].toArray().size())
        return answer::error(404, "the contact is not in that department");
    (*contact)["departments"] = kept;
    changed();
    return directoryReply({});
}
