/*
 * Generates a company of users, contacts, profiles, calendars and schedules as JSON records, and
 * looks them up by id. companyBuilder draws names, departments and states from one generator with
 * a fixed seed, while many other traits follow from remainders of a record's index, so the same
 * logins and counts give the same company. The draws form one sequence: an extra draw or a longer
 * list changes what is generated after it. User and contact look-ups go through maps that hold
 * positions in the arrays, so those arrays must not be reordered.
 */
#include "tests/fakeplatform/democompany.h"

#include <QDateTime>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QTimeZone>

namespace {

constexpr quint32 companySeed = 20261216;
// Each user has a block of ten profile ids, so 10000 users fit before the calendar ids begin.
constexpr int firstProfileId = 100000;
constexpr int firstCalendarId = 200000;
constexpr int firstScheduleId = 300001;
constexpr int firstAvatarId = 400000;
constexpr int firstFieldId = 500001;
// One personal contact of the demo user in this many; the others are common.
constexpr int personalContactEvery = 20;

const QStringList firstNames{"Anna",  "Ben",   "Clara", "David", "Elif",  "Felix", "Greta", "Hannes", "Ida",
                             "Jonas", "Kira",  "Lukas", "Mia",   "Noah",  "Olga",  "Paul",  "Rosa",   "Samir",
                             "Tara",  "Umut",  "Vera",  "Wim",   "Xenia", "Yusuf", "Zoe",   "Emil",   "Lea"};
const QStringList surnames{"Berg",   "Schulz", "Novak",  "Keller", "Yilmaz", "Hansen", "Weber",  "Fischer",
                           "Wagner", "Becker", "Hoffmann", "Koch", "Richter", "Klein", "Wolf",   "Neumann",
                           "Braun",  "Zimmer", "Kraus",  "Lange",  "Peters", "Vogel",  "Jansen", "Lorenz"};
// The position plus one is the department's id, so inserting one in the middle would renumber
// those after it.
const QStringList departments{"Sales",      "Support",    "Engineering", "Finance",   "Marketing", "Human Resources",
                              "Operations", "Legal",      "Reception",   "Logistics", "Purchasing", "Management"};
const QStringList companies{"Acme GmbH", "Nordlicht AG", "Blue Harbour Ltd", "Kranich & Sohn", "Vela Systems"};
const QStringList tags{"first-aid", "english", "german", "turkish", "key-accounts", "night-shift"};

struct profileTemplate
{
    const char* name;
    const char* system; // null: no system role
    const char* icon;
    // Must be one of colorList's hex values, spelled alike: colorIdOf looks it up for each
    // schedule.
    const char* color;
    int priority;
};

// The profiles every user has, made from the platform's templates 1 to 6.
const profileTemplate profileTemplates[] = {
    {"Available", "available", "1", "#43a047", 1}, {"Do not disturb", "dnd", "2", "#e53935", 2},
    {"Meeting", nullptr, "3", "#8e24aa", 3},       {"Lunch", nullptr, "4", "#fb8c00", 4},
    {"Away", nullptr, "5", "#757575", 5},          {"Vacation", nullptr, "6", "#1e88e5", 6},
};
// Same order as profileTemplates: the values index a user's profile ids and enter the id
// arithmetic of addSchedule.
enum templateIndex { availableProfile, dndProfile, meetingProfile, lunchProfile, awayProfile, vacationProfile };

QJsonArray colorList()
{
    const QList<QPair<const char*, const char*>> colors{
        {"Green", "#43a047"}, {"Red", "#e53935"},  {"Purple", "#8e24aa"}, {"Orange", "#fb8c00"},
        {"Grey", "#757575"},  {"Blue", "#1e88e5"}, {"Teal", "#00897b"},   {"Yellow", "#fdd835"},
        {"Pink", "#d81b60"},  {"Brown", "#6d4c41"}};
    QJsonArray list;
    for (qsizetype i = 0; i < colors.size(); ++i)
        list.append(QJsonObject{{"id", QString::number(i + 1)}, {"name", colors[i].first}, {"hex", colors[i].second}});
    return list;
}

QJsonArray iconList()
{
    const QList<QPair<const char*, const char*>> icons{{"online", "Online"},   {"dnd", "Do not disturb"},
                                                       {"meeting", "Meeting"}, {"lunch", "Lunch"},
                                                       {"away", "Away"},       {"vacation", "Vacation"},
                                                       {"sick", "Sick"},       {"homeoffice", "Home office"}};
    QJsonArray list;
    // The first six entries match the icon ids "1" to "6" in profileTemplates; reordering them
    // would change the profiles' icons.
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QString file = QLatin1String(icons[i].first);
        list.append(QJsonObject{{"id", QString::number(i + 1)},
                                {"filename", file + ".png"},
                                {"name", icons[i].second},
                                {"type", "profile"},
                                {"url", "/resources/icon/" + file + ".svg"}});
    }
    return list;
}

