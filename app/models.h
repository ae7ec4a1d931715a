#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "calls/callsfeature.h"
#include "settings/updaterfeature.h"
#include "sip/audiodevicelists.h"

#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// The one place through which QML reaches the shared collections: the lists
// that the managers fill in place, the views over them, the current
// selections and the unread counters; the messaging and directory features
// keep their own (messagingFeature, directoryFeature). It exists before any manager, so
// managers can connect to it in their constructors.
//
// A selection holds its item as the item's list holds it (shared), so a
// selected item outlives its removal from the list until the selection
// changes. A QML write hands in a raw pointer: the same pointer as the
// current one does nothing; otherwise the entry with that item's id is taken
// from the selection's list (null when none) and the notify signal fires
// even when the stored entry stays the same. Managers set selections through
// the shared-pointer setters, which signal only on change.
class models : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuv::list* languages READ languages CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedLanguage READ selectedLanguage NOTIFY selectedLanguageChanged)
    // Audio devices, phone devices and outgoing numbers
    Q_PROPERTY(zuv::list* audioDevices READ audioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* inputAudioDevices READ inputAudioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* outputAudioDevices READ outputAudioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* ringAudioDevices READ ringAudioDevices CONSTANT)
    Q_PROPERTY(zuv::list* qtRingAudioDevices READ qtRingAudioDevices CONSTANT)
    Q_PROPERTY(zuv::list* phoneDevices READ phoneDevices CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedPhoneDevice READ selectedPhoneDevice WRITE writeSelectedPhoneDevice NOTIFY selectedPhoneDeviceChanged)
    Q_PROPERTY(zuv::list* outgoingNumbers READ outgoingNumbers CONSTANT)
    // A QML write of null selects the number with id "0".
    Q_PROPERTY(zuv::listItem* selectedOutgoingNumber READ selectedOutgoingNumber WRITE writeSelectedOutgoingNumber NOTIFY selectedOutgoingNumberChanged)
    Q_PROPERTY(zuv::listItem* previousSelectedOutgoingNumber READ previousSelectedOutgoingNumber WRITE writePreviousSelectedOutgoingNumber NOTIFY previousSelectedOutgoingNumberChanged)
    // Calls
    Q_PROPERTY(zuv::list* calls READ calls CONSTANT)
    Q_PROPERTY(zuv::listProxy* outgoingCalls READ outgoingCalls CONSTANT)
    Q_PROPERTY(zuv::listProxy* callsWithCallTravel READ callsWithCallTravel CONSTANT)
    // Follows the call list (updateSelectedCall).
    Q_PROPERTY(zuv::listItem* selectedCall READ selectedCall WRITE writeSelectedCall NOTIFY selectedCallChanged)
    Q_PROPERTY(zuv::listItem* draggingCall READ draggingCall WRITE writeDraggingCall NOTIFY draggingCallChanged)
    // Contact centre
    Q_PROPERTY(zuv::list* queues READ queues CONSTANT)
    Q_PROPERTY(zuv::listProxy* visibleQueues READ visibleQueues CONSTANT)
    Q_PROPERTY(zuv::list* queuesCallers READ queuesCallers CONSTANT)
    Q_PROPERTY(zuv::listProxy* queuesOwnCallers READ queuesOwnCallers CONSTANT)
    Q_PROPERTY(zuv::list* allQueuesHistory READ allQueuesHistory CONSTANT)
    Q_PROPERTY(zuv::list* allQueuesWebchatsHistory READ allQueuesWebchatsHistory CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedQueue READ selectedQueue WRITE writeSelectedQueue NOTIFY selectedQueueChanged)
    Q_PROPERTY(zuv::list* webchatSessions READ webchatSessions CONSTANT)
    Q_PROPERTY(zuv::listProxy* reservedWebchatSessions READ reservedWebchatSessions CONSTANT)
    Q_PROPERTY(zuv::listProxy* unreservedWebchatSessions READ unreservedWebchatSessions CONSTANT)
    // The open live chat; a QML write signals only on change.
    Q_PROPERTY(zuv::listItem* selectedWebchatSession READ selectedWebchatSession WRITE writeSelectedWebchatSession NOTIFY selectedWebchatSessionChanged)
    Q_PROPERTY(zuv::listItem* nextWaitingWebchatSession READ nextWaitingWebchatSession WRITE writeNextWaitingWebchatSession NOTIFY nextWaitingWebchatSessionChanged)
    Q_PROPERTY(int unreadWebchatMessagesCount READ unreadWebchatMessagesCount WRITE setUnreadWebchatMessagesCount NOTIFY unreadWebchatMessagesCountChanged)
    Q_PROPERTY(zuv::list* webchatSessionHistory READ webchatSessionHistory CONSTANT)
    // A QML write signals only on change.
    Q_PROPERTY(zuv::listItem* selectedWebchatSessionHistory READ selectedWebchatSessionHistory WRITE writeSelectedWebchatSessionHistory NOTIFY selectedWebchatSessionHistoryChanged)
    Q_PROPERTY(zuv::list* omnigroups READ omnigroups CONSTANT)
    // Application
    Q_PROPERTY(zuv::list* versions READ versions CONSTANT)
    Q_PROPERTY(zuv::list* pendingCmdlActions READ pendingCmdlActions CONSTANT)
    Q_PROPERTY(zuv::list* assistantMessages READ assistantMessages CONSTANT)

