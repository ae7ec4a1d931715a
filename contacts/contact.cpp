/*
 * Keeps one entry of the directory, a user or a contact, up to date from platform records, setters
 * and replies. A record enters through parseFromJSON, whose readers fill the members in order and
 * end in one changed(), which drops the cached search text and emits dataChanged. Fields stay raw
 * JSON until a list of them is asked for; numbers, search and first values read either form
 * through visitFields. Profiles are shared with the hub's list. Requests leave through send(),
 * whose handlers write answers back. A user's next event is checked by an alarm, then fetched
 * after a short delay.
 */
#include "contacts/contact.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/alarmqueue.h"
#include "base/logger.h"
#include "base/notificationorigin.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"
#include "contacts/directoryrequest.h"
#include "contacts/field.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <climits>
#include <utility>

namespace zuv {

namespace {

// Checks for a begun event lie five minutes apart. The fetch that follows one waits 5 seconds plus
// a random part below 10, and an idle notice is given 7 seconds.
constexpr int nextEventCheckMs = 300000;
constexpr int nextEventFetchMs = 5000;
constexpr int nextEventFetchSpreadMs = 10000;
constexpr int idleNoticeTimeoutMs = 7000;

// The end of the list id tells the two kinds of entry apart: "12_user" is a user, "12_contact" a
// contact.
const QLatin1String entryUserSuffix("_user");
const QLatin1String entryContactSuffix("_contact");

// Keys of the active profile id, the first present and not null wins.
constexpr const char* activeProfileKeys[] = {"pbx_profile_id", "force_pbx_profile_id", "schedule_pbx_profile_id",
                                             "default_pbx_profile_id"};
// Keys of the entry's schedules, the first present wins.
constexpr const char* contactScheduleKeys[] = {"schedule_pbx_profile", "current_schedule_pbx_profile", "schedules"};

// Letter case does not count, and "calendar" is a second word for scheduled: "Calendar" and
// "scheduled" both give Scheduled. Text that matches nothing gives Unknown.
ProfileType::Enum contactProfileType(const QString& text)
{
    const QString type = text.toLower();
    if (type == QLatin1String("default"))
        return ProfileType::Default;
    if (type == QLatin1String("forced"))
        return ProfileType::Forced;
    if (type == QLatin1String("scheduled") || type == QLatin1String("calendar"))
        return ProfileType::Scheduled;
    return ProfileType::Unknown;
}

// The note as the views show it: what other users wrote stays plain text,
// only web and mail addresses become links.
QString shownOperatorNote(const QString& text)
{
    // Escaping has to come first: done after the links are added, it would turn their tags into
    // plain text too.
    return utility::fixWebLinks(text.toHtmlEscaped());
}

// The types that count as phone numbers. The list is used for membership tests only, so its order
// ranks nothing: a home number standing before a work number in the fields is still the first
// number.
const QStringList& contactNumberTypes()
{
    static const QStringList types = {QStringLiteral("work"), QStringLiteral("mobile"), QStringLiteral("number"),
                                      QStringLiteral("home")};
    return types;
}

// The field records that carry a value and an id, as fields.
QList<QSharedPointer<listItem>> fieldsOf(const QJsonArray& elements, const directoryContext* context)
{
    QList<QSharedPointer<listItem>> kept;
    for (const QJsonValue& element : elements) {
        auto item = QSharedPointer<field>::create(context);
        item->parseFromJSON(element.toObject());
        // visitFields applies the same test to raw records. The two must stay alike, or search and
        // numbers would see fields that the lists do not show.
        if (!item->value().isEmpty() && !item->id().isEmpty())
            kept.append(item);
    }
    return kept;
}

QByteArray contactFlagBody(const char* key, bool yes)
{
    return QByteArray(key) + (yes ? "=1" : "=0");
}

} // namespace

// A missing context becomes none(), so m_context is used without a null test everywhere below. The
// fetch delay is drawn once per entry, from 5000 to 14999 ms, which spreads the requests of
// entries whose events begin together.
contact::contact(const directoryContext* context)
    : m_context(context ? context : &directoryContext::none())
    , m_nextEventFetchMs(nextEventFetchMs + int(QRandomGenerator::global()->bounded(nextEventFetchSpreadMs)))
{
}

// Only an entry with a next event has an alarm.
contact::~contact()
{
    // The alarm's callback holds a plain pointer to this entry, so it must not outlive it.
    if (m_nextEvent)
        m_context->time()->alarms()->cancel(this);
}

// The list is made on first use. Code that only wants to look, such as setSelectedAvatar, tests
// m_avatars itself and so makes none.
list* contact::avatars() const
{
    if (!m_avatars)
        m_avatars = std::make_unique<list>();
    return m_avatars.get();
}

// Made on first use like the avatars; activeSchedule reads m_schedules directly and takes a
// missing list as no schedules.
list* contact::schedules() const
{
    if (!m_schedules)
        m_schedules = std::make_unique<list>();
    return m_schedules.get();
}

// The kept records become fields before the list is watched: making it
// changes nothing.
list* contact::fields() const
{
    if (m_fields)
        return m_fields.get();
    m_fields = std::make_unique<list>();
    // The raw records are moved out here, so from now on the list is the one source of the fields
    // and visitFields reads it instead.
    m_fields->insert(0, fieldsOf(std::exchange(m_fieldRecords, {}), m_context));
    // The entry is const only to its caller: the slots change its revision and search text, so the
    // connections need a non-const receiver.
    auto* self = const_cast<contact*>(this);
    connect(m_fields.get(), &QAbstractItemModel::dataChanged, self, &contact::fieldsChanged);
    connect(m_fields.get(), &QAbstractItemModel::rowsInserted, self, &contact::fieldsChanged);
    connect(m_fields.get(), &QAbstractItemModel::rowsRemoved, self, &contact::fieldsChanged);
    connect(m_fields.get(), &QAbstractItemModel::modelReset, self, &contact::fieldsChanged);
    return m_fields.get();
}

// A kept record is read as a new field would read it, and left out as the
// list would leave it out.
void contact::visitFields(const std::function<bool(const QString&, const QString&, const QString&)>& visit) const
{
    if (m_fields) {
        for (const QSharedPointer<listItem>& item : m_fields->items()) {
            const auto* typed = qobject_cast<const field*>(item.data());
            if (typed && !visit(typed->id(), typed->type(), typed->value()))
                return;
        }
        return;
    }
    for (const QJsonValue& element : std::as_const(m_fieldRecords)) {
        const field::values read = field::read(element.toObject());
        if (!read.value.isEmpty() && !read.id.isEmpty() && !visit(read.id, read.type, read.value))
            return;
    }
}

void contact::forgetSearchText()
{
    // A null text is the mark that searchText has to build it again.
    m_searchText = QString();
}

// A pushed field is a change of the entry, so that the directory's look-up
// by number and its search follow it; a whole record tells once, at its end.
void contact::fieldsChanged()
{
    // The counter moves and the search text goes before the signal, so a listener that reads the
    // entry in its slot finds both up to date.
    ++m_numbersRevision;
    forgetSearchText();
    if (!m_readingRecord)
        Q_EMIT dataChanged();
}

// A search runs over thousands of entries per keystroke: each keeps its
// searchable text until it or its fields change. Every change of the entry
// goes through here rather than through a connection of its own, which
// each of thousands of entries would pay for.
void contact::changed()
{
    forgetSearchText();
    Q_EMIT dataChanged();
}

// The values a search looks in, case-folded, each ended by a character no
// search word holds, so a word never matches across two values.
const QString& contact::searchText() const
{
    if (!m_searchText.isNull())
        return m_searchText;
    // The leading null character keeps the text from ever being null, even for an entry with no
    // values, so a built text is not mistaken for a forgotten one.
    QString text(u'\0');
    for (const QString* value : {&m_name, &m_surname, &m_extension, &m_textNote, &m_department})
        text += value->toCaseFolded() + u'\0';
    // Every field is searched whatever its type, so mail addresses, tags and custom values match
    // as well as numbers.
    visitFields([&text](const QString&, const QString&, const QString& value) {
        text += value.toCaseFolded() + u'\0';
        return true;
    });
    m_searchText = text;
    return m_searchText;
}

// Makes a filtered view over the fields once and hands out the same one afterwards. Asking for any
// such view calls fields() and so turns the kept records into field items.
listProxy* contact::fieldView(std::unique_ptr<listProxy>& view, const QStringList& types) const
{
    if (view)
        return view.get();
    view = std::make_unique<listProxy>();
    view->setSourceModel(fields());
    // The filter reads m_fields anew for each row. That works because the list object is never
    // replaced once made: readFields empties and refills it.
    view->setFilterFunction([this, types](int row) {
        const auto* item = qobject_cast<const field*>(m_fields->itemAt(row));
        return item && types.contains(item->type());
    });
    return view.get();
}

listProxy* contact::emails() const { return fieldView(m_emails, {QStringLiteral("email")}); }
listProxy* contact::workNumbers() const { return fieldView(m_workNumbers, {QStringLiteral("work")}); }
listProxy* contact::homeNumbers() const { return fieldView(m_homeNumbers, {QStringLiteral("home")}); }
listProxy* contact::mobileNumbers() const { return fieldView(m_mobileNumbers, {QStringLiteral("mobile")}); }
listProxy* contact::allNumbers() const { return fieldView(m_allNumbers, contactNumberTypes()); }
listProxy* contact::customFields() const { return fieldView(m_customFields, {QStringLiteral("custom")}); }
listProxy* contact::searchTags() const { return fieldView(m_searchTags, {QStringLiteral("tag")}); }

// Values come in field order, as the platform wrote them, and without the extension; hasNumber
// looks at that separately.
QStringList contact::numbers() const
{
    QStringList values;
    visitFields([&values](const QString&, const QString& type, const QString& value) {
        if (contactNumberTypes().contains(type))
            values.append(value);
        return true;
    });
    return values;
}

// The view follows the hub's list by itself: rows the list adds, changes or
// drops are filtered as they come.
listProxy* contact::profiles() const
{
    if (m_profilesView)
        return m_profilesView.get();
    m_profilesView = std::make_unique<listProxy>();
    // The hub may have no list, in which case the view has no source and the filter accepts
    // nothing. The filter keeps this raw pointer, so the list has to outlive the view.
    list* hubProfiles = m_context->profiles();
    m_profilesView->setSourceModel(hubProfiles);
    m_profilesView->setFilterFunction([this, hubProfiles](int row) {
        const auto* item = hubProfiles ? qobject_cast<const profileEntry*>(hubProfiles->itemAt(row)) : nullptr;
        // An entry without a base id shows no profiles, rather than those whose user id is empty
        // too.
        return item && !m_baseId.isEmpty() && item->userId() == m_baseId;
    });
    return m_profilesView.get();
}

// The common path of the text setters: changed() runs only when store reports a new value, so
// setting the same text again does not disturb the views.
void contact::setText(QString& member, const QString& value)
{
    if (store(member, value))
        changed();
}

void contact::setFlag(bool& member, bool value)
{
    if (store(member, value))
        changed();
}

void contact::setBaseId(const QString& value)
{
    if (!store(m_baseId, value))
        return;
    // The profiles view reads the base id.
    if (m_profilesView)
        m_profilesView->invalidate();
    changed();
}

void contact::setOwnerId(const QString& value) { setText(m_ownerId, value); }
void contact::setCreatorId(const QString& value) { setText(m_creatorId, value); }
void contact::setName(const QString& value) { setText(m_name, value); }
void contact::setSurname(const QString& value) { setText(m_surname, value); }
void contact::setAvatarId(const QString& value) { setText(m_avatarId, value); }
void contact::setTextNote(const QString& value) { setText(m_textNote, value); }
void contact::setCountry(const QString& value) { setText(m_country, value); }
void contact::setOrigin(const QString& value) { setText(m_origin, value); }
void contact::setAlias(const QString& value) { setText(m_alias, value); }
// Not a plain setText: the extension takes part in hasNumber, so the numbers revision has to move
// before changed() tells listeners.
void contact::setExtension(const QString& value)
{
    if (!store(m_extension, value))
        return;
    ++m_numbersRevision;
    changed();
}

void contact::setFolder(const QString& value) { setText(m_folder, value); }
void contact::setCountryId(const QString& value) { setText(m_countryId, value); }
void contact::setNextCallCallerId(const QString& value) { setText(m_nextCallCallerId, value); }
void contact::setOperatorNote(const QString& value) { setText(m_operatorNote, value); }
void contact::setStatusText(const QString& value) { setText(m_statusText, value); }
void contact::setPbxUserId(const QString& value) { setText(m_pbxUserId, value); }
void contact::setForcedCallerId(const QString& value) { setText(m_forcedCallerId, value); }
void contact::setSelectedProfileScheduleId(const QString& value) { setText(m_selectedProfileScheduleId, value); }
void contact::setTranscriptionEnabled(bool value) { setFlag(m_transcriptionEnabled, value); }
void contact::setNewIdleContact(bool value) { setFlag(m_newIdleContact, value); }
void contact::setWaitingForIdle(bool value) { setFlag(m_waitingForIdle, value); }
void contact::setHideNumber(bool value) { setFlag(m_hideNumber, value); }
void contact::setCallWaiting(bool value) { setFlag(m_callWaiting, value); }
void contact::setIsMember(bool value) { setFlag(m_isMember, value); }
void contact::setIsLoaded(bool value) { setFlag(m_isLoaded, value); }
void contact::setHidden(bool value) { setFlag(m_hidden, value); }

void contact::setStatus(ContactStatus::Enum value)
{
    if (store(m_status, value))
        changed();
}

void contact::setSelectedProfileType(ProfileType::Enum value)
{
    if (store(m_selectedProfileType, value))
        changed();
}

// Moves only the number. The folder's name is a separate member, which setFolder sets; setFavorite
// and readFolder set both together.
void contact::setFolderIndex(int value)
{
    if (store(m_folderIndex, value))
        changed();
}

void contact::setSelectedProfile(const QSharedPointer<profile>& value)
{
    if (store(m_selectedProfile, value))
        changed();
}

// A view hands over a raw pointer, which must not get a second owner. The hub's shared profile of
// the same id is taken instead; null, or an id the hub does not know, clears the selection.
void contact::qmlSetSelectedProfile(profile* value)
{
    m_selectedProfile = value ? hubProfile(value->id()) : QSharedPointer<profile>();
    changed();
}

void contact::setNextEvent(const QSharedPointer<schedule>& value)
{
    if (!store(m_nextEvent, value))
        return;
    // A new event sets the alarm and a null one cancels it. The destructor cancels only while
    // m_nextEvent is set, so an event cleared without this call would leave an alarm that runs
    // into a destroyed entry.
    scheduleNextEventCheck();
    changed();
}

// As with the profile, the raw pointer only names the avatar: the shared one comes from the
// entry's own list by id. An avatar that is not in that list clears the selection.
void contact::setSelectedAvatar(avatar* value)
{
    m_selectedAvatar =
        value && m_avatars ? m_avatars->getById(value->id()).objectCast<avatar>() : QSharedPointer<avatar>();
    changed();
}

QString contact::avatarCacheUrl() const
{
    return m_selectedAvatar ? m_selectedAvatar->cacheUrl() : QString();
}

QString contact::fullName() const
{
    return m_surname.isEmpty() ? m_name : m_name + u' ' + m_surname;
}

// Looks at the list id, not at m_baseId. parseFromJSON relies on it for the folder, the
// departments and the event checks, so the list id has to be in place by then.
bool contact::isUser() const
{
    return id().endsWith(entryUserSuffix);
}

bool contact::isContact() const
{
    return id().endsWith(entryContactSuffix);
}

// Keys that are missing mostly leave their member as it was, so a partial record updates an entry
// without wiping it. Members are written directly rather than through the setters, so listeners
// hear of the record once, at the end.
bool contact::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    const QString previousBaseId = m_baseId;
    // Must come first: readAvatar needs the avatar id and the base id that it fills, and the idle
    // test further down needs the status.
    readTexts(record);
    readAvatar();
    readFolder(object);
    record.readText("nextcall_callerid_pbx_did_id", m_nextCallCallerId);
    // Without a readable value an earlier caller id stays; only an entry that has none yet falls
    // back to "0".
    if (!record.readText("force_callerid_pbx_did_id", m_forcedCallerId) && m_forcedCallerId.isEmpty())
        m_forcedCallerId = QStringLiteral("0");
    // Refilling the list fires fieldsChanged for each step. While this is set, those calls move
    // the revision and drop the search text but emit nothing.
    m_readingRecord = true;
    readFields(record);
    m_readingRecord = false;
    readProfileType(record);
    readSelectedProfile(record);
    const QJsonObject transcription = record.object("transcription");
    // Tested for presence so that a record without the flag does not switch transcription off.
    if (transcription.contains(QLatin1String("enabled")))
        m_transcriptionEnabled = utility::parseFlag(transcription.value(QLatin1String("enabled")));
    readSchedules(record);
    // Runs after readTexts because a contact's "departments" array overrules the plain
    // "department_id" read there, and before the fallback below, which asks whether any department
    // is left.
    readDepartments(record);
    // Needs both to be empty: an entry that has a department id but no name is not put under
    // "Others".
    if (m_department.isEmpty() && m_departmentId.isEmpty())
        m_department = tr("Others");
    // The notice is raised from the record that brings the idle status, or any later one that
    // finds the entry idle while somebody still waits for it.
    if (m_status == ContactStatus::Idle && m_waitingForIdle)
        raiseIdleNotice();
    if (isUser()) {
        // Only users get a check moment. A contact's stays null, and scheduleNextEventCheck sets
        // no alarm then. Each record of a user starts the five minutes anew.
        m_nextEventCheckAt = m_context->time()->now().addMSecs(nextEventCheckMs);
        scheduleNextEventCheck();
    }
    // The profiles view reads the base id.
    if (m_baseId != previousBaseId && m_profilesView)
        m_profilesView->invalidate();
    changed();
    return true;
}

