/*
 * Fills the directory from the platform and keeps it current from pushed events. init() starts a
 * chain: colors, then the own user with the icons, then the users and the contacts pages side by
 * side; when both halves are in, completeHalf() ends the load and emits initialized. While the
 * directory refills, pushed events wait in a queue that endLoad() replays. A generation number
 * raised by init() makes replies of an earlier load fall away. Large replies are read on the
 * thread pool, but entries are made and changed on the GUI thread.
 */
#include "contacts/contacts.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "base/logger.h"
#include "base/poolrun.h"
#include "base/utility.h"
#include "contacts/color.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directorymanagercontext.h"
#include "contacts/directorycontext.h"
#include "contacts/field.h"
#include "contacts/icon.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"

#include <QFutureWatcher>
#include <QJsonDocument>
#include <QThreadPool>
#include <QTimeZone>

#include <memory>
#include <utility>

namespace zuv {

namespace {

// The suffix keeps users and contacts with the same platform id apart in the one directory: id 17
// becomes "17_user" for a user and "17_contact" for a contact.
const QString userSuffix = QStringLiteral("_user");
const QString contactSuffix = QStringLiteral("_contact");

template <class item>
QList<QSharedPointer<listItem>> parsedBatch(const QJsonArray& array, const directoryContext* context)
{
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(array.size());
    for (const QJsonValue& value : array) {
        auto parsed = QSharedPointer<item>::create(context);
        parsed->parseFromJSON(value.toObject());
        batch.append(parsed);
    }
    return batch;
}

// A reply that is no JSON object gives an empty one, so callers meet it as an object without the
// members they look for.
QJsonObject replyObject(const QByteArray& reply)
{
    return QJsonDocument::fromJson(reply).object();
}

} // namespace

contacts::contacts(const directoryContext* context, const directoryManagerContext* feature, contactsModel* directory,
                   websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_feature(feature)
    , m_directory(directory)
{
    // First of all: the grid is complete before anyone else hears of the load.
    connect(this, &contacts::initialized, this, &contacts::onInitialized);
    // Without an event channel no change is pushed.
    if (!events)
        return;
    // Create and update of a field share one handler, which adds an unknown field and updates a
    // known one. Schedules have a handler for each, since an update must not add there.
    const QList<QPair<void (websocket::*)(const QJsonObject&), void (contacts::*)(const QJsonObject&)>> pushes{
        {&websocket::userUpdateEvent, &contacts::onUserUpdate},
        {&websocket::userStatusEvent, &contacts::onUserStatus},
        {&websocket::userFieldCreateEvent, &contacts::fieldCreateOrUpdate},
        {&websocket::userFieldRemoveEvent, &contacts::fieldRemove},
        {&websocket::userFieldUpdateEvent, &contacts::fieldCreateOrUpdate},
        {&websocket::contactFieldCreateEvent, &contacts::fieldCreateOrUpdate},
        {&websocket::contactFieldRemoveEvent, &contacts::fieldRemove},
        {&websocket::contactFieldUpdateEvent, &contacts::fieldCreateOrUpdate},
        {&websocket::userScheduleCreateEvent, &contacts::userScheduleCreateEvent},
        {&websocket::userScheduleRemoveEvent, &contacts::userScheduleRemoveEvent},
        {&websocket::userScheduleUpdateEvent, &contacts::userScheduleUpdateEvent},
        {&websocket::userScheduleNextEvent, &contacts::userScheduleNextEvent}};
    // The handler is copied into a capture of its own because C++17 does not let a lambda capture
    // a structured binding. Going through deliver() is what lets an event wait while the directory
    // refills.
    for (const auto& [signal, handler] : pushes) {
        connect(events, signal, this,
                [this, handler = handler](const QJsonObject& payload) { deliver(handler, payload); });
    }
}

void contacts::init()
{
    // Raised before the first request, because ofThisLoad() and get() note the number when a
    // request is made. From here on, guarded replies and errors of an earlier load no longer
    // match.
    ++m_loadGeneration;
    // A failure noted for the earlier load must not end this one. The count of reads under way is
    // not reset with it: those reads still finish and count themselves down.
    m_failAfterReads = false;
    m_usersLoaded = false;
    m_contactsLoaded = false;
    // Has to precede the requests: failLoad() does nothing unless busy, and a request that cannot
    // be sent fails while requestColors() is still running.
    setBusy(true);
    logger::instance()->info(logger::classModule(this), QStringLiteral("app initialization"));
    requestColors();
    m_feature->fetchUnreadCounts();
}

void contacts::requestColors()
{
    get(QStringLiteral("requestColors"), {QStringLiteral("color")}, {},
        ofThisLoad([this](const QByteArray& reply) { onColors(reply); }), true);
}

void contacts::onColors(const QByteArray& reply)
{
    // The chain goes on to the own user even when there is no list to put the colors in.
    if (list* colors = m_context->colors())
        colors->update(parsedBatch<color>(QJsonDocument::fromJson(reply).array(), m_context));
    requestOwnUser();
}

// One combined request brings the own user's record and the icons. The key is repeated for each
// part of the record wanted.
void contacts::requestOwnUser()
{
    const QString readUser = QStringLiteral("read_user[]");
    get(QStringLiteral("requestOwnUser"), {QStringLiteral("combifetch")},
        {{readUser, QStringLiteral("profiles")},
         {readUser, QStringLiteral("avatars")},
         {readUser, QStringLiteral("fields")},
         {readUser, QStringLiteral("schedules")},
         {readUser, QStringLiteral("unread")},
         {QStringLiteral("browse_icons[]"), QStringLiteral("svg")}},
        ofThisLoad([this](const QByteArray& reply) { onOwnUser(reply); }), true);
}

void contacts::onOwnUser(const QByteArray& reply)
{
    const QJsonObject object = replyObject(reply);
    list* icons = m_context->icons();
    // Taken before the user is looked for, so the icons are kept even if the load ends right
    // below.
    if (object.contains(QStringLiteral("icons")) && icons)
        icons->update(parsedBatch<icon>(object.value(QStringLiteral("icons")).toArray(), m_context));
    if (!object.contains(QStringLiteral("user"))) {
        // Nothing more to load: the load ends without a directory.
        failLoad();
        return;
    }
    parseOwnUser(object.value(QStringLiteral("user")).toObject());
    populate();
}

void contacts::parseOwnUser(const QJsonObject& object)
{
    // Cleared ahead of the parse and the users' reply, so that no profile this load adds to the
    // list is wiped again.
    if (list* profiles = m_context->profiles())
        profiles->clear();
    m_ownUserRecord = QSharedPointer<contact>::create(m_context);
    m_ownUserRecord->setIsOwnUser(true);
    m_ownUserRecord->parseFromJSON(object);
    // Built after the parse, which supplies the base id. Base id 17 gives "17_user", the same id
    // appendEntries() gives that user's directory entry, so the tie can find it.
    m_ownUserRecord->setId(m_ownUserRecord->baseId() + userSuffix);
    // Without this member in the reply, the value and its flag stay as an earlier reading left
    // them, and tieOwnUser() goes on applying them. The call waiting setting below works the same
    // way.
    if (object.contains(QStringLiteral("default_hidden_callerid"))) {
        m_ownHideCallerId = utility::parseFlag(object.value(QStringLiteral("default_hidden_callerid")));
        m_hideCallerIdRead = true;
    }
    if (object.contains(QStringLiteral("status_callwaiting"))) {
        m_ownCallWaiting = utility::parseFlag(object.value(QStringLiteral("status_callwaiting")));
        m_callWaitingRead = true;
    }
    // While the users are not loaded, a failed tie is left to parseUsers(), which tries again once
    // they are in. Adding the record here already could put a second entry with the same id into
    // the directory.
    if (!tieOwnUser("parseOwnUser: own user null after setOwnUser returned true") && m_usersLoaded) {
        m_directory->directory().append(m_ownUserRecord);
        tieOwnUser("parseOwnUser: own user null after setOwnUser returned true");
    }
    if (m_ownUserRecord->hidden())
        Q_EMIT ownUserIsHidden();
}

// The own settings follow every tie, so one reading serves every later own
// user without a connection per load.
bool contacts::tieOwnUser(const char* nullWarning)
{
    // False means that the id could not be made the own user; the callers answer it by adding the
    // record to the directory and tying again.
    if (!m_feature->setOwnUserById(m_ownUserRecord->id()))
        return false;
    contact* own = m_context->ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QString::fromLatin1(nullWarning));
        // Still true: the id itself was accepted, and false would make the callers append the
        // record.
        return true;
    }
    // The own user may be the directory's entry made from the users' reply rather than this
    // record, so the settings read with the record are carried over.
    own->setNextCallCallerId(m_ownUserRecord->nextCallCallerId());
    own->setForcedCallerId(m_ownUserRecord->forcedCallerId());
    own->setTranscriptionEnabled(m_ownUserRecord->transcriptionEnabled());
    // Applied only once a reply has held the setting; otherwise a value that was never read would
    // overwrite the entry's own.
    if (m_hideCallerIdRead)
        own->setHideNumber(m_ownHideCallerId);
    if (m_callWaitingRead)
        own->setCallWaiting(m_ownCallWaiting);
    return true;
}