public:
    explicit models(QObject* parent = nullptr);

    // Lists and views, also for the managers.
    zuv::list* languages() { return &m_languages; }
    zuv::list* audioDevices() { return m_audio.audioDevices(); }
    zuv::listProxy* inputAudioDevices() { return m_audio.inputAudioDevices(); }
    zuv::listProxy* outputAudioDevices() { return m_audio.outputAudioDevices(); }
    zuv::listProxy* ringAudioDevices() { return m_audio.ringAudioDevices(); }
    zuv::list* qtRingAudioDevices() { return m_audio.qtRingAudioDevices(); }
    zuv::audioDeviceLists* audioDeviceLists() { return &m_audio; }
    zuv::list* phoneDevices() { return m_calls.phoneDevices(); }
    zuv::list* outgoingNumbers() { return m_calls.outgoingNumbers(); }
    zuv::list* calls() { return m_calls.calls(); }
    zuv::listProxy* outgoingCalls() { return m_calls.outgoingCalls(); }
    zuv::listProxy* callsWithCallTravel() { return m_calls.callsWithCallTravel(); }
    zuv::list* queues() { return &m_queues; }
    zuv::listProxy* visibleQueues() { return &m_visibleQueues; }
    zuv::list* queuesCallers() { return &m_queuesCallers; }
    zuv::listProxy* queuesOwnCallers() { return &m_queuesOwnCallers; }
    zuv::list* allQueuesHistory() { return &m_allQueuesHistory; }
    zuv::list* allQueuesWebchatsHistory() { return &m_allQueuesWebchatsHistory; }
    zuv::list* webchatSessions() { return &m_webchatSessions; }
    zuv::listProxy* reservedWebchatSessions() { return &m_reservedWebchatSessions; }
    zuv::listProxy* unreservedWebchatSessions() { return &m_unreservedWebchatSessions; }
    zuv::list* webchatSessionHistory() { return &m_webchatSessionHistory; }
    zuv::list* omnigroups() { return &m_omnigroups; }
    zuv::list* versions() { return m_updates.versions(); }
    zuv::list* pendingCmdlActions() { return &m_pendingCmdlActions; }
    zuv::list* assistantMessages() { return &m_assistantMessages; }
    // A list that QML does not see.
    zuv::list* routingSchedules() { return &m_routingSchedules; }

    // Selections.
    zuv::listItem* selectedLanguage() const { return m_selectedLanguage.data(); }
    zuv::listItem* selectedPhoneDevice() const { return m_calls.selectedPhoneDevice(); }
    zuv::listItem* selectedOutgoingNumber() const { return m_calls.selectedOutgoingNumber(); }
    zuv::listItem* previousSelectedOutgoingNumber() const { return m_calls.previousSelectedOutgoingNumber(); }
    zuv::listItem* selectedCall() const { return m_calls.selectedCall(); }
    zuv::listItem* draggingCall() const { return m_calls.draggingCall(); }
    zuv::listItem* selectedQueue() const { return m_selectedQueue.data(); }
    zuv::listItem* selectedWebchatSession() const { return m_selectedWebchatSession.data(); }
    zuv::listItem* nextWaitingWebchatSession() const { return m_nextWaitingWebchatSession.data(); }
    zuv::listItem* selectedWebchatSessionHistory() const { return m_selectedWebchatSessionHistory.data(); }

    // QML writes of the selections.
    void writeSelectedPhoneDevice(zuv::listItem* value) { m_calls.writeSelectedPhoneDevice(value); }
    void writeSelectedOutgoingNumber(zuv::listItem* value) { m_calls.writeSelectedOutgoingNumber(value); }
    void writePreviousSelectedOutgoingNumber(zuv::listItem* value) { m_calls.writePreviousSelectedOutgoingNumber(value); }
    void writeSelectedCall(zuv::listItem* value) { m_calls.writeSelectedCall(value); }
    void writeDraggingCall(zuv::listItem* value) { m_calls.writeDraggingCall(value); }
    void writeSelectedQueue(zuv::listItem* value);
    void writeSelectedWebchatSession(zuv::listItem* value);
    void writeNextWaitingWebchatSession(zuv::listItem* value);
    void writeSelectedWebchatSessionHistory(zuv::listItem* value);

    // The managers' selection setters: store and signal only on change.
    void setSelectedLanguage(QSharedPointer<zuv::listItem> value);
    void setSelectedPhoneDevice(QSharedPointer<zuv::listItem> value) { m_calls.setSelectedPhoneDevice(std::move(value)); }
    void setSelectedOutgoingNumber(QSharedPointer<zuv::listItem> value)
    {
        m_calls.setSelectedOutgoingNumber(std::move(value));
    }
    void setPreviousSelectedOutgoingNumber(QSharedPointer<zuv::listItem> value)
    {
        m_calls.setPreviousSelectedOutgoingNumber(std::move(value));
    }
    void setSelectedCall(QSharedPointer<zuv::listItem> value) { m_calls.setSelectedCall(std::move(value)); }
    void setDraggingCall(QSharedPointer<zuv::listItem> value) { m_calls.setDraggingCall(std::move(value)); }
    void setSelectedQueue(QSharedPointer<zuv::listItem> value);
    void setSelectedWebchatSession(QSharedPointer<zuv::listItem> value);
    void setNextWaitingWebchatSession(QSharedPointer<zuv::listItem> value);
    void setSelectedWebchatSessionHistory(QSharedPointer<zuv::listItem> value);
    // Clears selectedWebchatSession when it is that session.
    void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session);

    // Unread counters: store and signal only on change.
    int unreadWebchatMessagesCount() const { return m_unreadWebchatMessagesCount; }
    void setUnreadWebchatMessagesCount(int value);

    // Selects the language with that id; an unknown id selects none.
    Q_INVOKABLE void selectLanguage(const QString& languageId);
    // Clears selectedWebchatSession when the live chat with value's id is the selected one.
    Q_INVOKABLE void qmlUnselectWebchatSession(zuv::listItem* value);
    // Selects the entry of model (the list the view shows) with value's id;
    // nothing for a null model or the selection it already is.
    Q_INVOKABLE void qmlSetSelectedWebchatSessionHistory(zuv::listItem* value, zuv::list* model);