void contact::readTexts(const jsonRecord& record)
{
    record.readText("id", m_baseId);
    record.readText("creator_pbx_user_id", m_creatorId);
    record.readText("pbx_user_id", m_pbxUserId);
    record.readText("name", m_name);
    record.readText("origin", m_origin);
    // Moves whenever the key is present, even if the text turns out to be the same.
    if (record.has("extension"))
        ++m_numbersRevision;
    record.readText("extension", m_extension);
    record.readText("surname", m_surname);
    record.readText("note_text", m_textNote);
    record.readText("pbx_avatar_id", m_avatarId);
    // A record without the key keeps the last status, unlike one with null, which means the
    // removed hint.
    if (record.has("status")) {
        // A status without a number is the removed state hint; null is what
        // the platform sends for it, anything else is worth a warning.
        int status = ContactStatus::ExtensionHintRemoved;
        if (!record.value("status").isNull())
            record.readInt("status", status);
        m_status = ContactStatus::Enum(status);
    }
    record.readText("status_text", m_statusText);
    record.readText("pbx_country_id", m_countryId);
    record.readText("profile_pbx_calendar_schedule_id", m_selectedProfileScheduleId);
    record.readText("department_name", m_department);
    record.readText("department_id", m_departmentId);
    // Null, 0, false and words do not hide the user.
    if (record.has("hide_user"))
        m_hidden = utility::parseFlag(record.value("hide_user"));
    // Here absence counts: each record without the key clears the flag.
    m_containsProfileException = record.has("pbx_profile_exception_id");
}