void contacts::populate()
{
    m_directory->clearAll();
    // Events from here on are newer than what the requests below return.
    m_heldEvents.clear();
    // Set before the requests: one that cannot be sent ends the load at once through endLoad(),
    // which clears the flag. Set afterwards, it would stay on and events would go on being held.
    m_refilling = true;
    requestUsers();
    // Runs beside the users' request; either may finish first, and completeHalf() waits for both.
    requestContacts(0);
}

void contacts::requestUsers()
{
    const QString browseUsers = QStringLiteral("browse_users[]");
    get(QStringLiteral("requestUsers"), {QStringLiteral("combifetch")},
        {{browseUsers, QStringLiteral("profiles")},
         {browseUsers, QStringLiteral("current_schedules")},
         {browseUsers, QStringLiteral("fields")}},
        ofThisLoad([this](const QByteArray& reply) { onUsers(reply); }), true);
}

void contacts::requestContacts(int offset)
{
    get(QStringLiteral("requestContacts"), {QStringLiteral("user"), QStringLiteral("contacts")},
        {{QStringLiteral("limit"), QString::number(contactsPageSize)}, {QStringLiteral("offset"), QString::number(offset)}},
        ofThisLoad([this, offset](const QByteArray& reply) { onContacts(reply, offset); }), true);
}

