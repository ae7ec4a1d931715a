#pragma once

#include "base/list.h"
#include "base/listproxy.h"
#include "settings/aisettings.h"
#include "settings/audio.h"
#include "settings/dynamics365integration.h"
#include "settings/freshdeskintegration.h"
#include "settings/hubspotintegration.h"
#include "settings/limeintegration.h"
#include "settings/notifications.h"
#include "settings/pipedriveintegration.h"
#include "settings/salesforceintegration.h"
#include "settings/settingsitem.h"
#include "settings/shortcut.h"
#include "settings/supportpalintegration.h"
#include "settings/zendeskintegration.h"

#include <QJsonArray>
#include <QRectF>
#include <QStringList>

#include <memory>

namespace zuvPref {

class department;

// Everything the client remembers for one account: sign-in, window and
// start-up behaviour, view options, queue order, folder state and the
// sections for audio, notifications, AI, CRM connectors, automations,
// departments and shortcuts. The settings store keeps one per account in
// each of its two files. Its list id is its login.
//
// Setters store and signal only on a change; parseFromJSON emits no
// per-property signal, only dataChanged at its end. toJSON writes the
// refresh token under the top-level key "refreshToken" like any other key,
// and the connector sections their secret texts; a store that keeps them
// elsewhere blanks those keys in the object it writes.
class user : public zuvPref::settingsItem
{
    Q_OBJECT
    // Stored and exposed only; the mark-to-dial key is the shortcut "callGlobalSelectedNumber".
    Q_PROPERTY(QString markToDialHotkey READ markToDialHotkey WRITE setMarkToDialHotkey NOTIFY markToDialHotkeyChanged)
    // Name of the interface language chosen in the preferences.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // The account's login; also the record's list id and display text.
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
    // The account signs in through single sign-on.
    Q_PROPERTY(bool isSaml READ isSaml WRITE setIsSaml NOTIFY isSamlChanged)
    // Refresh token of the last sign-in; the login screen signs in with it.
    Q_PROPERTY(QString refreshToken READ refreshToken WRITE setRefreshToken NOTIFY refreshTokenChanged)
    // Phone device the user last chose for calls.
    Q_PROPERTY(QString selectedPhoneDeviceId READ selectedPhoneDeviceId WRITE setSelectedPhoneDeviceId NOTIFY selectedPhoneDeviceIdChanged)
    // The user's order of the call queues, kept as the queue manager wrote it.
    Q_PROPERTY(QJsonArray queuesOrder READ queuesOrder WRITE setQueuesOrder NOTIFY queuesOrderChanged)
    // When a call's CRM interactions open by themselves: "never", "inout", "inoutAnswered", "out", "outAnswered", "in" or "inAnswered".
    Q_PROPERTY(QString showInteractionsTrigger READ showInteractionsTrigger WRITE setShowInteractionsTrigger NOTIFY showInteractionsTriggerChanged)
    // Height of the upper pane of the queue details view.
    Q_PROPERTY(int queueDetailsSplitterSizes READ queueDetailsSplitterSizes WRITE setQueueDetailsSplitterSizes NOTIFY queueDetailsSplitterSizesChanged)
    // The all-callers view opens instead of the queue list.
    Q_PROPERTY(bool allCallersAsDefaultView READ allCallersAsDefaultView WRITE setAllCallersAsDefaultView NOTIFY allCallersAsDefaultViewChanged)
    // The all-callers view lists only callers of the user's own queues.
    Q_PROPERTY(bool allCallersOnlyMemberQueues READ allCallersOnlyMemberQueues WRITE setAllCallersOnlyMemberQueues NOTIFY allCallersOnlyMemberQueuesChanged)
    // Animations run in all views.
    Q_PROPERTY(bool enableAnimations READ enableAnimations WRITE setEnableAnimations NOTIFY enableAnimationsChanged)
    // The queue statistics row is expanded.
    Q_PROPERTY(bool queueStatsExpanded READ queueStatsExpanded WRITE setQueueStatsExpanded NOTIFY queueStatsExpandedChanged)
    // The operator (full-screen) layout is used; also filters visibleShortcuts.
    Q_PROPERTY(bool fullscreenMode READ fullscreenMode WRITE setFullscreenMode NOTIFY fullscreenModeChanged)
    // Simple user list in the operator layout.
    Q_PROPERTY(bool fullscreenContactsSlimMode READ fullscreenContactsSlimMode WRITE setFullscreenContactsSlimMode NOTIFY fullscreenContactsSlimModeChanged)
    // Compact contact list.
    Q_PROPERTY(bool contactsCompactMode READ contactsCompactMode WRITE setContactsCompactMode NOTIFY contactsCompactModeChanged)
    // Contacts are grouped by department.
    Q_PROPERTY(bool showContactsDepartments READ showContactsDepartments WRITE setShowContactsDepartments NOTIFY showContactsDepartmentsChanged)
    // Profiles are hidden while the user is in a call.
    Q_PROPERTY(bool hideProfilesWhenBusy READ hideProfilesWhenBusy WRITE setHideProfilesWhenBusy NOTIFY hideProfilesWhenBusyChanged)
    // Last window visibility in Qt's numbering (2 windowed).
    Q_PROPERTY(int windowVisibility READ windowVisibility WRITE setWindowVisibility NOTIFY windowVisibilityChanged)
    // The main window stays on top.
    Q_PROPERTY(bool stayOnTop READ stayOnTop WRITE setStayOnTop NOTIFY stayOnTopChanged)
    // The main window is collapsed to its slim width.
    Q_PROPERTY(bool windowSlim READ windowSlim WRITE setWindowSlim NOTIFY windowSlimChanged)
    // Callers in the operator layout: 0 selected queue, 1 own queues, 2 all queues.
    Q_PROPERTY(int fullscreenQueueCallersScope READ fullscreenQueueCallersScope WRITE setFullscreenQueueCallersScope NOTIFY fullscreenQueueCallersScopeChanged)
    // Last position and size of the main window; -1 means not yet placed.
    Q_PROPERTY(QRectF windowGeometry READ windowGeometry WRITE setWindowGeometry NOTIFY windowGeometryChanged)
    // Id of the screen the window was on.
    Q_PROPERTY(QString windowScreenId READ windowScreenId WRITE setWindowScreenId NOTIFY windowScreenIdChanged)
    // Closing the window minimizes it.
    Q_PROPERTY(bool appMinimizeOnClose READ appMinimizeOnClose WRITE setAppMinimizeOnClose NOTIFY appMinimizeOnCloseChanged)
    // Minimizing goes to the system tray.
    Q_PROPERTY(bool appMinimizeToTray READ appMinimizeToTray WRITE setAppMinimizeToTray NOTIFY appMinimizeToTrayChanged)
    // The window minimizes when a call ends.
    Q_PROPERTY(bool appMinimizeOnCallHangup READ appMinimizeOnCallHangup WRITE setAppMinimizeOnCallHangup NOTIFY appMinimizeOnCallHangupChanged)
    // The window comes up on an incoming call.
    Q_PROPERTY(bool appRaiseOnIncomingCall READ appRaiseOnIncomingCall WRITE setAppRaiseOnIncomingCall NOTIFY appRaiseOnIncomingCallChanged)
    // The window comes up on an outgoing call.
    Q_PROPERTY(bool appRaiseOnOutgoingCall READ appRaiseOnOutgoingCall WRITE setAppRaiseOnOutgoingCall NOTIFY appRaiseOnOutgoingCallChanged)
    // The guides have been shown.
    Q_PROPERTY(bool tutorialViewed READ tutorialViewed WRITE setTutorialViewed NOTIFY tutorialViewedChanged)
    // The call's travel is shown.
    Q_PROPERTY(bool showCallTravel READ showCallTravel WRITE setShowCallTravel NOTIFY showCallTravelChanged)
    // User info shows when a missed or forwarded call is answered.
    Q_PROPERTY(bool showUserInfoOnAnsweringMissedCall READ showUserInfoOnAnsweringMissedCall WRITE setShowUserInfoOnAnsweringMissedCall NOTIFY showUserInfoOnAnsweringMissedCallChanged)
    // Alternative sorting of contact search results.
    Q_PROPERTY(bool alternativeContactsSorting READ alternativeContactsSorting WRITE setAlternativeContactsSorting NOTIFY alternativeContactsSortingChanged)
    // The shortcuts listed for the current layout, in list order.
    Q_PROPERTY(zuv::listProxy* visibleShortcuts READ visibleShortcuts CONSTANT)
    // Audio section (read from the machine-bound record).
    Q_PROPERTY(zuvPref::audio* audio READ audio CONSTANT)
    // Desktop notification switches.
    Q_PROPERTY(zuvPref::notifications* notifications READ notifications CONSTANT)
    // AI assistant settings.
    Q_PROPERTY(zuvPref::aiSettings* aiSettings READ aiSettings CONSTANT)
    // Call automations (zuvPref::autom; read from the machine-bound record).
    Q_PROPERTY(zuv::list* automations READ automations CONSTANT)
    // View state of the company departments (zuvPref::department), in the order added.
    Q_PROPERTY(zuv::list* departments READ departments CONSTANT)
    // The departments sorted by name (case-sensitive).
    Q_PROPERTY(zuv::listProxy* sortedDepartments READ sortedDepartments CONSTANT)
    // As sortedDepartments, without departments that have no id.
    Q_PROPERTY(zuv::listProxy* sortedAndFilteredDepartments READ sortedAndFilteredDepartments CONSTANT)
    // Header names of the contact-list folders the user collapsed.
    Q_PROPERTY(QStringList collapsedFolders READ collapsedFolders WRITE setCollapsedFolders NOTIFY collapsedFoldersChanged)
    // Connector sections; lime and dynamics365 mirror records kept on the platform and are not stored in the files.
    Q_PROPERTY(zuvPref::limeIntegration* limeIntegration READ limeIntegration CONSTANT)
    Q_PROPERTY(zuvPref::dynamics365Integration* dynamics365Integration READ dynamics365Integration CONSTANT)
    Q_PROPERTY(zuvPref::freshdeskIntegration* freshdeskIntegration READ freshdeskIntegration CONSTANT)
    Q_PROPERTY(zuvPref::supportpalIntegration* supportpalIntegration READ supportpalIntegration CONSTANT)
    Q_PROPERTY(zuvPref::zendeskIntegration* zendeskIntegration READ zendeskIntegration CONSTANT)
    Q_PROPERTY(zuvPref::salesforceIntegration* salesforceIntegration READ salesforceIntegration CONSTANT)
    Q_PROPERTY(zuvPref::hubspotIntegration* hubspotIntegration READ hubspotIntegration CONSTANT)
    Q_PROPERTY(zuvPref::pipedriveIntegration* pipedriveIntegration READ pipedriveIntegration CONSTANT)

public:
    // Defaults of every key, the 23 default shortcuts, the views wired.
    user();
    ~user() override;

