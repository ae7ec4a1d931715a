/*
 * Turns a call-travel reply into the steps of a timeline. fillList parses each element, drops the
 * kinds that are not shown, gives the rest a common start time and puts them into the list in one
 * batch. With two or more steps, layOut then works out widths, edges, end times and queue
 * warnings, which need the neighbouring step or the end of the route. A running step listens to
 * the shared second tick so that its elapsed time is read anew.
 */
#include "calls/calltravel.h"

#include "base/secondtick.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/directoryentry.h"
#include "calls/jsonrecord.h"
#include "calls/queueentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalBlocker>
#include <QTime>

namespace zuv {

namespace {

// Values of the reply's "app" field, kept in m_type and compared throughout. The "disconnected"
// kind is missing from isKnownStep on purpose of the flow in fillList: it sets the end of a route
// and is no bar of its own.
const QString didKind = QStringLiteral("telvo_did");
const QString menuKind = QStringLiteral("PbxAppIvr");
const QString userKind = QStringLiteral("PbxAppUser");
const QString queueKind = QStringLiteral("app-queue.queue");
const QString blindTransferKind = QStringLiteral("blindtransfer");
const QString attendedTransferKind = QStringLiteral("attendedtransfer");
const QString transferReturnKind = QStringLiteral("return-blind-transfer");
const QString connectedKind = QStringLiteral("connected");
const QString disconnectedKind = QStringLiteral("disconnected");

const QString extensionKey = QStringLiteral("extension");

// Whole seconds after 00:00:00 in the format; whole days drop out.
QString clockText(qint64 secs, const QString& format)
{
    // The remainder keeps the value within a day and within int: 90061 seconds become 3661, shown
    // as "+01:01:01" in the format "+hh:mm:ss".
    return QTime(0, 0).addSecs(int(secs % 86400)).toString(format);
}

} // namespace

// A null context is replaced by the empty one, so the other methods use m_context without a check.
callTravel::callTravel(const zuv::callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
}

callTravel::~callTravel() = default;

bool callTravel::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.require({"app", "timestamp"});
    record.readDateTime("timestamp", m_timestamp);
    record.readText("app", m_type);
    record.readText("dst", m_dst);
    record.readText("app_name", m_appName);
    record.readText("app_value", m_appValue);
    record.readText("app_id", m_appId);
    if (record.has("data"))
        m_data = record.object("data");
    if (m_type == disconnectedKind)
        m_endTime = m_timestamp;
    // Must follow the reads above, since the name is derived from the type, the application fields
    // and the data.
    computeDisplayName();
    return true;
}

bool callTravel::update(QSharedPointer<zuv::listItem> other)
{
    const callTravel* source = updateSource<callTravel>(other);
    if (!source)
        return false;
    m_data = source->m_data;
    m_type = source->m_type;
    m_dst = source->m_dst;
    m_displayName = source->m_displayName;
    m_appName = source->m_appName;
    m_appValue = source->m_appValue;
    m_appId = source->m_appId;
    m_timestamp = source->m_timestamp;
    m_startTime = source->m_startTime;
    m_endTime = source->m_endTime;
    m_callDirection = source->m_callDirection;
    m_warningLevel = source->m_warningLevel;
    m_widthRatio = source->m_widthRatio;
    m_roundRightEdge = source->m_roundRightEdge;
    m_roundLeftEdge = source->m_roundLeftEdge;
    m_isHidden = source->m_isHidden;
    // The running state is switched rather than copied, because this object has to join or leave
    // the second tick itself. run() emits nothing, so the signals below go out once all values are
    // in place.
    if (source->isRunning() != isRunning())
        run(source->isRunning());
    Q_EMIT dataChanged();
    Q_EMIT displayEndTimeChanged();
    return true;
}

bool callTravel::isKnownStep() const
{
    static const QStringList known{didKind,           menuKind,             userKind,           queueKind,
                                   blindTransferKind, attendedTransferKind, transferReturnKind, connectedKind};
    return known.contains(m_type);
}

