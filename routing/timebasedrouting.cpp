/*
 * Keeps the state of one opening-hours routing and manages its exceptions on the platform. List
 * records and events fill the same fields through parseFromJSON and parseFromEvent, and update
 * merges another copy into the item. Exceptions are read in two ways: requestScheduleDetails fills
 * the shared schedule list of the context, requestExceptions the item's own list of kinds, which
 * the search text filters. Creating and changing an exception both end in sendSave, which reports
 * by exceptionSaved or exceptionSaveFailed; removing has its own pair of signals. Creating from a
 * kind and changing depend on the selection held in the context.
 */
#include "routing/timebasedrouting.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/directoryrequest.h"
#include "contacts/schedule.h"
#include "contacts/scheduler.h"
#include "routing/routingcontext.h"
#include "routing/soundfile.h"
#include "routing/tbrexception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

const QString idKey = QStringLiteral("id");

// A JSON object's value, or the empty object when the key holds none.
QJsonObject objectAt(const QJsonObject& object, const QString& key)
{
    return object.value(key).toObject();
}

QSharedPointer<schedule> scheduleFrom(const QJsonObject& object)
{
    QSharedPointer<schedule> entry = schedule::create();
    entry->parseFromJSON(object);
    return entry;
}

QJsonArray arrayOf(const QByteArray& body)
{
    // A body that is not a JSON array gives an empty array, so the loops over it simply see no
    // entries.
    return QJsonDocument::fromJson(body).array();
}

} // namespace

timeBasedRouting::timeBasedRouting(const routingContext& context)
    : m_context(context)
{
    m_visibleExceptions.setSourceModel(&m_exceptions);
    // An empty search shows every row; otherwise the name must hold the text in any case, so "hol"
    // finds "Holiday". The function reads m_searchText anew on each run, and a row that is no
    // tbrException passes only the empty search.
    m_visibleExceptions.setFilterFunction([this](int row) {
        const auto* kind = qobject_cast<const tbrException*>(m_exceptions.itemAt(row));
        return m_searchText.isEmpty() || (kind && kind->name().contains(m_searchText, Qt::CaseInsensitive));
    });
}

void timeBasedRouting::setSearchText(const QString& value)
{
    if (!store(m_searchText, value))
        return;
    Q_EMIT searchTextChanged();
    // The proxy cannot see that m_searchText changed, so it must be told to run the filter again.
    m_visibleExceptions.invalidate();
}

QByteArray timeBasedRouting::formDate(const QDateTime& date)
{
    // The platform gets UTC with a trailing Z: 12:00 at UTC+2 goes out as 10:00. The text is
    // escaped because it stands in a form body.
    return utility::escape(date.toUTC().toString(Qt::ISODate));
}

void timeBasedRouting::takeActiveSchedule(const QJsonObject& object)
{
    m_activeSchedule = scheduleFrom(object);
    m_activeScheduleName = m_activeSchedule->displayName();
    m_openUntil = m_activeSchedule->end();
}

bool timeBasedRouting::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("pbx_color_hex", m_colorHex);
    const QJsonObject active = objectAt(object, QStringLiteral("active_schedule"));
    // A missing or empty active_schedule leaves the earlier one in place here, while
    // parseFromEvent clears the fields for an empty one.
    if (!active.isEmpty())
        takeActiveSchedule(active);
    // The key alone decides: an empty linked_queues still puts the routing under the queue
    // section, and the reads below then get an empty object.
    m_listedWithQueues = object.contains(QLatin1String("linked_queues"));
    if (m_listedWithQueues) {
        m_sectionName = tr("Queue opening hours");
        const jsonRecord linked(record.array("linked_queues").first().toObject(), this);
        linked.readText("ast_queue_id", m_linkedQueueId);
        // Read after takeActiveSchedule, so the queue's open_until wins over the end of the active
        // schedule.
        linked.readDateTime("open_until", m_openUntil);
        linked.readDateTime("next_open", m_nextOpen);
    } else {
        m_sectionName = tr("Opening hours");
    }
    Q_EMIT dataChanged();
    return true;
}

bool timeBasedRouting::parseFromEvent(const QJsonObject& object)
{
    const char* const routingKey = "pbx_app_tbr_id";
    if (object.contains(QLatin1String("queue")))
        m_linkedQueueId =
            jsonRecord(objectAt(object, QStringLiteral("queue")), this).text("ast_queue_id").value_or(QString());
    // For both schedules an absent key changes nothing, while a present but empty or null one
    // clears the fields. objectAt gives an empty object in either case, so contains must be asked
    // first.
    if (object.contains(QLatin1String("active_schedule"))) {
        const QJsonObject active = objectAt(object, QStringLiteral("active_schedule"));
        if (active.isEmpty()) {
            m_activeScheduleName.clear();
            m_openUntil = QDateTime();
            m_activeSchedule.reset();
        } else {
            takeActiveSchedule(active);
            if (const std::optional<QString> id = jsonRecord(active, this).text(routingKey))
                setId(*id);
        }
    }
    if (object.contains(QLatin1String("next_schedule"))) {
        const QJsonObject next = objectAt(object, QStringLiteral("next_schedule"));
        if (next.isEmpty()) {
            m_nextOpen = QDateTime();
            m_nextSchedule.reset();
        } else {
            const jsonRecord nextRecord(next, this);
            if (const std::optional<QString> id = nextRecord.text(routingKey))
                setId(*id);
            nextRecord.readDateTime("start", m_nextOpen);
            m_nextSchedule = scheduleFrom(next);
        }
    }
    // Read last, so its id and times win over those taken from the schedules above.
    if (object.contains(QLatin1String("open_hours"))) {
        const jsonRecord hours(objectAt(object, QStringLiteral("open_hours")), this);
        if (const std::optional<QString> id = hours.text("id"))
            setId(*id);
        hours.readText("name", m_name);
        hours.readDateTime("open_until", m_openUntil);
        hours.readDateTime("next_open", m_nextOpen);
    }
    jsonRecord(object, this).readText("pbx_color_hex", m_colorHex);
    Q_EMIT dataChanged();
    return true;
}