// The repeating and one-off plans a user may have, as local Berlin times.
struct schedulePlan
{
    templateIndex profile;
    QDate date;
    QTime from;
    QTime to;
    int days; // how many days the occurrence lasts beyond its first
    const char* repeat;
    // Step in units of repeat: "daily" with 2 is every second day, "monthly" with 3 every quarter;
    // 0 where nothing repeats.
    int every;
    QDate until; // invalid: no end
    const char* name;
};

const schedulePlan weeklyMeeting{meetingProfile, QDate(2026, 1, 5), QTime(9, 0), QTime(10, 0), 0, "weekly", 1, {},
                                 "Team meeting"};
const schedulePlan dailyLunch{lunchProfile, QDate(2026, 2, 2), QTime(12, 0), QTime(13, 0), 0, "daily", 1, {}, ""};
const schedulePlan monthEnd{dndProfile, QDate(2025, 10, 31), QTime(8, 0), QTime(17, 0), 0, "monthly", 1, {},
                            "Month-end closing"};
// Starts 1 July at 00:00 and, with 14 further days, ends 15 July at 23:59.
const schedulePlan summerLeave{vacationProfile, QDate(2027, 7, 1), QTime(0, 0), QTime(23, 59), 14, "no-repeat", 0, {},
                               "Summer leave"};
const schedulePlan lateShift{awayProfile, QDate(2026, 3, 2), QTime(17, 0), QTime(18, 0), 0, "workdays", 1,
                             QDate(2027, 12, 31), "Leaving early"};
const schedulePlan endedTraining{meetingProfile, QDate(2026, 4, 6), QTime(14, 0), QTime(15, 0), 0, "daily", 2,
                                 QDate(2026, 6, 30), "Training"};
const schedulePlan quarterlyReview{meetingProfile, QDate(2026, 1, 15), QTime(10, 0), QTime(12, 0), 0, "monthly", 3, {},
                                   "Quarterly review"};
const schedulePlan yearlyParty{awayProfile, QDate(2025, 12, 18), QTime(15, 0), QTime(23, 0), 0, "yearly", 1, {},
                               "Company party"};

// Few distinct times, asked for thousands of times: zone look-ups are slow.
QString utcText(const QDate& date, const QTime& time)
{
    // Noon on 2 February 2026 becomes 11:00 UTC, and midnight on 1 July 2027 becomes 22:00 UTC of
    // 30 June, as Berlin is one hour ahead in winter and two in summer.
    static const QTimeZone berlin("Europe/Berlin");
    static QHash<QDateTime, QString> known;
    const QDateTime local(date, time);
    auto found = known.constFind(local);
    if (found == known.cend())
        found = known.insert(local, QDateTime(date, time, berlin).toUTC().toString(Qt::ISODate));
    return found.value();
}

// Builds the company in one pass; a class so the pass shares its counters.
class companyBuilder
{
public:
    companyBuilder(const QStringList& logins, demoCompany::size counts)
        : m_random(companySeed)
        , m_logins(logins)
        , m_counts(counts)
    {
    }

    demoCompany build()
    {
        // Colours come first: addSchedule asks colorIdOf for the id of a profile's colour while
        // users are added.
        m_company.colors = colorList();
        m_company.icons = iconList();
        for (int i = 0; i < m_counts.users; ++i)
            addUser(i);
        // Contacts draw from the same generator after the users, so another number of users also
        // changes the contacts' names.
        for (int i = 0; i < m_counts.contacts; ++i)
            addContact(i);
        addOwnExtras();
        return m_company;
    }

private:
    // bounded leaves out its upper limit, so the index runs from 0 to size - 1. The list must not
    // be empty.
    QString pick(const QStringList& list) { return list[m_random.bounded(int(list.size()))]; }
    // One counter serves the fields of users and contacts, so a field id is unique in the
    // generated company.
    QString fieldId() { return QString::number(m_nextField++); }