    QString markToDialHotkey() const { return m_markToDialHotkey; }
    void setMarkToDialHotkey(const QString& value);
    QString language() const { return m_language; }
    void setLanguage(const QString& value);
    QString login() const { return m_login; }
    void setLogin(const QString& value);
    bool isSaml() const { return m_isSaml; }
    void setIsSaml(bool value);
    QString refreshToken() const { return m_refreshToken; }
    void setRefreshToken(const QString& value);
    QString selectedPhoneDeviceId() const { return m_selectedPhoneDeviceId; }
    void setSelectedPhoneDeviceId(const QString& value);
    QJsonArray queuesOrder() const { return m_queuesOrder; }
    void setQueuesOrder(const QJsonArray& value);
    QString showInteractionsTrigger() const { return m_showInteractionsTrigger; }
    void setShowInteractionsTrigger(const QString& value);
    int queueDetailsSplitterSizes() const { return m_queueDetailsSplitterSizes; }
    void setQueueDetailsSplitterSizes(int value);
    bool allCallersAsDefaultView() const { return m_allCallersAsDefaultView; }
    void setAllCallersAsDefaultView(bool value);
    bool allCallersOnlyMemberQueues() const { return m_allCallersOnlyMemberQueues; }
    void setAllCallersOnlyMemberQueues(bool value);
    bool enableAnimations() const { return m_enableAnimations; }
    void setEnableAnimations(bool value);
    bool queueStatsExpanded() const { return m_queueStatsExpanded; }
    void setQueueStatsExpanded(bool value);
    bool fullscreenMode() const { return m_fullscreenMode; }
    void setFullscreenMode(bool value);
    bool fullscreenContactsSlimMode() const { return m_fullscreenContactsSlimMode; }
    void setFullscreenContactsSlimMode(bool value);
    bool contactsCompactMode() const { return m_contactsCompactMode; }
    void setContactsCompactMode(bool value);
    bool showContactsDepartments() const { return m_showContactsDepartments; }
    void setShowContactsDepartments(bool value);
    bool hideProfilesWhenBusy() const { return m_hideProfilesWhenBusy; }
    void setHideProfilesWhenBusy(bool value);
    int windowVisibility() const { return m_windowVisibility; }
    void setWindowVisibility(int value);
    bool stayOnTop() const { return m_stayOnTop; }
    void setStayOnTop(bool value);
    bool windowSlim() const { return m_windowSlim; }
    void setWindowSlim(bool value);
    int fullscreenQueueCallersScope() const { return m_fullscreenQueueCallersScope; }
    void setFullscreenQueueCallersScope(int value);
    QRectF windowGeometry() const { return m_windowGeometry; }
    void setWindowGeometry(const QRectF& value);
    QString windowScreenId() const { return m_windowScreenId; }
    void setWindowScreenId(const QString& value);
    bool appMinimizeOnClose() const { return m_appMinimizeOnClose; }
    void setAppMinimizeOnClose(bool value);
    bool appMinimizeToTray() const { return m_appMinimizeToTray; }
    void setAppMinimizeToTray(bool value);
    bool appMinimizeOnCallHangup() const { return m_appMinimizeOnCallHangup; }
    void setAppMinimizeOnCallHangup(bool value);
    bool appRaiseOnIncomingCall() const { return m_appRaiseOnIncomingCall; }
    void setAppRaiseOnIncomingCall(bool value);
    bool appRaiseOnOutgoingCall() const { return m_appRaiseOnOutgoingCall; }
    void setAppRaiseOnOutgoingCall(bool value);
    bool tutorialViewed() const { return m_tutorialViewed; }
    void setTutorialViewed(bool value);
    bool showCallTravel() const { return m_showCallTravel; }
    void setShowCallTravel(bool value);
    bool showUserInfoOnAnsweringMissedCall() const { return m_showUserInfoOnAnsweringMissedCall; }
    void setShowUserInfoOnAnsweringMissedCall(bool value);
    bool alternativeContactsSorting() const { return m_alternativeContactsSorting; }
    void setAlternativeContactsSorting(bool value);
    QStringList collapsedFolders() const { return m_collapsedFolders; }
    void setCollapsedFolders(const QStringList& value);