void contact::readAvatar()
{
    // An avatar that is already selected is kept, so a repeated record does not make it again.
    // Since a local avatar has its url as id, the next record with an avatar id replaces it.
    if (m_avatarId.isEmpty() || (m_selectedAvatar && m_selectedAvatar->id() == m_avatarId))
        return;
    m_selectedAvatar = avatar::create(m_avatarId, m_baseId, m_context);
}

void contact::readFolder(const QJsonObject& object)
{
    // An index of -1 means not placed yet. Later records do not move the entry: after the first
    // one the folder changes through setFavorite or setFolderIndex.
    if (m_folderIndex != -1)
        return;
    // Only a true flag makes a favourite: false, 0 and null do not.
    m_folderIndex = utility::parseFlag(object.value(QLatin1String("favorite"))) ? 0 : (isUser() ? 1 : 2);
    m_folder = folderName(m_folderIndex);
}

void contact::readFields(const jsonRecord& record)
{
    if (!record.has("fields"))
        return;
    // A malformed list keeps the fields the entry has.
    if (!record.value("fields").isArray()) {
        record.reportUnreadable("fields");
        return;
    }
    ++m_numbersRevision;
    // Until the list is made the elements are only kept: most entries' fields
    // are never shown, and their numbers and search text read the elements.
    if (!m_fields) {
        // Nothing is signalled here and the search text is still the old one; the changed() that
        // ends parseFromJSON sees to both.
        m_fieldRecords = record.array("fields");
        return;
    }
    // Inserted rather than taken over: a field that a pushed event changes
    // later tells the entry.
    m_fields->clear();
    m_fields->insert(0, fieldsOf(record.array("fields"), m_context));
}