    QJsonObject field(const QString& value, const QString& type, const QString& label, const QString& ownerKey,
                      const QString& ownerId)
    {
        return {{"id", fieldId()}, {"field", value}, {"type", type}, {"label", label}, {ownerKey, ownerId}};
    }

    int presenceStatus()
    {
        // Mostly free; some in calls, ringing, on hold or unreachable.
        static const int weighted[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 4, 4, 8, 9, 16, 17};
        // Each value is as likely as it is frequent in the list: 12 of the 22 entries are 0, so a
        // little over half the draws give it.
        return weighted[m_random.bounded(int(std::size(weighted)))];
    }

    void addProfiles(const QString& userId, int index)
    {
        QStringList ids;
        for (int k = 0; k < int(std::size(profileTemplates)); ++k) {
            const profileTemplate& t = profileTemplates[k];
            // Ten ids per user, of which the templates take 1 to 6: Lunch (k = 3) of user 2 is
            // profile 100024 with calendar 200024. Slot 9 is for an outside calendar.
            const QString id = QString::number(firstProfileId + index * 10 + k + 1);
            const QString calendarId = QString::number(firstCalendarId + index * 10 + k + 1);
            QJsonArray calendars{QJsonObject{{"pbx_calendar_id", calendarId}, {"origin", "api"}}};
            // Some meeting profiles also follow an outside calendar, listed first.
            if (k == meetingProfile && index % 5 == 0) {
                const QString outside = QString::number(firstCalendarId + index * 10 + 9);
                // Put in front, because addSchedule takes the last calendar as the one for the
                // user's own schedules.
                calendars.prepend(QJsonObject{{"pbx_calendar_id", outside}, {"origin", "exchange"}});
                m_company.calendarOwner.insert(outside, id);
            }
            m_company.calendarOwner.insert(calendarId, id);
            m_company.profiles.insert(id, QJsonObject{{"id", id},
                                                      {"name", t.name},
                                                      {"system", t.system ? QJsonValue(t.system) : QJsonValue()},
                                                      {"pbx_user_id", userId},
                                                      {"color", t.color},
                                                      {"priority", t.priority},
                                                      {"pbx_icon_id", t.icon},
                                                      {"pbx_profile_type_id", QString::number(k + 1)},
                                                      {"profile_template_profile_id", QString::number(k + 1)},
                                                      {"pbx_calendar", calendars}});
            ids.append(id);
        }
        m_company.profilesOfUser.insert(userId, ids);
    }

    void addSchedule(const QString& userId, int index, const schedulePlan& plan)
    {
        // Repeats the id formula of addProfiles, so the two must change together: dailyLunch for
        // user 5 gives 100000 + 50 + 3 + 1 = 100054.
        const QJsonObject profile = m_company.profiles.value(
            QString::number(firstProfileId + index * 10 + plan.profile + 1));
        const QString id = QString::number(m_nextSchedule++);
        const QString calendarId = profile["pbx_calendar"].toArray().last()["pbx_calendar_id"].toString();
        // Colour, icon and priority are copied from the profile, so a later change to the profile
        // doesn't reach the schedule by itself.
        m_company.schedules.insert(
            id, QJsonObject{{"id", id},
                            {"name", plan.name},
                            {"start", utcText(plan.date, plan.from)},
                            {"end", utcText(plan.date.addDays(plan.days), plan.to)},
                            {"repeat", plan.repeat},
                            {"repeat_every", plan.every},
                            {"repeat_every_end", plan.until.isValid() ? QJsonValue(utcText(plan.until, QTime(23, 59)))
                                                                      : QJsonValue()},
                            {"origin", "api"},
                            {"pbx_calendar_id", calendarId},
                            {"pbx_color_id", m_company.colorIdOf(profile["color"].toString())},
                            {"pbx_icon_id", profile["pbx_icon_id"]},
                            {"pbx_profile_id", profile["id"]},
                            {"pbx_profile_priority", profile["priority"]},
                            {"pbx_user_id", userId}});
        m_company.schedulesOfUser[userId].append(id);
    }

