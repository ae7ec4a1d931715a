/*
 * Feeds platform records into the web chat lists of the rig's contact centre and hands the
 * resulting objects to QML. The first addSession() also points the rig at its recorder and sets
 * the own user, so it has to come before whatever depends on either. The requests are the rig's
 * recorder's, passed on with its change signal.
 */
#include "webchatfixture.h"

#include "contactcentrerig.h"
#include "platformrecorder.h"

#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contacts/contact.h"

#include <QDateTime>

webchatFixture::webchatFixture(contactCentreRig& rig, QObject* parent)
    : QObject(parent)
    , m_rig(rig)
{
    connect(&rig.platform(), &platformRecorder::requestsChanged, this, &webchatFixture::requestsChanged);
}

// The sessions go before the own user they name.
webchatFixture::~webchatFixture()
{
    clear();
}

QObject* webchatFixture::addSession(const QJsonObject& record, bool reserved)
{
    zuv::contactCentreFeature& feature = m_rig.feature();
    // Done once: clear() keeps the own user, so later sessions find the same one.
    if (!m_ownUser) {
        // The sessions build their addresses on the deployment's API address.
        m_rig.useRecorder();
        m_ownUser = QSharedPointer<zuv::contact>::create(&m_directoryContext);
        m_ownUser->setId(QStringLiteral("7_user"));
        m_ownUser->parseFromJSON({{"id", "7"}, {"name", "Ada"}, {"surname", "Agent"}});
        feature.setOwnUser(m_ownUser.data());
    }
    auto session = QSharedPointer<zuv::webchatSession>::create(feature);
    session->parseFromJSON(record);
    session->setIsReserved(reserved);
    // The manager decides which object is listed for the session, so its answer is returned, not
    // the object made here.
    const auto listed = feature.webchatSessionsManager()->addOrUpdateSession(session);
    // Both views filter again, so that the session shows on the side its reserved flag puts it.
    feature.reservedWebchatSessions()->invalidate();
    feature.unreservedWebchatSessions()->invalidate();
    return listed.data();
}

QObject* webchatFixture::addMessage(QObject* item, const QJsonObject& record)
{
    auto* session = qobject_cast<zuv::webchatSession*>(item);
    if (!session)
        return nullptr;
    auto message = QSharedPointer<zuv::webchatMessage>::create(m_rig.feature());
    message->parseFromJSON(record);
    session->addMessage(message);
    // Looked up by id, so that the caller gets the object the session itself holds.
    return session->messages()->getById(message->id()).data();
}

void webchatFixture::end(QObject* item, const QString& endedBy)
{
    // The end time is fixed, which keeps what the views show the same in each run. An object that
    // is not a session is ignored.
    if (auto* session = qobject_cast<zuv::webchatSession*>(item))
        session->end(QDateTime(QDate(2026, 3, 2), QTime(14, 5)), endedBy, QString());
}

QObject* webchatFixture::queue(const QString& webchatChannelId)
{
    auto made = QSharedPointer<zuv::queue>::create(m_rig.feature());
    // Ids count from the queues held: the first is "q1", the second "q2", and after clear() the
    // count starts at "q1" again.
    made->parseFromJSON({{"id", "q" + QString::number(m_queues.size() + 1)}, {"name", "Support"},
                         {"pbx_omnigroup_id", "g1"}, {"webchat_channel_id", webchatChannelId}});
    made->webchatSessions()->invalidate();
    // Keeps the queue alive behind the raw pointer returned; clear() ends it.
    m_queues.append(made);
    return made.data();
}

void webchatFixture::setInitialized(bool value)
{
    m_rig.feature().webchatSessionsManager()->setIsInitialized(value);
}

void webchatFixture::clear()
{
    zuv::contactCentreFeature& feature = m_rig.feature();
    feature.writeSelectedWebchatSession(nullptr);
    feature.writeNextWaitingWebchatSession(nullptr);
    feature.webchatSessions()->clear();
    // The list was emptied directly, so the manager is told to count the unread messages again.
    feature.webchatSessionsManager()->updateUnreadCount();
    m_queues.clear();
    // Last, so that requests recorded during the steps above are forgotten too.
    clearRequests();
}

QStringList webchatFixture::requests() const
{
    return m_rig.platform().requests();
}

void webchatFixture::clearRequests()
{
    m_rig.platform().clear();
}