void contacts::onUsers(const QByteArray& reply)
{
    // A reply without users still completes this half, as the load could otherwise not end. The
    // flag is set after the entries are made, so it means that the directory has them.
    readAside(reply, [this](const QJsonObject& object) {
        if (object.contains(QStringLiteral("users")))
            parseUsers(object.value(QStringLiteral("users")).toArray());
        m_usersLoaded = true;
        completeHalf();
    });
}

// A full page asks for the next one before its entries are made, so that
// the platform and the reading of the next page go on meanwhile.
void contacts::onContacts(const QByteArray& reply, int offset)
{
    readAside(reply, [this, offset](const QJsonObject& object) {
        const QJsonArray page = object.value(QStringLiteral("contacts")).toArray();
        // A page shorter than the limit is the last. If the limit were 100, 250 contacts would
        // come as 100, 100 and 50, while 200 would take a third, empty page to end the paging.
        const bool full = object.contains(QStringLiteral("contacts")) && page.size() >= contactsPageSize;
        if (full)
            requestContacts(offset + contactsPageSize);
        // The next page cannot overtake this one: its reading ends in a signal delivered by this
        // thread's event loop, after this handler has returned.
        appendEntries(page, contactSuffix);
        if (full)
            return;
        m_contactsLoaded = true;
        completeHalf();
    });
}

