#pragma once

#include "backend/pagedlist.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/webchatlistitem.h"

#include <QDateTime>
#include <QEnableSharedFromThis>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <optional>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;
class webchatHistoryEvent;
class webchatMessage;
class webchatSessionData;

// One ended web chat as the platform keeps it: the visitor (from the form
// inputs), the omnichannel group, the agent who took it, start and end.
// Opened, it loads the chat's events page by page (newest first) and turns
// the text events into read-only messages. The list id is "webchat_"
// followed by the platform's session id.
//
// The row owns its events and messages; the messages point back at it and
// at their older neighbour weakly, so nothing forms a cycle.
class webchatHistory : public zuv::webchatListItem, public QEnableSharedFromThis<zuv::webchatHistory>
{
    Q_OBJECT
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY dataChanged)
    // The visitor's texts are plain text, never markup.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY dataChanged)
    Q_PROPERTY(QString phonenumber READ phonenumber WRITE setPhonenumber NOTIFY dataChanged)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY dataChanged)
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* assignedAgent READ assignedAgentItem NOTIFY dataChanged)
    Q_PROPERTY(bool haveName READ haveName NOTIFY dataChanged)
    Q_PROPERTY(bool haveEmail READ haveEmail NOTIFY dataChanged)
    // Another page of events may exist.
    Q_PROPERTY(bool haveMore READ haveMore NOTIFY dataChanged)
    Q_PROPERTY(QString sectionName READ section NOTIFY dataChanged)
    // Day heading of the row.
    Q_PROPERTY(QString section READ section NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* events READ events CONSTANT)
    Q_PROPERTY(zuv::list* messages READ messages CONSTANT)
    // Group name, visitor name, callback number, e-mail, customer id, then
    // the other inputs.
    Q_PROPERTY(zuv::listProxy* partialInputs READ partialInputs CONSTANT)
    // The queue history lists choose their row delegate by it.
    Q_PROPERTY(QString type READ type CONSTANT)
    // "handled" when an agent took the chat, "new" when not.
    Q_PROPERTY(QString handledStatus READ handledStatus WRITE setHandledStatus NOTIFY dataChanged)
    // "ANSWERED" when an agent took the chat, "NOANSWERED" when not.
    Q_PROPERTY(QString disposition READ disposition WRITE setDisposition NOTIFY dataChanged)

public:
    // The context must outlive the row.
    explicit webchatHistory(zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~webchatHistory() override;

    QString channelName() const { return m_channelName; }
    // A new name also adds a group name input for the header.
    void setChannelName(const QString& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString email() const { return m_email; }
    void setEmail(const QString& value);
    QString phonenumber() const { return m_phonenumber; }
    void setPhonenumber(const QString& value);
    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString& value);
    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString& value);
    QString handledStatus() const { return m_handledStatus; }
    void setHandledStatus(const QString& value);
    QString disposition() const { return m_disposition; }
    void setDisposition(const QString& value);
    QSharedPointer<zuv::contact> assignedAgent() const { return m_assignedAgent; }
    zuv::contact* assignedAgentItem() const { return m_assignedAgent.data(); }
    bool haveName() const { return !m_name.isEmpty(); }
    bool haveEmail() const { return !m_email.isEmpty(); }
    bool haveMore() const { return m_events.count() < m_eventPages.total(); }
    QString section() const { return m_section; }
    zuv::list* events() { return &m_events; }
    zuv::list* messages() { return &m_messages; }
    zuv::list* inputs() { return &m_inputs; }
    zuv::listProxy* partialInputs() { return &m_partialInputs; }
    QString type() const { return QStringLiteral("webchathistory"); }
    // The session object the row was read from, whole.
    QJsonObject source() const { return m_source; }
    QString omnigroupId() const { return m_omnigroupId; }
    QString language() const { return m_language; }
    QDateTime lastActivity() const { return m_lastActivity; }
    int eventsPageSize() const { return m_eventPages.pageSize(); }

    // The agent with this platform user id took the chat.
    void setAssignedAgentId(const QString& userId);
    void setAssignedAgent(const QSharedPointer<zuv::contact>& agent);

    bool parseFromJSON(const QJsonObject& object) override;
    // Takes no values: a row never changes once read.
    bool update(QSharedPointer<zuv::listItem> other) override;
    void onCreatedWhenChanged() override;

public Q_SLOTS:
    // Loads the next page of events; one page at a time, none after the
    // last.
    void getMoreEvents();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void applyVisitorInput(const zuv::webchatSessionData& input);
    void appendGroupNameInput(const QString& name);
    zuv::networkRequest* sendEventsPage(int limit, int offset);
    std::optional<zuv::pagedList::page> readEventsPage(const QByteArray& reply);
    QSharedPointer<zuv::webchatMessage> messageOf(const zuv::webchatHistoryEvent& event);

    zuv::contactCentreContext& m_context;
    QJsonObject m_source;
    zuv::list m_events;
    zuv::list m_messages;
    zuv::list m_inputs;
    zuv::listProxy m_partialInputs;
    QSharedPointer<zuv::contact> m_assignedAgent;
    QDateTime m_lastActivity;
    QString m_sessionId;
    QString m_channelName;
    QString m_section;
    QString m_name;
    QString m_email;
    QString m_phonenumber;
    QString m_customerId;
    QString m_omnigroupId;
    QString m_language;
    QString m_handledStatus = QStringLiteral("handled");
    QString m_disposition;
    // Newest first; the platform gives no count, so a full page promises more.
    zuv::pagedList m_eventPages{25};
};

} // namespace zuv