bool callTravel::isUserStep() const
{
    return m_type == userKind && !m_appId.isEmpty();
}

QString callTravel::displayTime() const
{
    // fillList gives the first shown step its own timestamp as start, which selects the clock
    // time. With a start of 10:00:00, a step at 10:01:15 shows "+01:15".
    if (m_startTime == m_timestamp)
        return m_timestamp.toLocalTime().toString(QStringLiteral("hh:mm:ss"));
    return clockText(m_startTime.secsTo(m_timestamp), QStringLiteral("+mm:ss"));
}

QString callTravel::displayEndTime() const
{
    const QDateTime end = isRunning() ? m_context->time()->now() : m_endTime;
    // A missing start or end counts as zero seconds and shows "+00:00:00".
    const qint64 secs = end.isValid() && m_startTime.isValid() ? m_startTime.secsTo(end) : 0;
    return clockText(secs, QStringLiteral("+hh:mm:ss"));
}

void callTravel::setCallDirection(const QString& value)
{
    if (m_callDirection == value)
        return;
    m_callDirection = value;
    Q_EMIT dataChanged();
}

void callTravel::setWarningLevel(int value)
{
    if (m_warningLevel == value)
        return;
    m_warningLevel = static_cast<WarningLevel::Enum>(value);
    Q_EMIT dataChanged();
}

void callTravel::setWidthRatio(double value)
{
    if (m_widthRatio == value) // false whenever either side is NaN
        return;
    m_widthRatio = value;
    Q_EMIT dataChanged();
}

void callTravel::setRunning(bool running)
{
    run(running);
    Q_EMIT dataChanged();
}

void callTravel::run(bool running)
{
    m_running = running;
    // The tick carries no time; it only announces a change, and displayEndTime then reads the
    // clock.
    secondTick* second = m_context->time()->second();
    if (running)
        second->listen(this, [this] { Q_EMIT displayEndTimeChanged(); });
    else
        second->ignore(this);
}

void callTravel::joinEdges(const QSharedPointer<callTravel>& next)
{
    if (!next) {
        m_roundRightEdge = true;
        Q_EMIT dataChanged();
        return;
    }
    // Both edges start out rounded, so only a menu without a key press followed by another menu
    // has anything to change.
    if (m_type == menuKind && m_appValue.isEmpty() && next->m_type == menuKind) {
        m_roundRightEdge = false;
        next->m_roundLeftEdge = false;
        Q_EMIT dataChanged();
    }
}

void callTravel::computeDisplayName()
{
    // Reset first, because directoryName only ever sets the flag; a step parsed again could
    // otherwise stay hidden.
    m_isHidden = false;
    if (m_type == didKind)
        m_displayName = m_dst;
    else if (m_type == menuKind)
        m_displayName = m_appValue.isEmpty() ? m_appName : tr("Press %1").arg(m_appValue);
    else if (m_type == userKind)
        m_displayName = directoryName(m_context->contactById(m_appId + QStringLiteral("_user")));
    else if (m_type == queueKind)
        m_displayName = m_appName;
    else if (m_type == blindTransferKind)
        m_displayName = tr("Direct Transfer");
    else if (m_type == attendedTransferKind)
        m_displayName = tr("Attended Transfer");
    else if (m_type == transferReturnKind)
        m_displayName = tr("Transfer Return");
    else if (m_type == connectedKind && m_data.contains(extensionKey)) {
        // Reached only when the data names an extension; a "connected" step without one falls
        // through and shows its raw type.
        const QString extension = utility::parseString(m_data.value(extensionKey));
        m_displayName = directoryName(m_context->contactByNumber(extension));
    } else
        m_displayName = m_type;
}

// "Name Surname" of a directory entry (the blank stays with an empty
// surname); "Hidden" without one.
QString callTravel::directoryName(const QSharedPointer<directoryEntry>& entry)
{
    // Besides giving the text, this marks the step as hidden for the views.
    if (!entry) {
        m_isHidden = true;
        return tr("Hidden");
    }
    return entry->name() + QLatin1Char(' ') + entry->surname();
}