// The users and the contacts pages are the bulk of a load: their replies are
// read into JSON on the thread pool, so that the GUI thread makes entries of
// one reply while the next is read. The object comes back on this thread,
// and only while its load is the current one.
void contacts::readAside(const QByteArray& reply, const std::function<void(const QJsonObject&)>& handler)
{
    auto* reading = new QFutureWatcher<QJsonObject>(this);
    const int generation = m_loadGeneration;
    // Counts reads of earlier loads too. failLoad() looks at it to see whether a reply that has
    // already arrived is still on its way to the directory.
    ++m_readsAside;
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, generation, handler] {
        reading->deleteLater();
        // Counted down before the handler runs, so that a failure raised inside the handler does
        // not wait for the read it belongs to.
        --m_readsAside;
        // Taken out of the future, so that the reply's JSON goes with the
        // handler rather than with the watcher, and freed on the pool as
        // well: a large reply takes long to free, and the entries keep only
        // parts of it, which are shared.
        QJsonObject object = reading->future().takeResult();
        // A read of an earlier load is dropped here, but its object is still freed and its end
        // still counts below.
        if (generation == m_loadGeneration)
            handler(object);
        QThreadPool::globalInstance()->start([released = std::move(object)]() mutable { released = QJsonObject(); });
        // The count is tested first, so a noted failure stays noted until the last read is
        // through. It is cleared as it is taken and ends the load once.
        if (m_readsAside == 0 && std::exchange(m_failAfterReads, false))
            failLoad();
    });
    // Set after the connection is made, since the future may finish at once and its signal could
    // be missed.
    reading->setFuture(runOnPool([reply] { return replyObject(reply); }));
}

// Called as each half finishes; the later one gets past the check. The held events are replayed
// and busy is off before initialized goes out, so its listeners meet a directory that is up to
// date.
void contacts::completeHalf()
{
    if (!m_usersLoaded || !m_contactsLoaded)
        return;
    endLoad();
    Q_EMIT initialized();
}

// One entry per record, its list id the record's id and the kind's suffix,
// added to the directory in one batch; the profiles they add join the hub's
// list in one batch before them.
void contacts::appendEntries(const QJsonArray& array, const QString& suffix)
{
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(array.size());
    contact::profileBatch profiles;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        auto created = QSharedPointer<contact>::create(m_context);
        created->setId(utility::parseString(object.value(QStringLiteral("id"))) + suffix);
        created->setProfileBatch(&profiles);
        created->parseFromJSON(object);
        // The batch is a local of this function and the entry outlives it, so the pointer is taken
        // back before the entry is handed on.
        created->setProfileBatch(nullptr);
        batch.append(created);
    }
    if (list* hubProfiles = m_context->profiles())
        hubProfiles->insert(hubProfiles->count(), profiles.added);
    m_directory->directory().insert(m_directory->directory().count(), batch);
}

void contacts::parseUsers(const QJsonArray& array)
{
    appendEntries(array, userSuffix);
    // Tied after the batch is in, because the own user is normally one of the entries just added.
    // If it is not among them, the record from the own user's reply joins the directory itself and
    // the tie is tried again.
    if (!m_ownUserRecord || tieOwnUser("parseUsers: own user null after setOwnUser returned true"))
        return;
    logger::instance()->warning(logger::classModule(this), QStringLiteral("own user not found"), m_ownUserRecord->id());
    m_directory->directory().append(m_ownUserRecord);
    tieOwnUser("parseUsers: own user null after setOwnUser returned true");
}

// Held events are replayed in their order onto the complete directory.
void contacts::endLoad()
{
    // Off before the replay, so that deliver() no longer queues behind a list that has already
    // been taken.
    m_refilling = false;
    // Moved out of the member first, so that nothing an event sets off can change the list while
    // it is being walked.
    const QList<std::function<void()>> held = std::exchange(m_heldEvents, {});
    for (const std::function<void()>& apply : held)
        apply();
    setBusy(false);
}