void contact::readProfileType(const jsonRecord& record)
{
    // "type" is read only when "pbx_profile_type" is missing. A present but unreadable
    // "pbx_profile_type" gives an empty text, which keeps the type the entry has.
    const QString text = record.has("pbx_profile_type") ? record.text("pbx_profile_type").value_or(QString())
                                                         : record.text("type").value_or(QString());
    if (!text.isEmpty())
        m_selectedProfileType = contactProfileType(text);
}

void contact::readSelectedProfile(const jsonRecord& record)
{
    QString activeId;
    for (const char* key : activeProfileKeys) {
        // Null passes the turn to the next key, other values do not: with "pbx_profile_id" null
        // and "force_pbx_profile_id" "7" the active id is "7", but an empty "pbx_profile_id" ends
        // the search and leaves the selection alone.
        if (record.has(key) && !record.value(key).isNull()) {
            activeId = record.text(key).value_or(QString());
            break;
        }
    }
    if (activeId.isEmpty())
        return;
    // When the record brings its profiles, nothing is requested. If the active id is not among
    // them, the selection stays as it was.
    if (record.has("profiles")) {
        selectFromProfiles(record.array("profiles"), activeId);
        return;
    }
    // The selection is null until applyProfileReply fills it. Without a hub list hubProfile finds
    // nothing, so each such record sends a request.
    m_selectedProfile = hubProfile(activeId);
    if (!m_selectedProfile)
        requestProfile(activeId);
}