    void addSchedules(const QString& userId, int index)
    {
        if (index == 0) {
            // The first one counts: setActiveProfile takes it, so the demo user starts in the
            // Meeting profile.
            for (const schedulePlan* plan : {&weeklyMeeting, &dailyLunch, &monthEnd, &summerLeave, &lateShift,
                                             &endedTraining, &quarterlyReview, &yearlyParty})
                addSchedule(userId, index, *plan);
            return;
        }
        const QList<QPair<int, const schedulePlan*>> rules{{3, &weeklyMeeting}, {4, &dailyLunch}, {10, &monthEnd},
                                                           {7, &summerLeave},   {11, &lateShift}, {13, &endedTraining}};
        // Rule r applies where the remainder equals r, which spreads the plans over different
        // users. User 3 gets weeklyMeeting (3 % 3 = 0) and summerLeave (3 % 7 = 3), user 5
        // dailyLunch (5 % 4 = 1) and endedTraining (5 % 13 = 5), user 8 none.
        for (qsizetype r = 0; r < rules.size(); ++r) {
            if (index % rules[r].first == r % rules[r].first)
                addSchedule(userId, index, *rules[r].second);
        }
    }

    // The profile in effect: forced do-not-disturb for some, a schedule's for
    // some of those with schedules, the default one for the rest.
    void setActiveProfile(QJsonObject& user, const QString& userId, int index)
    {
        const QStringList ids = m_company.profilesOfUser.value(userId);
        const QStringList plans = m_company.schedulesOfUser.value(userId);
        user["default_pbx_profile_id"] = ids[availableProfile];
        // These three stay null unless a branch below sets them, so the keys are present in each
        // user's record.
        user["force_pbx_profile_id"] = QJsonValue();
        user["schedule_pbx_profile_id"] = QJsonValue();
        user["profile_pbx_calendar_schedule_id"] = QJsonValue();
        // Checked before the schedules, so a forced profile wins: user 4 has lateShift but is put
        // on do-not-disturb.
        if (index % 9 == 4) {
            user["pbx_profile_type"] = "forced";
            user["force_pbx_profile_id"] = ids[dndProfile];
            user["pbx_profile_id"] = ids[dndProfile];
        } else if ((index % 9 == 5 || index == 0) && !plans.isEmpty()) {
            // The first schedule is taken without asking whether it runs now. User 5 gets Lunch
            // this way; user 14 has no schedules and falls to the default.
            const QJsonObject schedule = m_company.schedules.value(plans.first());
            user["pbx_profile_type"] = "scheduled";
            user["schedule_pbx_profile_id"] = schedule["pbx_profile_id"];
            user["pbx_profile_id"] = schedule["pbx_profile_id"];
            user["profile_pbx_calendar_schedule_id"] = schedule["id"];
        } else {
            user["pbx_profile_type"] = "default";
            user["pbx_profile_id"] = ids[availableProfile];
        }
    }

    QJsonArray userFields(const QString& userId, int index, const QString& email)
    {
        QJsonArray fields{field(QStringLiteral("+49 30 5550 %1").arg(index + 1000, 4, 10, QChar('0')), "work", "Work",
                                "pbx_user_id", userId)};
        if (index % 2 == 0)
            fields.append(field(QStringLiteral("+49 151 %1").arg(20000000 + index * 37, 8, 10, QChar('0')), "mobile",
                                "Mobile", "pbx_user_id", userId));
        fields.append(field(email, "email", "Work", "pbx_user_id", userId));
        // Draws from the generator for every fifth user only, so changing the 5 changes what is
        // drawn later.
        if (index % 5 == 0)
            fields.append(field(pick(tags), "tag", "", "pbx_user_id", userId));
        // User 6 sits in B3.16: 6 % 4 + 1 = 3 and 6 % 40 + 10 = 16.
        if (index % 6 == 0)
            fields.append(field(QStringLiteral("B%1.%2").arg(index % 4 + 1).arg(index % 40 + 10), "custom", "Room",
                                "pbx_user_id", userId));
        return fields;
    }