bool timeBasedRouting::update(QSharedPointer<listItem> other)
{
    const auto* source = updateSource<timeBasedRouting>(other);
    if (!source)
        return false;
    // Name and colour are kept when the source has none, but the schedules and times are copied
    // even when empty, because an empty value means that there is none now. The schedule objects
    // are shared with the source, not cloned.
    if (!source->m_name.isEmpty())
        m_name = source->m_name;
    m_activeScheduleName = source->m_activeScheduleName;
    if (!source->m_colorHex.isEmpty())
        m_colorHex = source->m_colorHex;
    m_openUntil = source->m_openUntil;
    m_nextOpen = source->m_nextOpen;
    m_activeSchedule = source->m_activeSchedule;
    m_nextSchedule = source->m_nextSchedule;
    Q_EMIT dataChanged();
    return true;
}

QStringList timeBasedRouting::exceptionPath(const QString& exceptionId) const
{
    QStringList segments{QStringLiteral("user"), QStringLiteral("tbr"), id(), QStringLiteral("exception")};
    // Null is what leaves the segment out: for id 12 a null exceptionId gives
    // user/tbr/12/exception, the collection, while "7" gives user/tbr/12/exception/7.
    // requestExceptions passes "allowed" in the same place to get the kinds on offer.
    if (!exceptionId.isNull())
        segments.append(exceptionId);
    return segments;
}

void timeBasedRouting::requestScheduleDetails()
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("requestScheduleDetails"),
                           QNetworkAccessManager::GetOperation, exceptionPath(), {},
                           [this](networkRequest& reply) { takeScheduleDetails(reply); });
    if (scheduler* calendar = m_context.calendar()) {
        calendar->refreshWeek();
        calendar->clearSchedules();
    }
}

void timeBasedRouting::takeScheduleDetails(networkRequest& reply)
{
    // The list is shared: a late reply of a routing no longer open must not
    // replace the exceptions of the one open now.
    if (m_context.selectedTimeBasedRouting() != this) {
        logger::instance()->debug(logger::classModule(this), QStringLiteral("exceptions of a closed routing dropped"),
                                  id());
        return;
    }
    parseScheduleDetails(reply.readAll());
}

void timeBasedRouting::requestExceptions()
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("requestExceptions"),
                           QNetworkAccessManager::GetOperation, exceptionPath(QStringLiteral("allowed")), {},
                           [this](networkRequest& reply) { parseAllowedExceptions(reply.readAll()); });
}

void timeBasedRouting::parseScheduleDetails(const QByteArray& body)
{
    QList<QSharedPointer<listItem>> batch;
    for (const QJsonValue& element : arrayOf(body)) {
        const QJsonObject entry = element.toObject();
        if (!entry.contains(QLatin1String("schedule")))
            continue;
        QSharedPointer<schedule> exception = scheduleFrom(objectAt(entry, QStringLiteral("schedule")));
        // A numeric id is kept as its text, so that update and remove reach it.
        exception->setId(utility::parseString(entry.value(idKey)));
        // requestUpdateException compares this with its own id, so that an exception is changed
        // only through the routing it belongs to.
        exception->setParentId(id());
        const QString conditionType = utility::parseString(entry.value(QLatin1String("condition_type")));
        exception->setEditable(conditionType == QLatin1String("temp"));
        exception->setConditionType(conditionType);
        exception->setPriority(utility::parseInt(entry.value(QLatin1String("priority")), 0));
        const QString colorHex = utility::parseString(entry.value(QLatin1String("pbx_color_hex")));
        exception->setColorHex(colorHex.isEmpty() ? tbrException::defaultColorHex : colorHex);
        batch.append(exception);
    }
    // The list has to be filled before the week is laid out again. Either may be absent, and an
    // empty batch is passed on too.
    if (list* schedules = m_context.routingSchedules())
        schedules->update(batch);
    if (scheduler* calendar = m_context.calendar())
        calendar->layoutWeekView();
}