// Selects the active profile from the record's own array. The hub's object is preferred over a
// fresh copy, so entries with the same profile share it; for other users only the active element
// is parsed, for the own user the rest too.
void contact::selectFromProfiles(const QJsonArray& profiles, const QString& activeId)
{
    // Past the active profile only the own user's record has more to add:
    // a later element of the same id would find the hub's profile again.
    const bool hubKeepsProfiles = m_context->profiles() != nullptr;
    for (const QJsonValue& element : profiles) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // A numeric id reads as no text and never matches.
        const bool active = object.value(QLatin1String("id")).toString() == activeId;
        if (active) {
            if (QSharedPointer<profile> known = hubProfile(activeId)) {
                m_selectedProfile = known;
                if (hubKeepsProfiles && !m_isOwnUser)
                    return;
                continue;
            }
        } else if (!m_isOwnUser) {
            continue;
        }
        auto parsed = QSharedPointer<profile>::create(m_context);
        parsed->parseFromJSON(object);
        addToHubProfiles(parsed);
        if (!active)
            continue;
        m_selectedProfile = parsed;
        // Without a hub list the loop goes on, and a later element with the active id takes the
        // place of this one.
        if (hubKeepsProfiles && !m_isOwnUser)
            return;
    }
}

void contact::readSchedules(const jsonRecord& record)
{
    for (const char* key : contactScheduleKeys) {
        if (!record.has(key))
            continue;
        QList<QSharedPointer<listItem>> parsed;
        const QJsonArray elements = record.array(key);
        for (const QJsonValue& element : elements) {
            if (!element.isObject())
                continue;
            QSharedPointer<schedule> item = schedule::create(m_context);
            item->parseFromJSON(element.toObject());
            parsed.append(item);
        }
        // An empty array keeps the schedules the entry has.
        if (!parsed.isEmpty())
            schedules()->update(parsed);
        // The first key present ends the search even when its array gave nothing: an empty
        // "schedule_pbx_profile" hides a filled "schedules".
        return;
    }
}

// Only contacts take their department from the array, and only its first element counts. The
// department's name is not touched here.
void contact::readDepartments(const jsonRecord& record)
{
    if (!isContact() || !record.has("departments"))
        return;
    const QJsonArray departments = record.array("departments");
    // An empty list: the contact left its department.
    m_departmentId = departments.isEmpty()
        ? QString()
        : utility::parseString(departments.first().toObject().value(QLatin1String("department_id")));
}