    void addUser(int index)
    {
        const QString id = QString::number(demoCompany::firstUserId + index);
        const QString name = pick(firstNames);
        const QString surname = pick(surnames);
        // The first users take the given logins as their email. The others carry their index in
        // the address, which keeps the generated ones distinct although names repeat; userByLogin
        // is keyed by it.
        const QString email = index < m_logins.size()
                                  ? m_logins[index]
                                  : QStringLiteral("%1.%2.%3@demo-company.example").arg(name, surname).arg(index).toLower();
        // Schedules read the profiles, and setActiveProfile further down reads both, so this order
        // is needed.
        addProfiles(id, index);
        addSchedules(id, index);
        // Drawn even for a user without a department, so that noDepartment doesn't shift the later
        // draws.
        const int department = m_random.bounded(int(departments.size()));
        const bool noDepartment = index % 40 == 39;
        // User 0 has status 0 without a draw. The status is worked out before the fields, and both
        // may draw, so the order of these entries is part of the random sequence.
        QJsonObject user{{"id", id},
                         {"name", name},
                         {"surname", surname},
                         {"extension", QString::number(100 + index + 1)},
                         {"department_name", noDepartment ? QJsonValue() : QJsonValue(departments[department])},
                         {"department_id", noDepartment ? QJsonValue() : QJsonValue(QString::number(department + 1))},
                         {"status", index == 0 ? 0 : presenceStatus()},
                         {"status_text", index % 17 == 3 ? QStringLiteral("Back at 14:00") : QString()},
                         {"hide_user", "0"},
                         {"pbx_country_id", "276"},
                         {"note_text", ""},
                         {"transcription", QJsonObject{{"enabled", index % 8 == 0}}},
                         {"pbx_avatar_id", QJsonValue()},
                         {"fields", userFields(id, index, email)}};
        setActiveProfile(user, id, index);
        if (index % 4 == 0) {
            // Two ids per user, the odd one used here: user 4 gets 400009. The even one after it
            // is free for a second avatar, which addOwnExtras adds for the demo user.
            const QString avatar = QString::number(firstAvatarId + index * 2 + 1);
            user["pbx_avatar_id"] = avatar;
            m_company.avatars.insert(id, QJsonArray{QJsonObject{{"id", avatar}, {"pbx_user_id", id}, {"active", true}}});
        }
        if (index % 50 == 7)
            m_company.notes.insert("user/" + id,
                                   "Reachable in the mornings. Escalations: https://wiki.demo-company.example/escalation");
        // Taken before the append, so the size is the row the user is about to get.
        m_company.userIndex.insert(id, m_company.users.size());
        m_company.userByLogin.insert(email, id);
        m_company.userSettings.insert(id, demoCompany::settings{});
        m_company.users.append(user);
    }

    void addContact(int index)
    {
        const QString id = QString::number(demoCompany::firstContactId + index);
        // Contacts 19, 39, 59 and so on belong to the demo user; the rest have no owner.
        const bool personal = index % personalContactEvery == personalContactEvery - 1;
        const QString owner = personal ? m_company.demoUserId() : QString();
        const QString name = pick(firstNames);
        const QString surname = pick(surnames);
        const QString company = pick(companies);
        QJsonArray fields{field(QStringLiteral("+49 40 %1").arg(7000000 + index * 13), index % 3 ? "work" : "number",
                                "Office", "pbx_contact_id", id),
                          field(QStringLiteral("%1.%2@%3.example").arg(name, surname).arg(index).toLower(), "email",
                                "", "pbx_contact_id", id),
                          field(company, "custom", "Company", "pbx_contact_id", id)};
        if (index % 4 == 0)
            fields.append(field(QStringLiteral("+49 170 %1").arg(3000000 + index * 7), "mobile", "Mobile",
                                "pbx_contact_id", id));
        if (index % 9 == 0)
            fields.append(field(QStringLiteral("+49 40 %1").arg(8000000 + index), "home", "Home", "pbx_contact_id", id));
        QJsonArray contactDepartments;
        // Every third contact has a department and only those draw for it; the rest keep an empty
        // list.
        if (index % 3 == 0) {
            const int department = m_random.bounded(int(departments.size()));
            contactDepartments.append(
                QJsonObject{{"department_id", QString::number(department + 1)}, {"name", departments[department]}});
        }
        m_company.contactIndex.insert(id, m_company.contacts.size());
        // A null pbx_user_id marks a common contact, which contactVisibleTo shows to everyone. Its
        // creator is taken in turn from the first fifty user ids. The year in the note is 2010 +
        // index % 15, so contact 20 has 2015.
        m_company.contacts.append(
            QJsonObject{{"id", id},
                        {"name", name},
                        {"surname", surname},
                        {"pbx_user_id", personal ? QJsonValue(owner) : QJsonValue()},
                        {"creator_pbx_user_id", personal ? owner : QString::number(demoCompany::firstUserId + index % 50)},
                        {"origin", index % 25 == 0 ? "exchange" : "pbx"},
                        {"departments", contactDepartments},
                        {"note_text", index % 10 == 0 ? "Customer since " + QString::number(2010 + index % 15) : ""},
                        {"fields", fields}});
    }