    zuv::listProxy* visibleShortcuts();
    zuvPref::audio* audio() { return &m_audio; }
    zuvPref::notifications* notifications() { return &m_notifications; }
    zuvPref::aiSettings* aiSettings() { return &m_aiSettings; }
    zuv::list* automations() { return &m_automations; }
    zuv::list* departments() { return &m_departments; }
    zuv::listProxy* sortedDepartments();
    zuv::listProxy* sortedAndFilteredDepartments();
    zuvPref::limeIntegration* limeIntegration() { return &m_limeIntegration; }
    zuvPref::dynamics365Integration* dynamics365Integration() { return &m_dynamics365Integration; }
    zuvPref::freshdeskIntegration* freshdeskIntegration() { return &m_freshdeskIntegration; }
    zuvPref::supportpalIntegration* supportpalIntegration() { return &m_supportpalIntegration; }
    zuvPref::zendeskIntegration* zendeskIntegration() { return &m_zendeskIntegration; }
    zuvPref::salesforceIntegration* salesforceIntegration() { return &m_salesforceIntegration; }
    zuvPref::hubspotIntegration* hubspotIntegration() { return &m_hubspotIntegration; }
    zuvPref::pipedriveIntegration* pipedriveIntegration() { return &m_pipedriveIntegration; }
    // The connector sections kept in the settings files, under their keys.
    QList<std::pair<QString, localIntegration*>> localIntegrations() const;
    // The shortcut list behind visibleShortcuts.
    zuv::list* shortcuts() { return &m_shortcuts; }

