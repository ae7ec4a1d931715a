/*
 * Wraps one contact-centre context in another, so that code given the wrapper works on the wrapped
 * context's lists, selections and notifications but can be pointed at a different REST manager or
 * own user. Two public pointers hold these overrides and are looked at on each call, so a change
 * takes effect from the next rest() or ownUser() call without rebuilding the wrapper. A pointer
 * that a caller fetched earlier is not updated by such a change. The wrapper keeps no copy of the
 * wrapped state: a selection or an unread count written through it lands in the wrapped context
 * and stays there when the wrapper is gone.
 */
#pragma once

#include "contactcentre/contactcentrecontext.h"

// The program's contact-centre context with the REST manager and own user a
// fixture chooses (each null: the program's); everything else is the program's.
class forwardingContactCentreContext : public zuv::contactCentreContext
{
public:
    // Keeps a reference, not a copy, so the wrapped context must outlive this object.
    explicit forwardingContactCentreContext(const zuv::contactCentreContext& program) : m_program(program) {}

    // Not owned: whoever sets it keeps the manager alive while it is set and puts null back before
    // destroying it.
    zuv::restAPIManager* restManager = nullptr;
    zuv::contact* ownUserEntry = nullptr;

    zuv::restAPIManager* rest() const override { return restManager ? restManager : m_program.rest(); }
    // Replaces just what this call returns; the wrapped context's own user stays as it was, so
    // code that asks that context directly can see a different user.
    zuv::contact* ownUser() const override { return ownUserEntry ? ownUserEntry : m_program.ownUser(); }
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
    // Can be const because the change happens in the wrapped context, which is itself held as
    // const, so the setters of the interface have to be const too.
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
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override
    {
        m_program.showNotification(id, type, timeout, data);
    }
    void removeNotification(const QString& id) const override { m_program.removeNotification(id); }
    void navigateTo(const QString& module, const QJsonObject& initData) const override
    {
        m_program.navigateTo(module, initData);
    }
    bool isWindowActive() const override { return m_program.isWindowActive(); }

private:
    const zuv::contactCentreContext& m_program;
};