    // The demo user's favourites, priority contacts, second avatar and the
    // operator notes that show how the program treats other people's text.
    void addOwnExtras()
    {
        const QString own = m_company.demoUserId();
        QSet<QString>& favorites = m_company.favorites[own];
        for (int i = 1; i <= 12; ++i)
            favorites.insert("user/" + QString::number(demoCompany::firstUserId + i * 3));
        for (int i = 0; i < 8; ++i)
            favorites.insert("contact/" + QString::number(demoCompany::firstContactId + i * 41));
        // Takes contacts 0, 200, 400 and so on, as far as the company has them, each with the
        // value takeId returns.
        for (int i = 0; i < m_counts.contacts; i += 200)
            m_company.exceptions[own].insert(QString::number(demoCompany::firstContactId + i), m_company.takeId());
        // User 0 already has the active avatar 400001 from addUser; this is the inactive second
        // one.
        m_company.avatars[own].append(QJsonObject{{"id", QString::number(firstAvatarId + 2)}, {"pbx_user_id", own},
                                                  {"active", false}});
        // The ids in these two keys are written out, not derived from firstContactId, so they have
        // to follow if that constant changes.
        m_company.notes.insert("contact/50003", "Key account. Contracts: mailto:contracts@demo-company.example");
        m_company.notes.insert("contact/50004",
                               "Call before 9. <b>Not bold</b> file:///etc/passwd javascript:alert(1)");
    }

    QRandomGenerator m_random;
    QStringList m_logins;
    demoCompany::size m_counts;
    demoCompany m_company;
    int m_nextSchedule = firstScheduleId;
    int m_nextField = firstFieldId;
};

} // namespace

demoCompany demoCompany::generate(const QStringList& logins, size counts)
{
    return companyBuilder(logins, counts).build();
}

// An unknown id gives an empty object. The result is a copy; storeUser puts a changed one back.
QJsonObject demoCompany::user(const QString& id) const
{
    const qsizetype index = userIndex.value(id, -1);
    return index < 0 ? QJsonObject() : users[index];
}

QJsonObject demoCompany::contact(const QString& id) const
{
    const qsizetype index = contactIndex.value(id, -1);
    return index < 0 ? QJsonObject() : contacts[index];
}

bool demoCompany::contactVisibleTo(const QJsonObject& contact, const QString& viewer) const
{
    // Null means common. A record without the key, such as the empty one that contact returns for
    // an unknown id, gives undefined rather than null, and so is not shown to a viewer with an id.
    const QJsonValue owner = contact["pbx_user_id"];
    return owner.isNull() || owner.toString() == viewer;
}

QString demoCompany::userOfCalendar(const QString& calendarId) const
{
    return profiles.value(calendarOwner.value(calendarId))["pbx_user_id"].toString();
}

QJsonObject demoCompany::scheduleWithProfile(const QString& id) const
{
    // Works on a copy, so the stored schedule is left without the embedded profile. An unknown id
    // still gives an object with pbx_profile in it, so an empty result is no test for a missing
    // schedule.
    QJsonObject schedule = schedules.value(id);
    schedule["pbx_profile"] = profiles.value(schedule["pbx_profile_id"].toString());
    return schedule;
}

QString demoCompany::colorIdOf(const QString& hex) const
{
    // The comparison is exact, letter case included; a colour that is not in the list gives empty
    // text.
    for (const QJsonValue& color : colors) {
        if (color["hex"].toString() == hex)
            return color["id"].toString();
    }
    return QString();
}

void demoCompany::storeUser(const QJsonObject& record)
{
    // Replaces the whole record in its place, so the index map stays right; record must carry all
    // fields, not just the changed ones. An unknown id is ignored, not added.
    const qsizetype index = userIndex.value(record["id"].toString(), -1);
    if (index >= 0)
        users[index] = record;
}
