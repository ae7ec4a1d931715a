#include "webchatfixture.h"

#include "platformrecorder.h"

#include "app/appcontactcentrecontext.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "contactcentre/queue.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contacts/contact.h"

#include <QDateTime>

// The program's context with the fixture's REST layer and own user.
class webchatFixture::context final : public zuv::contactCentreContext
{
public:
    context(const zuv::contactCentreContext& program, zuv::restAPIManager* rest, zuv::contact* ownUser)
        : m_program(program), m_rest(rest), m_ownUser(ownUser)
    {
    }

    zuv::restAPIManager* rest() const override { return m_rest; }
    zuv::contact* ownUser() const override { return m_ownUser; }

    zuv::timeSource* time() const override { return m_program.time(); }
    zuv::contactsModel* directory() const override { return m_program.directory(); }
    zuvPref::user* sharedPreferences() const override { return m_program.sharedPreferences(); }
    zuv::list* queues() const override { return m_program.queues(); }
    zuv::listProxy* visibleQueues() const override { return m_program.visibleQueues(); }
    zuv::list* queuesCallers() const override { return m_program.queuesCallers(); }
    zuv::list* allQueuesHistory() const override { return m_program.allQueuesHistory(); }
    zuv::list* allQueuesWebchatsHistory() const override { return m_program.allQueuesWebchatsHistory(); }
    zuv::list* omnigroups() const override { return m_program.omnigroups(); }
    QString searchText() const override { return m_program.searchText(); }
    zuv::listItem* selectedQueue() const override { return m_program.selectedQueue(); }
    void setSelectedQueue(const QSharedPointer<zuv::listItem>& queue) const override
    {
        m_program.setSelectedQueue(queue);
    }
    zuv::list* webchatSessions() const override { return m_program.webchatSessions(); }
    zuv::listProxy* reservedWebchatSessions() const override { return m_program.reservedWebchatSessions(); }
    zuv::listProxy* unreservedWebchatSessions() const override { return m_program.unreservedWebchatSessions(); }
    zuv::list* webchatSessionHistory() const override { return m_program.webchatSessionHistory(); }
    zuv::listItem* selectedWebchatSession() const override { return m_program.selectedWebchatSession(); }
    void setSelectedWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        m_program.setSelectedWebchatSession(session);
    }
    void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        m_program.unselectWebchatSession(session);
    }
    zuv::listItem* nextWaitingWebchatSession() const override { return m_program.nextWaitingWebchatSession(); }
    void setNextWaitingWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        m_program.setNextWaitingWebchatSession(session);
    }
    int unreadWebchatMessagesCount() const override { return m_program.unreadWebchatMessagesCount(); }
    void setUnreadWebchatMessagesCount(int count) const override { m_program.setUnreadWebchatMessagesCount(count); }
    zuv::webchatSessions* webchatSessionsManager() const override { return m_program.webchatSessionsManager(); }
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return true; }

private:
    const zuv::contactCentreContext& m_program;
    zuv::restAPIManager* m_rest;
    zuv::contact* m_ownUser;
};

webchatFixture::webchatFixture(zuv::models& models, zuv::modules& registry, QObject* parent)
    : QObject(parent)
    , m_models(models)
    , m_registry(registry)
{
}

// The sessions go before the context they hold.
webchatFixture::~webchatFixture()
{
    if (m_context)
        clear();
}

QObject* webchatFixture::addSession(const QJsonObject& record, bool reserved)
{
    if (!m_context) {
        m_platform = std::make_unique<platformRecorder>();
        connect(m_platform.get(), &platformRecorder::requestsChanged, this, &webchatFixture::requestsChanged);
        // The sessions build their addresses on the deployment's API address.
        qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
        m_rest = std::make_unique<zuv::restAPIManager>();
        m_ownUser = QSharedPointer<zuv::contact>::create(&m_directoryContext);
        m_ownUser->setId(QStringLiteral("7_user"));
        m_ownUser->parseFromJSON({{"id", "7"}, {"name", "Ada"}, {"surname", "Agent"}});
        m_context = std::make_unique<context>(m_registry.contactCentreContext(), m_rest.get(), m_ownUser.data());
    }
    auto session = QSharedPointer<zuv::webchatSession>::create(*m_context);
    session->parseFromJSON(record);
    session->setIsReserved(reserved);
    const auto listed = m_registry.webchatSessions()->addOrUpdateSession(session);
    m_models.reservedWebchatSessions()->invalidate();
    m_models.unreservedWebchatSessions()->invalidate();
    return listed.data();
}

QObject* webchatFixture::addMessage(QObject* item, const QJsonObject& record)
{
    auto* session = qobject_cast<zuv::webchatSession*>(item);
    if (!session || !m_context)
        return nullptr;
    auto message = QSharedPointer<zuv::webchatMessage>::create(*m_context);
    message->parseFromJSON(record);
    session->addMessage(message);
    return session->messages()->getById(message->id()).data();
}

void webchatFixture::end(QObject* item, const QString& endedBy)
{
    if (auto* session = qobject_cast<zuv::webchatSession*>(item))
        session->end(QDateTime(QDate(2026, 3, 2), QTime(14, 5)), endedBy, QString());
}

QObject* webchatFixture::queue(const QString& webchatChannelId)
{
    if (!m_context)
        return nullptr;
    auto made = QSharedPointer<zuv::queue>::create(*m_context);
    made->parseFromJSON({{"id", "q" + QString::number(m_queues.size() + 1)}, {"name", "Support"},
                         {"pbx_omnigroup_id", "g1"}, {"webchat_channel_id", webchatChannelId}});
    made->webchatSessions()->invalidate();
    m_queues.append(made);
    return made.data();
}

void webchatFixture::setInitialized(bool value)
{
    m_registry.webchatSessions()->setIsInitialized(value);
}

void webchatFixture::clear()
{
    m_models.writeSelectedWebchatSession(nullptr);
    m_models.writeNextWaitingWebchatSession(nullptr);
    m_models.webchatSessions()->clear();
    m_registry.webchatSessions()->updateUnreadCount();
    m_queues.clear();
    clearRequests();
}

QStringList webchatFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}

void webchatFixture::clearRequests()
{
    if (m_platform)
        m_platform->clear();
}