void contact::raiseIdleNotice()
{
    // The flags are written directly because parseFromJSON, the caller, ends in changed().
    // Clearing the waiting flag keeps the next idle record from raising the notice again.
    m_newIdleContact = true;
    m_waitingForIdle = false;
    const QJsonObject data{
        {QStringLiteral("itemId"), id()},
        {QStringLiteral("origin"), NotificationOrigin::IdleContact},
        {QStringLiteral("headerText"), tr("User available")},
        {QStringLiteral("subHeaderText"), fullName()},
        {QStringLiteral("contentText"), QString()},
        {QStringLiteral("iconName"), QStringLiteral("person.svg")},
        {QStringLiteral("buttonName"), tr("Call")},
    };
    // The notice's key holds the list id, so notices of different entries have different keys.
    m_context->showNotification(QStringLiteral("idleContact") + id(), QStringLiteral("default"),
                                idleNoticeTimeoutMs, data);
}

// A batch's profiles come after the list's, as they will stand in it.
QSharedPointer<profile> contact::hubProfile(const QString& id) const
{
    const list* hubProfiles = m_context->profiles();
    if (!hubProfiles)
        return nullptr;
    if (QSharedPointer<profile> listed = hubProfiles->getById(id).objectCast<profile>())
        return listed;
    return m_profileBatch ? m_profileBatch->byId.value(id) : nullptr;
}

void contact::addToHubProfiles(const QSharedPointer<profile>& value) const
{
    list* hubProfiles = m_context->profiles();
    if (!hubProfiles)
        return;
    if (!m_profileBatch) {
        hubProfiles->append(value);
        return;
    }
    // While a batch is set the profile is only collected, not listed. hubProfile finds it through
    // byId in the meantime, so the entries that follow do not parse or request it again.
    m_profileBatch->added.append(value);
    // The first of an id is the one found, as in the list.
    if (!m_profileBatch->byId.contains(value->id()))
        m_profileBatch->byId.insert(value->id(), value);
}

bool contact::update(QSharedPointer<listItem> other)
{
    // A source that updateSource does not accept emits nothing.
    if (!updateSource<contact>(other))
        return false;
    changed();
    return true;
}

bool contact::hasNumber(const QString& number) const
{
    // Both sides are trimmed in the same way, so the extension and the field numbers are compared
    // in one common form.
    const QString wanted = utility::trimCountryCode(number);
    if (!wanted.isEmpty() && utility::trimCountryCode(m_extension) == wanted)
        return true;
    const QStringList values = numbers();
    for (const QString& value : values) {
        if (utility::trimCountryCode(value) == wanted)
            return true;
    }
    return false;
}

// Every word has to occur, each in any of the values and in any order: "sales 12" finds an entry
// with department "Sales" and extension "123". A text of nothing but spaces has no words and
// matches each entry.
bool contact::matchesSearchText(const QString& text) const
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    return std::all_of(words.cbegin(), words.cend(), [this](const QString& word) {
        return searchText().contains(word.toCaseFolded());
    });
}

// Picks the schedule with the lowest priority number among those active now; on a tie the earlier
// one stays. With active schedules of priority 3, 1 and 1 the second is returned. Null means that
// none is active.
QSharedPointer<schedule> contact::activeSchedule() const
{
    QSharedPointer<schedule> picked;
    int smallest = INT_MAX;
    if (!m_schedules)
        return picked;
    for (const QSharedPointer<listItem>& item : m_schedules->items()) {
        QSharedPointer<schedule> candidate = item.objectCast<schedule>();
        // The priority is compared first, so the time test runs only for a schedule that could
        // still win.
        if (candidate && candidate->profilePriority() < smallest && candidate->isActiveNow()) {
            picked = candidate;
            smallest = candidate->profilePriority();
        }
    }
    return picked;
}

// Index 2 and any other number, -1 included, get the contacts' name.
QString contact::folderName(int index) const
{
    switch (index) {
    case 0:
        return tr("Favorites");
    case 1:
        return tr("Users");
    default:
        return tr("Contacts");
    }
}

// Writes index and name together before telling anyone, so no listener sees one without the other.
// An entry that stops being a favourite returns to the folder of its kind, 1 for users and 2 for
// contacts.
void contact::setFavorite(bool yes)
{
    m_folderIndex = yes ? 0 : (isUser() ? 1 : 2);
    m_folder = folderName(m_folderIndex);
    m_context->directoryOrderChanged();
    changed();
}

void contact::addLocalAvatar(const QString& url)
{
    auto local = QSharedPointer<avatar>::create(m_context);
    // The url serves as id too, which lets setSelectedAvatar find this avatar in the list again.
    local->setId(url);
    local->setCacheUrl(url);
    local->setActive(true);
    m_selectedAvatar = local;
    avatars()->append(local);
    changed();
}