    // The login.
    QString displayText() const override { return m_login; }
    // Reads every key present (lists are appended to; a "shortcuts" array
    // with at least one object replaces the default table), then takes the
    // login as id and re-filters visibleShortcuts.
    bool parseFromJSON(const QJsonObject& object) override;
    // The 46 keys of the record, defaults included.
    QJsonObject toJSON() const override;

public Q_SLOTS:
    // The first shortcut with that id (exact), or null; owned by the list.
    zuvPref::shortcut* findShortcut(const QString& shortcutId) const;
    // Emits triggeredByTextInput of the first shortcut whose portable
    // sequence text equals sequence; false when none does.
    bool processTextInputSequence(const QString& sequence) const;
    // The collapsed flag of the first department with that id; false when none.
    bool isDepartmentCollapsed(const QString& departmentId) const;
    // Whether some shortcut, shown or not, has that portable sequence text.
    bool isShortcutSequenceInUse(const QString& sequence) const;
    // Empties collapsedFolders and expands every department.
    void expandAllDepartmentsAndFolders();
    // Flips the visible flag of the first department with that id.
    void toggleDepartmentVisible(const QString& departmentId);
    // Makes the shortcut table the default one again: default keys, texts,
    // flags and order. Shortcuts with a default id keep their objects, so
    // views bound to them follow the change.
    void resetShortcutsToDefaults();

Q_SIGNALS:
    void alternativeContactsSortingChanged();
    void fullscreenModeChanged();
    void fullscreenContactsSlimModeChanged();
    void contactsCompactModeChanged();
    void showContactsDepartmentsChanged();
    void hideProfilesWhenBusyChanged();
    void markToDialHotkeyChanged();
    void collapsedFoldersChanged();
    void showInteractionsTriggerChanged();
    void allCallersAsDefaultViewChanged();
    void allCallersOnlyMemberQueuesChanged();
    void queueDetailsSplitterSizesChanged();
    void queueStatsExpandedChanged();
    void queuesOrderChanged();
    void languageChanged();
    void loginChanged();
    void isSamlChanged();
    void refreshTokenChanged();
    void selectedPhoneDeviceIdChanged();
    void windowSlimChanged();
    void fullscreenQueueCallersScopeChanged();
    void windowGeometryChanged();
    void windowVisibilityChanged();
    void windowScreenIdChanged();
    void stayOnTopChanged();
    void enableAnimationsChanged();
    void appMinimizeOnCloseChanged();
    void appMinimizeToTrayChanged();
    void appMinimizeOnCallHangupChanged();
    void appRaiseOnIncomingCallChanged();
    void appRaiseOnOutgoingCallChanged();
    void tutorialViewedChanged();
    void showCallTravelChanged();
    void showUserInfoOnAnsweringMissedCallChanged();

private:
    static QList<QSharedPointer<zuv::listItem>> defaultShortcutTable();
    // The departments sorted by name.
    std::unique_ptr<zuv::listProxy> departmentView();
    QSharedPointer<zuvPref::shortcut> shortcutAt(int row) const;
    QSharedPointer<zuvPref::department> departmentAt(int row) const;
    QSharedPointer<zuvPref::department> departmentById(const QString& departmentId) const;
    void readWindowGeometry(const QJsonObject& object);
    QJsonArray windowGeometryJSON() const;
    void readLists(const QJsonObject& object);

