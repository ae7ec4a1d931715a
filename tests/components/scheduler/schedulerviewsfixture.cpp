/*
 * Runs a real scheduler against a platform process that start() launches. The constructor builds
 * the context, the own user, the event channel and the scheduler first; start() then publishes the
 * process's addresses, makes the REST manager, connects the channel and asks for the profiles. The
 * profile reply and the channel's connection may come in either order, and setReady() joins them
 * into one flag. scheduleChanges() reads back what the scheduler's saves sent to the process.
 */
#include "schedulerviewsfixture.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contacts/contact.h"
#include "contacts/profile.h"
#include "contacts/scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

const QString viewsDemoUserId = QStringLiteral("1001");

// Reads one field of a recorded request's form body, which has the syntax of a URL query. Percent
// escapes are decoded, so "%3A" gives ":", but "+" stays "+". A missing field gives an empty
// string.
QString viewsFormValue(const QJsonValue& request, const QString& key)
{
    return QUrlQuery(request["body"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

schedulerViewsFixture::schedulerViewsFixture(QObject* parent)
    : QObject(parent)
    , m_clock(QDateTime(QDate(2026, 1, 7), QTime(11, 0), Qt::UTC))
{
    m_context.clock = &m_clock;
    auto demoUser = QSharedPointer<zuv::contact>::create(&m_context);
    // The list id carries the suffix ("1001_user"), the base id does not; readProfiles() puts the
    // bare "1001" in its path.
    demoUser->setId(viewsDemoUserId + "_user");
    demoUser->setBaseId(viewsDemoUserId);
    m_directory.directory().update({demoUser});
    m_context.ownUserEntry = demoUser;
    // The scheduler hears the stand-in's schedule events, as in the program.
    m_events = std::make_unique<zuv::websocket>(&m_clock);
    m_scheduler = std::make_unique<zuv::scheduler>(&m_context, &m_context, &m_directory, m_events.get());
    connect(m_events.get(), &zuv::websocket::connectedChanged, this, &schedulerViewsFixture::setReady);
}

// The scheduler and the event channel go before the context they use; the
// channel's last state change reaches the fixture no more.
schedulerViewsFixture::~schedulerViewsFixture()
{
    m_scheduler.reset();
    // setReady() reads m_events, which is already null while reset() deletes the channel, so a
    // late connectedChanged must not get here.
    m_events->disconnect(this);
    m_events.reset();
}

QObject* schedulerViewsFixture::scheduler() const
{
    return m_scheduler.get();
}

QObject* schedulerViewsFixture::profiles() const
{
    return &m_context.profileList;
}

void schedulerViewsFixture::start()
{
    // m_rest doubles as the mark of a completed start. It is set only once the process runs, so a
    // call after a failed start tries again.
    if (m_rest)
        return;
    if (!m_platform.start()) {
        qWarning("the platform stand-in did not start: %s", qPrintable(m_platform.errorString()));
        return;
    }
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    qputenv("ZUV_EVENTS_URL", m_platform.eventsUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_context.restManager = m_rest.get();
    m_events->initialize();
    m_events->setAccessToken(fakePlatformProcess::defaultToken);
    m_events->initConnection();
    readProfiles();
}

void schedulerViewsFixture::readProfiles()
{
    auto request = std::make_unique<zuv::networkRequest>(
        QNetworkAccessManager::GetOperation,
        QNetworkRequest(zuv::apiUrl::build({"user", viewsDemoUserId, "profiles"}, {{"limit", "200"}})),
        QByteArray());
    // Taken before the move below empties request; the handler reads the reply through it.
    zuv::networkRequest* sent = request.get();
    connect(sent, &zuv::networkRequest::finished, this, [this, sent] {
        // A reply that is not JSON of this shape gives an empty array: no profile is added, yet
        // the read counts as done.
        const QJsonArray records = QJsonDocument::fromJson(sent->readAll()).object()["profiles"].toArray();
        for (const QJsonValue& record : records) {
            auto item = QSharedPointer<zuv::profile>::create(&m_context);
            item->parseFromJSON(record.toObject());
            m_context.profileList.append(item);
        }
        m_profilesRead = true;
        setReady();
    });
    m_rest->send(std::move(request));
}

// Called after the profile read and on each change of the channel's state. A lost connection takes
// ready back to false; a call that changes nothing emits nothing.
void schedulerViewsFixture::setReady()
{
    const bool ready = m_profilesRead && m_events->connected();
    if (ready == m_ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

QStringList schedulerViewsFixture::scheduleChanges()
{
    QStringList changes;
    for (const QJsonValue& request : m_platform.requests()) {
        const QString method = request["method"].toString();
        const QString path = request["path"].toString();
        if (method == QLatin1String("GET") || !path.contains(QLatin1String("/schedule")))
            continue;
        QString change = method + " " + path;
        if (method == QLatin1String("POST")) {
            // The four values go in with one arg() call, so a "%2" inside a decoded value is not
            // taken for a placeholder.
            change += QStringLiteral(" repeat=%1, repeat_every=%2, start=%3, end=%4")
                          .arg(viewsFormValue(request, "repeat"), viewsFormValue(request, "repeat_every"),
                               viewsFormValue(request, "start"), viewsFormValue(request, "end"));
        }
        changes << change;
    }
    return changes;
}

void schedulerViewsFixture::clearRequests()
{
    m_platform.clearRequests();
}

void schedulerViewsFixture::refuseCreates(int status)
{
    if (status == 0)
        m_platform.clearFailures();
    else
        m_platform.setFailure("POST", "/calendar/{id}/schedule", status, 0, 1);
}