// Once per load, however many of its requests fail.
// A reply that came before the failure is still being read: the directory
// takes it first, as it would have taken it at once.
void contacts::failLoad()
{
    // The first failure turns busy off through endLoad(), so a second failing request of the same
    // load stops here and loadFailed is emitted once.
    if (!m_busy)
        return;
    if (m_readsAside > 0) {
        m_failAfterReads = true;
        return;
    }
    // A failed load replays its held events as well, onto whatever part of the directory has
    // arrived.
    endLoad();
    Q_EMIT loadFailed();
}

void contacts::onInitialized()
{
    m_directory->sortAndUpdate(true);
    // Asked a turn later, after what the stages that follow the directory
    // send: its large reply would otherwise come first and hold them up.
    QMetaObject::invokeMethod(this, &contacts::updateScheduledEvents, Qt::QueuedConnection);
    // The queues look their callers' numbers up in the directory as their
    // reply comes: the index is made while that reply is on its way.
    QMetaObject::invokeMethod(this, [this] { m_directory->indexNumbers(); }, Qt::QueuedConnection);
}

// Looks the entry up by the list id made from the member named idString: "17" with isContact false
// finds "17_user". A known entry is parsed in place, so pointers to it stay good; an unknown one
// is added only with createNew.
void contacts::parseContact(const QJsonObject& object, bool isContact, const QString& idString, bool createNew)
{
    const QString listId = utility::parseString(object.value(idString)) + (isContact ? contactSuffix : userSuffix);
    if (const QSharedPointer<contact> found = entry(listId)) {
        found->parseFromJSON(object);
        return;
    }
    if (!createNew)
        return;
    auto created = QSharedPointer<contact>::create(m_context);
    created->setId(listId);
    created->parseFromJSON(object);
    m_directory->directory().append(created);
}

void contacts::deliver(void (contacts::*handler)(const QJsonObject&), const QJsonObject& payload)
{
    // During a refill the entry an event concerns may not be there yet, and the handler would drop
    // the event. The call is kept with a copy of its payload instead.
    if (m_refilling) {
        m_heldEvents.append([this, handler, payload] { (this->*handler)(payload); });
        return;
    }
    (this->*handler)(payload);
}

QSharedPointer<contact> contacts::entry(const QString& listId) const
{
    // Null when the directory has no such entry or the item found is not a contact.
    return m_directory->contactById(listId).objectCast<contact>();
}

QSharedPointer<contact> contacts::userEntry(const QJsonObject& payload) const
{
    // An empty id gives null straight away rather than a lookup of the bare suffix.
    const QString userId = utility::parseString(payload.value(QStringLiteral("pbx_user_id")));
    return userId.isEmpty() ? nullptr : entry(userId + userSuffix);
}

void contacts::onUserStatus(const QJsonObject& object)
{
    // The user's id may come under either name; with both present, "pbx_user_id" wins. A status
    // for an unknown user adds no entry.
    const QString key = object.contains(QStringLiteral("pbx_user_id")) ? QStringLiteral("pbx_user_id") : QStringLiteral("id");
    parseContact(object, false, key, false);
}

void contacts::onUserUpdate(const QJsonObject& object)
{
    const QString hidden = QStringLiteral("default_hidden_callerid");
    const QString waiting = QStringLiteral("status_callwaiting");
    // A payload with either of the two settings is applied as settings alone, and just those it
    // holds; one with neither is parsed into the entry like a status.
    if (!object.contains(hidden) && !object.contains(waiting)) {
        onUserStatus(object);
        return;
    }
    const QSharedPointer<contact> found = entry(utility::parseString(object.value(QStringLiteral("id"))) + userSuffix);
    if (!found)
        return;
    if (object.contains(hidden))
        found->setHideNumber(utility::parseFlag(object.value(hidden)));
    if (object.contains(waiting))
        found->setCallWaiting(utility::parseFlag(object.value(waiting)));
}