// The first field whose type is among the wanted ones, in field order; the order of types plays no
// part. Returning false ends the visit there. Empty when nothing fits.
QString contact::firstValueOf(const QStringList& types) const
{
    QString first;
    visitFields([&](const QString&, const QString& type, const QString& value) {
        if (!types.contains(type))
            return true;
        first = value;
        return false;
    });
    return first;
}

QString contact::firstNumber() const { return firstValueOf(contactNumberTypes()); }
QString contact::firstEmail() const { return firstValueOf({QStringLiteral("email")}); }
QUrl contact::firstEmailUrl() const { return field::mailtoUrlOf(firstEmail()); }
QString contact::firstMobileNumber() const { return firstValueOf({QStringLiteral("mobile")}); }
QString contact::firstHomeNumber() const { return firstValueOf({QStringLiteral("home")}); }
QString contact::firstWorkNumber() const { return firstValueOf({QStringLiteral("work")}); }

QString contact::getValueFromFieldId(const QString& fieldId) const
{
    QString found;
    visitFields([&](const QString& id, const QString&, const QString& value) {
        if (id != fieldId)
            return true;
        found = value;
        return false;
    });
    return found;
}

QString contact::getNumberFromFieldId(const QString& fieldId) const
{
    return getValueFromFieldId(fieldId);
}

// The one way out for requests of an entry: it adds the entry itself and the context's connection,
// and leaves the rest to directoryRequest.
void contact::send(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments,
                   const QByteArray& body, const replyHandler& onReply, const apiUrl::queryItems& query,
                   const QVariantHash& values)
{
    directoryRequest::send(this, m_context->rest(), operation, verb, segments, body, onReply, query, values);
}

void contact::pickupCall()
{
    send(QStringLiteral("pickupCall"), QNetworkAccessManager::PostOperation,
         {QStringLiteral("user"), QStringLiteral("pickup"), m_baseId});
}

void contact::toggleFavorite()
{
    // Folder index 0 is the favourites, so any other index means adding. The entry moves only when
    // the reply arrives.
    const bool add = m_folderIndex != 0;
    const QString kind = isUser() ? QStringLiteral("user") : QStringLiteral("contact");
    send(QStringLiteral("toggleFavorite"),
         add ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::DeleteOperation,
         {kind, m_baseId, QStringLiteral("favorite")}, QByteArray(),
         [this](networkRequest& reply) { setFavorite(reply.value(QStringLiteral("toggle")).toBool()); }, {},
         {{QStringLiteral("toggle"), add}});
}

void contact::requestHideNumber(bool yes)
{
    // Shown at once, without waiting for the platform. The body sent is
    // "default_hidden_callerid=1" or "=0".
    setHideNumber(yes);
    send(QStringLiteral("requestHideNumber"), QNetworkAccessManager::CustomOperation,
         {QStringLiteral("user"), m_baseId}, contactFlagBody("default_hidden_callerid", yes));
}

void contact::requestCallWaiting(bool yes)
{
    // The flag changes before the request goes out, as for the hidden number.
    setCallWaiting(yes);
    send(QStringLiteral("requestCallWaiting"), QNetworkAccessManager::CustomOperation,
         {QStringLiteral("user"), m_baseId}, contactFlagBody("status_callwaiting", yes));
}

// Reading and writing the note share this path, such as operator, user, 12, note. The base id is
// used because the kind has its own segment.
QStringList contact::notePath() const
{
    return {QStringLiteral("operator"), isUser() ? QStringLiteral("user") : QStringLiteral("contact"), m_baseId,
            QStringLiteral("note")};
}

void contact::requestOperatorNote()
{
    send(QStringLiteral("requestOperatorNote"), QNetworkAccessManager::GetOperation, notePath(), QByteArray(),
         [this](networkRequest& reply) {
             const QJsonObject object = QJsonDocument::fromJson(reply.readAll()).object();
             // A body that is not JSON gives an empty object, so an unreadable answer leaves the
             // note as it was.
             if (object.contains(QLatin1String("note")))
                 setOperatorNote(shownOperatorNote(utility::parseString(object.value(QLatin1String("note")))));
         });
}

void contact::requestOperatorNoteUpdate(const QString& text)
{
    // Shown once the platform has taken it: a refused note leaves the old one.
    send(QStringLiteral("requestOperatorNoteUpdate"), QNetworkAccessManager::PostOperation, notePath(),
         QByteArrayLiteral("note=") + utility::escape(text),
         [this](networkRequest& reply) {
             // Shows the text that was sent, carried along with the request, through the same
             // escaping as a note read from the platform.
             setOperatorNote(shownOperatorNote(reply.value(QStringLiteral("note")).toString()));
         },
         {}, {{QStringLiteral("note"), text}});
}

// Sent for an active profile that neither the record nor the hub could supply.
void contact::requestProfile(const QString& profileId)
{
    send(QStringLiteral("requestProfile"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("profile"), profileId}, QByteArray(),
         [this](networkRequest& reply) { applyProfileReply(reply.readAll()); });
}