    zuvPref::audio m_audio;
    zuvPref::notifications m_notifications;
    zuvPref::aiSettings m_aiSettings;
    zuv::list m_automations;
    zuv::list m_departments;
    zuv::list m_shortcuts;
    // The lists' views, made when first asked for: most records never show them.
    std::unique_ptr<zuv::listProxy> m_sortedDepartments;
    std::unique_ptr<zuv::listProxy> m_sortedAndFilteredDepartments;
    std::unique_ptr<zuv::listProxy> m_visibleShortcuts;
    QStringList m_collapsedFolders;
    QJsonArray m_queuesOrder;
    zuvPref::limeIntegration m_limeIntegration;
    zuvPref::dynamics365Integration m_dynamics365Integration;
    zuvPref::freshdeskIntegration m_freshdeskIntegration;
    zuvPref::supportpalIntegration m_supportpalIntegration;
    zuvPref::zendeskIntegration m_zendeskIntegration;
    zuvPref::salesforceIntegration m_salesforceIntegration;
    zuvPref::hubspotIntegration m_hubspotIntegration;
    zuvPref::pipedriveIntegration m_pipedriveIntegration;
    // The sections stored under their keys, in reading order.
    const QList<std::pair<QString, settingsItem*>> m_storedSections;

    QString m_markToDialHotkey = QStringLiteral("F3");
    QString m_language;
    QString m_login;
    QString m_refreshToken;
    QString m_selectedPhoneDeviceId;
    QString m_showInteractionsTrigger = QStringLiteral("never");
    QString m_windowScreenId;
    QRectF m_windowGeometry{-1, -1, 944, 754};
    int m_queueDetailsSplitterSizes = 396;
    int m_windowVisibility = 2;
    int m_fullscreenQueueCallersScope = 0;
    bool m_isSaml = true;
    bool m_allCallersAsDefaultView = false;
    bool m_allCallersOnlyMemberQueues = false;
    bool m_enableAnimations = true;
    bool m_queueStatsExpanded = false;
    bool m_fullscreenMode = false;
    bool m_fullscreenContactsSlimMode = true;
    bool m_contactsCompactMode = false;
    bool m_showContactsDepartments = true;
    bool m_hideProfilesWhenBusy = true;
    bool m_stayOnTop = false;
    bool m_windowSlim = false;
    bool m_appMinimizeOnClose = false;
    bool m_appMinimizeToTray = false;
    bool m_appMinimizeOnCallHangup = false;
    bool m_appRaiseOnIncomingCall = false;
    bool m_appRaiseOnOutgoingCall = false;
    bool m_tutorialViewed = false;
    bool m_showCallTravel = true;
    bool m_showUserInfoOnAnsweringMissedCall = false;
    bool m_alternativeContactsSorting = false;
};

} // namespace zuvPref