void contacts::fieldCreateOrUpdate(const QJsonObject& object)
{
    auto parsed = QSharedPointer<field>::create(m_context);
    parsed->parseFromJSON(object);
    // The payload is parsed first because the field itself derives its owner's list id. A field
    // without an owner, or whose owner is not in the directory, is dropped.
    const QSharedPointer<contact> owner = parsed->ownerListId().isEmpty() ? nullptr : entry(parsed->ownerListId());
    if (!owner)
        return;
    // A known field takes the new values in place, so it keeps its position and its holders. An
    // unknown one is appended, even when the event was an update.
    if (const QSharedPointer<listItem> known = owner->fields()->getById(parsed->id()))
        known->update(parsed);
    else
        owner->fields()->append(parsed);
}

void contacts::fieldRemove(const QJsonObject& object)
{
    // A temporary that serves to derive the owner and the id the same way fieldCreateOrUpdate()
    // does, so the removal hits the field added there.
    field parsed(m_context);
    parsed.parseFromJSON(object);
    if (const QSharedPointer<contact> owner = parsed.ownerListId().isEmpty() ? nullptr : entry(parsed.ownerListId()))
        owner->fields()->remove(parsed.id());
}

// A create delivered twice keeps one schedule: the second takes its values.
void contacts::userScheduleCreateEvent(const QJsonObject& object)
{
    applySchedule(object, true);
}

void contacts::userScheduleUpdateEvent(const QJsonObject& object)
{
    applySchedule(object, false);
}

// Updates a schedule the user already has. An unknown one is added for a create event and ignored
// for an update event.
void contacts::applySchedule(const QJsonObject& object, bool addUnknown)
{
    const QSharedPointer<contact> owner = userEntry(object);
    if (!owner)
        return;
    auto parsed = schedule::create(m_context);
    parsed->parseFromJSON(object);
    if (const QSharedPointer<listItem> known = owner->schedules()->getById(parsed->id()))
        known->update(parsed);
    else if (addUnknown)
        owner->schedules()->append(parsed);
}

void contacts::userScheduleRemoveEvent(const QJsonObject& object)
{
    const QSharedPointer<contact> owner = userEntry(object);
    if (!owner)
        return;
    // Parsed for its id alone, which is derived as in applySchedule() and so matches the stored
    // schedule.
    const QSharedPointer<schedule> parsed = schedule::create(m_context);
    parsed->parseFromJSON(object);
    owner->schedules()->remove(parsed->id());
}

void contacts::userScheduleNextEvent(const QJsonObject& object)
{
    const QSharedPointer<contact> owner = userEntry(object);
    if (!owner)
        return;
    auto parsed = schedule::create(m_context);
    parsed->parseFromJSON(object);
    // A payload without a valid start clears the user's next event.
    owner->setNextEvent(parsed->start().isValid() ? parsed : nullptr);
}

// Asks for the next event of many users at once. It is no step of the load: a failure leaves busy
// and the directory as they are.
void contacts::updateScheduledEvents()
{
    get(QStringLiteral("updateScheduledEvents"),
        {QStringLiteral("user"), QStringLiteral("profile"), QStringLiteral("schedule"), QStringLiteral("next"),
         QStringLiteral("company")},
        {{QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())}},
        [this](const QByteArray& reply) {
            const QJsonObject object = replyObject(reply);
            // The reply is keyed by user id, so the member "17" belongs to the entry "17_user".
            // Users not in the directory are passed over.
            for (auto member = object.begin(); member != object.end(); ++member) {
                const QSharedPointer<contact> owner = entry(member.key() + userSuffix);
                if (!owner)
                    continue;
                auto parsed = schedule::create(m_context);
                parsed->parseFromJSON(member.value().toObject());
                // Unlike in userScheduleNextEvent(), an invalid start leaves the entry's present
                // next event alone.
                if (parsed->start().isValid())
                    owner->setNextEvent(parsed);
            }
        },
        false);
}