void timeBasedRouting::parseAllowedExceptions(const QByteArray& body)
{
    QList<QSharedPointer<listItem>> batch;
    for (const QJsonValue& element : arrayOf(body)) {
        const QJsonObject entry = element.toObject();
        // Other kinds are left out of the list; a condition_type that is missing or no string
        // reads as empty and is left out too.
        if (entry.value(QLatin1String("condition_type")).toString() != QLatin1String("standard"))
            continue;
        auto kind = QSharedPointer<tbrException>::create();
        kind->parseFromJSON(entry);
        batch.append(kind);
    }
    m_exceptions.update(batch);
}

void timeBasedRouting::failSave(const QString& reason)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("exception not saved"), reason);
    Q_EMIT exceptionSaveFailed(reason);
}

void timeBasedRouting::sendSave(QNetworkAccessManager::Operation verb, const QStringList& path, const QByteArray& body)
{
    // Only a create has to prove itself: a POST answered with {} ends in failSave, while the same
    // answer to a change counts as saved.
    const bool create = verb == QNetworkAccessManager::PostOperation;
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("saveException"), verb, path, body, [this, create](networkRequest& reply) {
            // A change may come back empty; a new exception must come with its id.
            if (create && utility::parseString(QJsonDocument::fromJson(reply.readAll()).object().value(idKey)).isEmpty())
                failSave(tr("The exception was not saved: the server did not confirm it."));
            else
                Q_EMIT exceptionSaved();
        });
    // Without a request there is no reply to wait for, so the failure has to be reported at once.
    if (!sent) {
        failSave(tr("The exception was not saved: the request could not be sent."));
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this,
            [this] { failSave(tr("The exception was not saved: the server refused it.")); });
}

void timeBasedRouting::sendCreate(const QByteArray& body)
{
    sendSave(QNetworkAccessManager::PostOperation, exceptionPath(), body);
}

void timeBasedRouting::requestCreateException(const QDateTime& startDate, const QDateTime& endDate, int exceptionIndex)
{
    // exceptionIndex is a row of the filtered list, not of m_exceptions: with a search active, row
    // 0 is the first match. No selected routing, or a row that gives no tbrException, ends in
    // failSave.
    auto* selected = qobject_cast<timeBasedRouting*>(m_context.selectedTimeBasedRouting());
    const auto kind = selected ? selected->visibleExceptions()->getAt(exceptionIndex).objectCast<tbrException>()
                               : nullptr;
    if (!kind) {
        failSave(tr("Choose a destination for the exception."));
        return;
    }
    // The stored name is sent, not displayName, which may be translated.
    sendCreate("name=" + utility::escape(kind->name()) + "&start=" + formDate(startDate) + "&end=" +
               formDate(endDate) + "&pbx_destination_id=" + kind->destinationPbxDestinationId().toUtf8());
}

void timeBasedRouting::requestCreateSoundFileException(const QDateTime& startDate, const QDateTime& endDate,
                                                       int soundFileIndex)
{
    // The row counts in the filtered sound files of the context, so it shifts with their search
    // text.
    const auto file = m_context.visibleSoundFiles()->getAt(soundFileIndex).objectCast<soundFile>();
    if (!file) {
        failSave(tr("Choose a sound file for the exception."));
        return;
    }
    // Same form as for a kind, except that pbx_soundfile_id takes the place of pbx_destination_id.
    sendCreate("name=" + utility::escape(file->name()) + "&start=" + formDate(startDate) + "&end=" +
               formDate(endDate) + "&pbx_soundfile_id=" + file->id().toUtf8());
}

void timeBasedRouting::requestUpdateException(const QDateTime& startDate, const QDateTime& endDate)
{
    const auto* exception = qobject_cast<const schedule*>(m_context.selectedTbrSchedule());
    // The schedule list is shared, so the selected entry may belong to another routing; its id
    // would then be put under the wrong path. An empty id would name no exception.
    if (!m_context.selectedTimeBasedRouting() || !exception || exception->parentId() != id() ||
        exception->id().isEmpty()) {
        failSave(tr("Choose the exception to change."));
        return;
    }
    sendSave(QNetworkAccessManager::CustomOperation, exceptionPath(exception->id()),
             "&start=" + formDate(startDate) + "&end=" + formDate(endDate));
}

void timeBasedRouting::requestRemoveException(const QString& exceptionId)
{
    // Used by the two early exits and by the error slot, which keeps its own copy after this
    // method has returned.
    const auto fail = [this](const QString& reason) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("exception not removed"), reason);
        Q_EMIT exceptionRemoveFailed(reason);
    };
    // Without an id the path would name the whole collection.
    if (exceptionId.isEmpty()) {
        fail(tr("The exception was not removed: it has no id."));
        return;
    }
    networkRequest* sent = directoryRequest::send(this, m_context.rest(), QStringLiteral("removeException"),
                                                  QNetworkAccessManager::DeleteOperation, exceptionPath(exceptionId),
                                                  {}, [this](networkRequest&) { Q_EMIT exceptionRemoved(); });
    if (!sent) {
        fail(tr("The exception was not removed: the request could not be sent."));
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this,
            [fail] { fail(tr("The exception was not removed: the server refused it.")); });
}

} // namespace zuv