Q_SIGNALS:
    void selectedLanguageChanged();
    void selectedPhoneDeviceChanged();
    void selectedOutgoingNumberChanged();
    void previousSelectedOutgoingNumberChanged();
    void selectedCallChanged();
    void draggingCallChanged();
    void selectedQueueChanged();
    void selectedWebchatSessionChanged();
    void nextWaitingWebchatSessionChanged();
    void unreadWebchatMessagesCountChanged();
    void selectedWebchatSessionHistoryChanged();

private:
    using notifier = void (models::*)();

    void setObjectNames();
    void setUpViews();
    void connectViews();
    // Re-filters the own callers when the queues the user is an agent of change.
    void followOwnQueues();
    // The subsystems' own signals as the hub's.
    void forwardSignals();

    // Stores value and emits changed, only when it differs.
    template <typename V>
    void store(V& member, V value, notifier changed);
    // A QML write: nothing when value is the current selection; otherwise
    // found is stored and changed emitted, whether or not it differs.
    template <typename T>
    void writeSelection(QSharedPointer<T>& selection, const T* value, QSharedPointer<T> found, notifier changed);

    // Lists before the views over them, so that the views go first.
    zuv::list m_languages;
    // The subsystems' own collections and selections.
    zuv::audioDeviceLists m_audio;
    zuv::callsFeature m_calls;
    zuv::updaterFeature m_updates;
    zuv::list m_queues;
    zuv::list m_queuesCallers;
    zuv::list m_allQueuesHistory;
    zuv::list m_allQueuesWebchatsHistory;
    zuv::list m_webchatSessions;
    zuv::list m_webchatSessionHistory;
    zuv::list m_omnigroups;
    zuv::list m_pendingCmdlActions;
    zuv::list m_assistantMessages;
    zuv::list m_routingSchedules;

    zuv::listProxy m_visibleQueues;
    zuv::listProxy m_queuesOwnCallers;
    // Ids of the queues with an own membership, as the own callers were last filtered.
    QSet<QString> m_ownQueueIds;
    zuv::listProxy m_reservedWebchatSessions;
    zuv::listProxy m_unreservedWebchatSessions;

    QSharedPointer<zuv::listItem> m_selectedLanguage;
    QSharedPointer<zuv::listItem> m_selectedQueue;
    QSharedPointer<zuv::listItem> m_selectedWebchatSession;
    QSharedPointer<zuv::listItem> m_nextWaitingWebchatSession;
    QSharedPointer<zuv::listItem> m_selectedWebchatSessionHistory;

    int m_unreadWebchatMessagesCount = 0;
};

} // namespace zuv