void contact::applyProfileReply(const QByteArray& body)
{
    auto fetched = QSharedPointer<profile>::create(m_context);
    fetched->parseFromJSON(QJsonDocument::fromJson(body).object());
    // Asked again at this point because another entry may have brought the same profile while the
    // request was under way.
    if (!hubProfile(fetched->id()))
        addToHubProfiles(fetched);
    // Goes through the setter so that the views follow: no parseFromJSON is running here to tell
    // them.
    setSelectedProfile(fetched);
}

void contact::requestProfileException(bool yes)
{
    send(QStringLiteral("requestProfileException"),
         yes ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::DeleteOperation,
         {QStringLiteral("contact"), m_baseId, QStringLiteral("profileexception")}, QByteArray(),
         [this, yes](networkRequest& reply) {
             const QJsonObject object = QJsonDocument::fromJson(reply.readAll()).object();
             // After a removal the flag is false whatever the body says; after an addition it is
             // set only if the answer names the exception.
             m_containsProfileException = yes && object.contains(QLatin1String("pbx_profile_exception_id"));
             changed();
         });
}

void contact::toggleProfileException()
{
    // Asks for the opposite of the state last known; the flag itself moves only with the reply.
    requestProfileException(!m_containsProfileException);
}

// An event that starts exactly now counts as begun. The rounding in scheduleNextEventCheck relies
// on that, since a check may fall on the very start.
bool contact::nextEventBegun() const
{
    return m_nextEvent && m_nextEvent->start().isValid() && m_nextEvent->start() <= m_context->time()->now();
}

// A begun event is out of date as the next one, so its successor is fetched, after the entry's own
// delay. The timer is made at the first need and kept for later events.
void contact::checkNextEvent()
{
    if (!nextEventBegun())
        return;
    if (!m_nextEventFetchTimer) {
        m_nextEventFetchTimer = m_context->time()->createTimer();
        m_nextEventFetchTimer->setSingleShot(true);
        m_nextEventFetchTimer->setInterval(m_nextEventFetchMs);
        connect(m_nextEventFetchTimer.get(), &timer::timeout, this, &contact::requestUpdateNextEvent);
    }
    m_nextEventFetchTimer->start();
}

// A check finds something only once the event has begun: the alarm waits
// for the first check from then on, so an entry whose event lies ahead
// costs no wake-up at each check that would find nothing.
void contact::scheduleNextEventCheck()
{
    alarmQueue* alarms = m_context->time()->alarms();
    // Without an event, a valid start or a check moment there is nothing to wait for, and an alarm
    // set earlier must go.
    if (!m_nextEvent || !m_nextEvent->start().isValid() || m_nextEventCheckAt.isNull()) {
        alarms->cancel(this);
        return;
    }
    const QDateTime now = m_context->time()->now();
    // Checks that fell while there was nothing to check are passed over.
    if (m_nextEventCheckAt <= now) {
        // Moves on by whole intervals to the first check after now, which keeps the rhythm: with a
        // check at 0 and now at 650000 ms, 2 + 1 intervals give 900000. A check that falls exactly
        // on now moves one interval on.
        const qint64 missed = m_nextEventCheckAt.msecsTo(now) / nextEventCheckMs + 1;
        m_nextEventCheckAt = m_nextEventCheckAt.addMSecs(missed * nextEventCheckMs);
    }
    const qint64 checkMs = m_nextEventCheckAt.toMSecsSinceEpoch();
    const qint64 laterMs = std::max(qint64(0), m_nextEvent->start().toMSecsSinceEpoch() - checkMs);
    // Rounds the wait up to whole intervals: with the check at 300000 and the start at 700000,
    // 400000 ms become two intervals and the alarm is due at 900000. A start already past gives
    // zero, so the alarm falls on the next check.
    const qint64 dueMs = checkMs + (laterMs + nextEventCheckMs - 1) / nextEventCheckMs * nextEventCheckMs;
    alarms->set(this, dueMs, [this] { nextEventCheckDue(); });
}

// Its moment has passed: the check after it follows.
void contact::nextEventCheckDue()
{
    checkNextEvent();
    // While the begun event is still in place this sets an alarm for the next check, so a fetch
    // that brought nothing is tried again five minutes later.
    scheduleNextEventCheck();
}

void contact::requestUpdateNextEvent()
{
    const restAPIManager* rest = m_context->rest();
    // Tested again because the event may have been replaced during the delay. Without an access
    // token nothing is sent, and a later check tries again.
    if (!nextEventBegun() || !rest || rest->accessToken().isEmpty())
        return;
    send(QStringLiteral("requestUpdateNextEvent"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("user"), m_baseId, QStringLiteral("profile"), QStringLiteral("schedule"),
          QStringLiteral("next")},
         QByteArray(),
         [this](networkRequest& reply) {
             QSharedPointer<schedule> next = schedule::create(m_context);
             next->parseFromJSON(QJsonDocument::fromJson(reply.readAll()).object());
             // An answer without a valid start means no next event: the null clears the old one
             // and cancels the alarm. Otherwise the setter schedules the check for the new event.
             setNextEvent(next->start().isValid() ? next : QSharedPointer<schedule>());
         },
         {{QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())}});
}

} // namespace zuv