void callTravel::fillList(zuv::list& steps, const QByteArray& body, const QString& direction, mode how,
                          const zuv::callsContext* context)
{
    const zuv::callsContext& services = context ? *context : callsContext::none();
    const QJsonArray info = QJsonDocument::fromJson(body).object().value(QStringLiteral("info")).toArray();
    steps.clear();
    // A finished route ends now unless a "disconnected" step below supplies its time; the last
    // such step wins. A live route gets its end after the loop.
    QDateTime end = how == mode::finished ? services.time()->now() : QDateTime();
    QDateTime reference;
    bool firstDid = true;
    QList<QSharedPointer<callTravel>> shown;
    for (const QJsonValue& element : info) {
        auto step = QSharedPointer<callTravel>::create(&services);
        step->setCallDirection(direction);
        step->parseFromJSON(element.toObject());
        if (!step->isKnownStep()) {
            if (how == mode::finished && step->m_type == disconnectedKind)
                end = step->m_timestamp;
            continue;
        }
        if (step->m_type == didKind) {
            // Only the first dialled number is shown; later steps of that kind are skipped before
            // they can affect the start time or the widths.
            if (!firstDid)
                continue;
            firstDid = false;
        }
        // The first shown step with a valid timestamp sets the start that the steps from there on
        // measure their offsets from.
        if (!reference.isValid())
            reference = step->m_timestamp;
        step->m_startTime = reference;
        shown.append(step);
    }
    QList<QSharedPointer<listItem>> batch(shown.cbegin(), shown.cend());
    steps.insert(0, batch);
    // The last step of a live route is the one still going on, so it runs, and now serves as the
    // end for the widths.
    if (how == mode::live && !shown.isEmpty()) {
        shown.last()->setRunning(true);
        end = services.time()->now();
    }
    // A single step is not laid out: it keeps the unset width of -1 and its rounded edges.
    if (shown.size() > 1)
        layOut(shown, end, how, services);
}

// Widths as shares of the whole route, joined menu edges, the finished
// route's end on every step and the warning level of queue waits.
void callTravel::layOut(const QList<QSharedPointer<callTravel>>& shown, const QDateTime& end, mode how,
                        const zuv::callsContext& context)
{
    // The caller guarantees at least two steps, so first() is valid.
    const qint64 total = shown.first()->m_timestamp.msecsTo(end);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QSharedPointer<callTravel>& step = shown[i];
        const QSharedPointer<callTravel> next = i + 1 < shown.size() ? shown[i + 1] : nullptr;
        step->joinEdges(next);
        if (how == mode::finished)
            step->m_endTime = end;
        const qint64 ms = step->m_timestamp.msecsTo(next ? next->m_timestamp : end);
        // Steps at 0 s and 10 s in a route ending at 40 s get 0.25 and 0.75, the last one reaching
        // to the end. When the total is zero or negative, the steps share the width equally, which
        // also avoids a division by zero.
        step->setWidthRatio(total > 0 ? double(ms) / double(total) : 1.0 / double(shown.size()));
        step->markQueueWait(ms, context);
    }
}

void callTravel::markQueueWait(qint64 ms, const zuv::callsContext& context)
{
    if (m_type != queueKind || m_appId.isEmpty())
        return;
    const QSharedPointer<queueEntry> queue = context.queueById(m_appId);
    if (!queue)
        return;
    const double secs = double(ms) / 1000.0;
    const double level = queue->serviceLevelTime();
    // With a service level of 20 seconds, a wait of 19 s sets nothing, 20 s up to and including 40
    // s gives Notice, and anything longer gives Warning. The higher level is tested first, since a
    // long wait meets both conditions.
    if (secs > 2 * level)
        setWarningLevel(WarningLevel::Warning);
    else if (secs >= level)
        setWarningLevel(WarningLevel::Notice);
}

} // namespace zuv