void contacts::requestSelectedUserProfiles()
{
    const auto* selected = qobject_cast<const contact*>(m_context->selectedContact());
    // Profiles are asked for users only; no selection, an item of another type or a "_contact"
    // entry ends here.
    if (!selected || !selected->id().endsWith(userSuffix))
        return;
    requestProfiles(selected->baseId(), 0);
}

// The base id travels with the request, so later pages stay with the same user even if the
// selection changes meanwhile.
void contacts::requestProfiles(const QString& baseId, int offset)
{
    get(QStringLiteral("requestSelectedUserProfiles"), {QStringLiteral("user"), baseId, QStringLiteral("profiles")},
        {{QStringLiteral("limit"), QString::number(profilesPageSize)}, {QStringLiteral("offset"), QString::number(offset)}},
        [this, baseId, offset](const QByteArray& reply) { onProfiles(reply, baseId, offset); }, false);
}

void contacts::onProfiles(const QByteArray& reply, const QString& baseId, int offset)
{
    const QJsonObject object = replyObject(reply);
    list* profiles = m_context->profiles();
    if (!object.contains(QStringLiteral("profiles")) || !profiles)
        return;
    const QJsonArray page = object.value(QStringLiteral("profiles")).toArray();
    for (const QSharedPointer<listItem>& parsed : parsedBatch<profile>(page, m_context)) {
        // A profile already in the list is left as it is, so selecting the same user again adds no
        // duplicates.
        if (!profiles->getById(parsed->id()))
            profiles->append(parsed);
    }
    // A full page may have a successor; a short or empty one ends the paging.
    if (page.size() >= profilesPageSize)
        requestProfiles(baseId, offset + profilesPageSize);
}

// The item id is taken as a list id such as "17_user", and the entry's extension is called
// whatever the action was. An id the directory does not know does nothing.
void contacts::actOnNotification(NotificationOrigin::Enum, const QString& itemId, NotificationAction::Enum,
                                 const QString&)
{
    if (const QSharedPointer<contact> found = entry(itemId))
        m_feature->call(found->extension());
}

void contacts::get(const QString& operation, const QStringList& segments, const apiUrl::queryItems& query,
                   const replyHandler& onReply, bool loadStep)
{
    restAPIManager* rest = m_context->rest();
    const QUrl url = apiUrl::build(segments, query);
    // Nothing will be emitted for a request that is never sent, so a load step reports its failure
    // here, before get() returns.
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), operation + QStringLiteral(": cannot be sent"));
        if (loadStep)
            failLoad();
        return;
    }
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                    QByteArray());
    // The plain pointer is kept for the connections, since the owning one is given away below. The
    // reply handler may use it because the request is the sender of the signal being handled.
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::finished, this, [sent, onReply] { onReply(sent->readAll()); });
    if (loadStep) {
        // A failed step ends its load: nothing is busy any longer.
        const int generation = m_loadGeneration;
        // An error of an earlier load's request must not end the current load, hence the number
        // noted when it was sent.
        connect(sent, &networkRequest::errorOccurred, this, [this, generation] {
            if (generation == m_loadGeneration)
                failLoad();
        });
    }
    // Ownership passes to the manager here, so the connections have to be in place before.
    rest->send(std::move(request));
}

// Wraps a reply handler so that it runs only for the load that asked. If init() runs again while a
// request of load 1 is open, the number is 2 when the reply comes, and the reply is dropped.
contacts::replyHandler contacts::ofThisLoad(const std::function<void(const QByteArray&)>& handler)
{
    const int generation = m_loadGeneration;
    return [this, generation, handler](const QByteArray& reply) {
        if (generation == m_loadGeneration)
            handler(reply);
    };
}

void contacts::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    Q_EMIT busyChanged();
}

} // namespace zuv
