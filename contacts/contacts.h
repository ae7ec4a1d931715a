#pragma once

#include "backend/apiurl.h"
#include "backend/notificationhandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace zuv {

class contact;
class contactsModel;
class directoryContext;
class directoryManagerContext;
class networkRequest;
class websocket;

// Fills the company directory after each sign-in and keeps it current: the
// profile colours, the own user with the profile icons, every user and
// contact (page by page), then the changes the event channel pushes. Each
// load has a generation; replies of an older one are ignored, so at most one
// load completes and tells initialized. Pushed changes that arrive while the
// directory is being refilled are kept and applied once it is complete.
class contacts : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    // A load is under way: from init until the directory is complete or a
    // request of the load failed.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Pages of the requests that the platform pages.
    static constexpr int contactsPageSize = 5000;
    static constexpr int profilesPageSize = 200;

    // context, feature, directory and events must outlive the manager.
    contacts(const zuv::directoryContext* context, const zuv::directoryManagerContext* feature,
             zuv::contactsModel* directory, zuv::websocket* events, QObject* parent = nullptr);

    bool busy() const { return m_busy; }

public Q_SLOTS:
    void init();
    // The hub's selected entry changed: a user's presence profiles join the
    // hub's list.
    void requestSelectedUserProfiles();
    // A user-available notice, its body or its button, calls the entry.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

Q_SIGNALS:
    // The directory of the current load is complete, once per load.
    void initialized();
    // The current load ended without its data (a request failed, could not
    // be sent, or the own user was missing); the directory keeps what it had.
    void loadFailed();
    // The own user's account is marked hidden on the platform.
    void ownUserIsHidden();
    void busyChanged();

private:
    using replyHandler = std::function<void(const QByteArray&)>;

    void parseContact(const QJsonObject& object, bool isContact, const QString& idString, bool createNew = true);
    void parseOwnUser(const QJsonObject& object);
    void appendEntries(const QJsonArray& array, const QString& suffix);
    void parseUsers(const QJsonArray& array);
    void populate();
    void fieldCreateOrUpdate(const QJsonObject& object);
    void fieldRemove(const QJsonObject& object);
    void updateScheduledEvents();
    void userScheduleCreateEvent(const QJsonObject& object);
    void userScheduleRemoveEvent(const QJsonObject& object);
    void userScheduleUpdateEvent(const QJsonObject& object);
    // The pushed schedule onto its owner's: a known one updated, an unknown
    // one added when addUnknown.
    void applySchedule(const QJsonObject& object, bool addUnknown);
    void userScheduleNextEvent(const QJsonObject& object);
    void onUserUpdate(const QJsonObject& object);
    void onUserStatus(const QJsonObject& object);
    void onInitialized();

    // Load steps: each reply is handled only while its generation is the
    // current one; a failed step ends the load.
    void requestColors();
    void requestOwnUser();
    void requestUsers();
    void requestContacts(int offset);
    void onColors(const QByteArray& reply);
    void onOwnUser(const QByteArray& reply);
    void onUsers(const QByteArray& reply);
    void onContacts(const QByteArray& reply, int offset);
    void readAside(const QByteArray& reply, const std::function<void(const QJsonObject&)>& handler);
    void requestProfiles(const QString& baseId, int offset);
    void onProfiles(const QByteArray& reply, const QString& baseId, int offset);
    void completeHalf();
    void endLoad();
    void failLoad();

    void get(const QString& operation, const QStringList& segments, const zuv::apiUrl::queryItems& query,
             const replyHandler& onReply, bool loadStep);
    // A load step's reply handler that drops the reply of an older load.
    replyHandler ofThisLoad(const std::function<void(const QByteArray&)>& handler);
    // Applies a push event now, or keeps it until the directory is refilled.
    void deliver(void (contacts::*handler)(const QJsonObject&), const QJsonObject& payload);
    QSharedPointer<zuv::contact> entry(const QString& listId) const;
    QSharedPointer<zuv::contact> userEntry(const QJsonObject& payload) const;
    // Ties the hub's own user to the directory entry of the own-user record
    // and copies the record's own settings to it; false when none is there.
    bool tieOwnUser(const char* nullWarning);
    void setBusy(bool value);

    const zuv::directoryContext* m_context;
    const zuv::directoryManagerContext* m_feature;
    zuv::contactsModel* m_directory;
    QSharedPointer<zuv::contact> m_ownUserRecord;
    bool m_ownHideCallerId = false;
    bool m_ownCallWaiting = false;
    // Whether a load has read each setting: only a read one is applied.
    bool m_hideCallerIdRead = false;
    bool m_callWaitingRead = false;
    bool m_usersLoaded = false;
    bool m_contactsLoaded = false;
    int m_loadGeneration = 0;
    bool m_busy = false;
    // The directory is emptied and not yet complete again.
    bool m_refilling = false;
    // Replies being read on the thread pool, and a failure of the load that
    // waits for them.
    int m_readsAside = 0;
    bool m_failAfterReads = false;
    QList<std::function<void()>> m_heldEvents;
};

} // namespace zuv
