#include "webchatfixture.h"

#include "platformrecorder.h"
#include "tests/components/forwardingcontactcentrecontext.h"

#include "app/appcontactcentrecontext.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "contactcentre/queue.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contacts/contact.h"

#include <QDateTime>

// The program's context with the fixture's REST layer and own user; its
// notices and navigation go nowhere and its window is always active.
class webchatFixture::context final : public forwardingContactCentreContext
{
public:
    context(const zuv::contactCentreContext& program, zuv::restAPIManager* rest, zuv::contact* ownUser)
        : forwardingContactCentreContext(program)
    {
        restManager = rest;
        ownUserEntry = ownUser;
    }

    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return true; }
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
