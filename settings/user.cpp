/*
 * Holds one signed-in user's preferences and moves them between memory and JSON. Plain values live
 * in members, larger groups in section objects reached through m_storedSections, and automations,
 * departments and shortcuts in item lists. Setters announce single changes, while parseFromJSON
 * writes the members directly and ends with one dataChanged. The shortcut table starts from the
 * built-in defaults, may be replaced by a stored one, and can be reset later. Views over
 * departments and shortcuts are built on first request and then read the same lists, so a change
 * of state must reach them through a signal or an explicit invalidate.
 */
#include "settings/user.h"

#include "base/utility.h"
#include "settings/autom.h"
#include "settings/department.h"
#include "settings/sectionjson.h"

#include <cmath>
#include <optional>

namespace zuvPref {

namespace {

// A row is plain constant data, so the table can be constexpr; defaultShortcutTable turns it into
// shortcut objects and translates it at run time.
struct defaultShortcut
{
    // Ties a default to the item already in the list when resetShortcutsToDefaults runs, so ids
    // must be unique within the table and stay stable once users have stored them.
    const char* id;
    const char* category;
    // May name several keys separated by commas, such as "R,T". The lookups below compare this
    // text as a whole and do not split it.
    const char* sequence;
    // Shown text, independent of sequence: the side menu row lists nine sequences here but
    // displays "Alt + 1-9".
    const char* displayText;
    bool editable;
    // Read by the filter in visibleShortcuts; false hides the row while fullscreen mode is on.
    bool visibleInFullscreen;
    const char* description;
};

// Category and description are translated in the context of zuvPref::user.
constexpr defaultShortcut defaultShortcuts[] = {
    {"searchFieldActivate", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Ctrl+F", "Ctrl + F", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Activate Search Field")},
    {"switchToContactsTab", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Ctrl+1", "Ctrl + 1", false, false,
        QT_TRANSLATE_NOOP("zuvPref::user", "Contacts Tab")},
    {"switchToChatsTab", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Ctrl+2", "Ctrl + 2", false, false,
        QT_TRANSLATE_NOOP("zuvPref::user", "Chats Tab")},
    {"switchToQueuesTab", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Ctrl+3", "Ctrl + 3", false, false,
        QT_TRANSLATE_NOOP("zuvPref::user", "Queues Tab")},
    {"switchToCallsTab", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Ctrl+4", "Ctrl + 4", false, false,
        QT_TRANSLATE_NOOP("zuvPref::user", "Calls Tab")},
    {"switchSelectedResult", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Tab", "Tab", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Switch selected Result")},
    {"switchSelectedResultBack", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"), "Shift+Tab", "Shift + Tab", false,
        true, QT_TRANSLATE_NOOP("zuvPref::user", "Switch selected Result")},
    {"switchSideMenuView", QT_TRANSLATE_NOOP("zuvPref::user", "Navigation"),
        "Alt+1,Alt+2,Alt+3,Alt+4,Alt+5,Alt+6,Alt+7,Alt+8,Alt+9", "Alt + 1-9", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Takes you to different views in the Side Menu")},
    {"callGlobalSelectedNumber", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+.", "Ctrl + .", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Call selected Number")},
    {"callSelectedContact", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Enter", "Enter", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Call selected Contact")},
    {"callSelectedContactHomeNumber", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+H", "Ctrl + H", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Call selected contact Home")},
    {"callSelectedContactMobileNumber", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+M", "Ctrl + M", false,
        true, QT_TRANSLATE_NOOP("zuvPref::user", "Call selected contact Mobile")},
    {"callSelectedContactWorkNumber", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+W", "Ctrl + W", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Call selected contact Work")},
    {"answerIncomingCall", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Alt+Return", "Alt + Return", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Answer incoming Call")},
    {"hangupCall", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Alt+Backspace", "Alt + Backspace", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Hangup Call")},
    {"switchToContactInfo", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+I", "Ctrl + I", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Selected Contact Information")},
    {"toggleHoldCall", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Alt+H", "Alt + H", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Hold/Unhold Active Call")},
    {"directTransfer", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Alt+Right", "Alt + Right", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Direct Transfer to selected Contact/Queue")},
    {"attendedTransfer", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+Right", "Ctrl + Right", true, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Attended Transfer to selected Contact")},
    {"transferToSelectedContact", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "Ctrl+Alt+Right", "Ctrl + Alt + Right",
        false, true, QT_TRANSLATE_NOOP("zuvPref::user", "Set call on Wait to busy user")},
    {"transferOrRejoinAttendedTransfer", QT_TRANSLATE_NOOP("zuvPref::user", "Calling"), "R,T", "R(ejoin)/T(ransfer)",
        false, true, QT_TRANSLATE_NOOP("zuvPref::user", "Rejoin or Transfer an Attended Transfer")},
    {"smsToSelectedContact", QT_TRANSLATE_NOOP("zuvPref::user", "Other"), "Ctrl+S", "Ctrl + S", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Send SMS to Selected Contact")},
    {"chatToSelectedContact", QT_TRANSLATE_NOOP("zuvPref::user", "Other"), "Ctrl+Enter", "Ctrl + Enter", false, true,
        QT_TRANSLATE_NOOP("zuvPref::user", "Open Chat with selected Contact")},
};

// One item of type T for each object element of the array; elements of
// other types would only give blank items and are skipped.
template <typename T>
QList<QSharedPointer<zuv::listItem>> parsedItems(const QJsonValue& value)
{
    // A missing value or one that is not an array converts to an empty array, so the result is
    // then an empty list and not an error. readLists relies on this to recognise that no shortcuts
    // were stored.
    QList<QSharedPointer<zuv::listItem>> items;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            continue;
        const auto item = QSharedPointer<T>::create();
        item->parseFromJSON(element.toObject());
        items.append(item);
    }
    return items;
}

// Appended as one insertion, so that views see a single change.
template <typename T>
void appendParsed(zuv::list& list, const QJsonValue& value)
{
    list.insert(list.count(), parsedItems<T>(value));
}

// What parseInt reads, told apart from its fallback.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    // Reads the value twice with different fallbacks. An unreadable value gives 0 and then 1,
    // which differ, so there is no number; a stored 0 gives 0 both times and is kept as a real
    // coordinate.
    const int reading = zuv::utility::parseInt(value, 0);
    if (reading != zuv::utility::parseInt(value, 1))
        return std::nullopt;
    return reading;
}

// Keeps the list's row order. Rows that are not a settingsItem have no JSON form here and are left
// out, so the array can be shorter than the list.
QJsonArray toJSONArray(const zuv::list& list)
{
    QJsonArray array;
    for (int row = 0; row < list.count(); ++row) {
        if (const auto item = list.getAt(row).objectCast<settingsItem>())
            array.append(item->toJSON());
    }
    return array;
}

} // namespace

// Pairs a JSON key with the address of the member that holds that section. parseFromJSON, toJSON
// and localIntegrations all walk this table, so a section entered here is loaded, saved and, if it
// is a localIntegration, listed without further code. Changing a key makes stored data under the
// old one go unread.
user::user()
    : m_storedSections{
          {QStringLiteral("audio"), &m_audio},
          {QStringLiteral("notifications"), &m_notifications},
          {QStringLiteral("aiSettings"), &m_aiSettings},
          {QStringLiteral("freshdeskIntegration"), &m_freshdeskIntegration},
          {QStringLiteral("supportpalIntegration"), &m_supportpalIntegration},
          {QStringLiteral("zendeskIntegration"), &m_zendeskIntegration},
          {QStringLiteral("salesforceIntegration"), &m_salesforceIntegration},
          {QStringLiteral("hubspotIntegration"), &m_hubspotIntegration},
          {QStringLiteral("pipedriveIntegration"), &m_pipedriveIntegration},
      }
{
    // The defaults must be in place before a load, because readLists leaves the table alone when
    // the file holds no shortcuts.
    m_shortcuts.insert(0, defaultShortcutTable());
}

user::~user() = default;

// Picks the sections whose run-time type is localIntegration, in the order of m_storedSections,
// together with their JSON keys. The pointers refer to members of this user: callers must neither
// delete them nor use them after it is gone.
QList<std::pair<QString, localIntegration*>> user::localIntegrations() const
{
    QList<std::pair<QString, localIntegration*>> sections;
    for (const auto& [key, section] : m_storedSections) {
        if (auto* connector = qobject_cast<localIntegration*>(section))
            sections.append({key, connector});
    }
    return sections;
}

// This setter and those that follow share one pattern: the signal goes out only if assignIfChanged
// reports a change, and after the member holds the new value, so handlers that read it back see
// the current state. Setting an equal value stays silent, which stops two-way bindings from
// echoing each other. Loading does not pass through here.
void user::setMarkToDialHotkey(const QString& value)
{
    if (assignIfChanged(m_markToDialHotkey, value))
        Q_EMIT markToDialHotkeyChanged();
}

void user::setLanguage(const QString& value)
{
    if (assignIfChanged(m_language, value))
        Q_EMIT languageChanged();
}

void user::setLogin(const QString& value)
{
    if (assignIfChanged(m_login, value))
        Q_EMIT loginChanged();
}

void user::setIsSaml(bool value)
{
    if (assignIfChanged(m_isSaml, value))
        Q_EMIT isSamlChanged();
}

void user::setRefreshToken(const QString& value)
{
    if (assignIfChanged(m_refreshToken, value))
        Q_EMIT refreshTokenChanged();
}

void user::setSelectedPhoneDeviceId(const QString& value)
{
    if (assignIfChanged(m_selectedPhoneDeviceId, value))
        Q_EMIT selectedPhoneDeviceIdChanged();
}

// The array is replaced as a whole, and since QJsonArray compares element by element, the same
// queues in another order count as a change.
void user::setQueuesOrder(const QJsonArray& value)
{
    if (assignIfChanged(m_queuesOrder, value))
        Q_EMIT queuesOrderChanged();
}

void user::setShowInteractionsTrigger(const QString& value)
{
    if (assignIfChanged(m_showInteractionsTrigger, value))
        Q_EMIT showInteractionsTriggerChanged();
}

void user::setQueueDetailsSplitterSizes(int value)
{
    if (assignIfChanged(m_queueDetailsSplitterSizes, value))
        Q_EMIT queueDetailsSplitterSizesChanged();
}

void user::setAllCallersAsDefaultView(bool value)
{
    if (assignIfChanged(m_allCallersAsDefaultView, value))
        Q_EMIT allCallersAsDefaultViewChanged();
}

void user::setAllCallersOnlyMemberQueues(bool value)
{
    if (assignIfChanged(m_allCallersOnlyMemberQueues, value))
        Q_EMIT allCallersOnlyMemberQueuesChanged();
}

void user::setEnableAnimations(bool value)
{
    if (assignIfChanged(m_enableAnimations, value))
        Q_EMIT enableAnimationsChanged();
}

void user::setQueueStatsExpanded(bool value)
{
    if (assignIfChanged(m_queueStatsExpanded, value))
        Q_EMIT queueStatsExpandedChanged();
}

// The signal also drives the filter of visibleShortcuts once that view exists. The filter reads
// m_fullscreenMode, so the member has to be assigned before the signal goes out.
void user::setFullscreenMode(bool value)
{
    if (assignIfChanged(m_fullscreenMode, value))
        Q_EMIT fullscreenModeChanged();
}

void user::setFullscreenContactsSlimMode(bool value)
{
    if (assignIfChanged(m_fullscreenContactsSlimMode, value))
        Q_EMIT fullscreenContactsSlimModeChanged();
}

void user::setContactsCompactMode(bool value)
{
    if (assignIfChanged(m_contactsCompactMode, value))
        Q_EMIT contactsCompactModeChanged();
}

void user::setShowContactsDepartments(bool value)
{
    if (assignIfChanged(m_showContactsDepartments, value))
        Q_EMIT showContactsDepartmentsChanged();
}

void user::setHideProfilesWhenBusy(bool value)
{
    if (assignIfChanged(m_hideProfilesWhenBusy, value))
        Q_EMIT hideProfilesWhenBusyChanged();
}

void user::setWindowVisibility(int value)
{
    if (assignIfChanged(m_windowVisibility, value))
        Q_EMIT windowVisibilityChanged();
}

void user::setStayOnTop(bool value)
{
    if (assignIfChanged(m_stayOnTop, value))
        Q_EMIT stayOnTopChanged();
}

void user::setWindowSlim(bool value)
{
    if (assignIfChanged(m_windowSlim, value))
        Q_EMIT windowSlimChanged();
}

void user::setFullscreenQueueCallersScope(int value)
{
    if (assignIfChanged(m_fullscreenQueueCallersScope, value))
        Q_EMIT fullscreenQueueCallersScopeChanged();
}

// Fractions are kept in memory as given; they are rounded when the geometry is written, so a
// position can come back slightly different after a restart.
void user::setWindowGeometry(const QRectF& value)
{
    if (assignIfChanged(m_windowGeometry, value))
        Q_EMIT windowGeometryChanged();
}

void user::setWindowScreenId(const QString& value)
{
    if (assignIfChanged(m_windowScreenId, value))
        Q_EMIT windowScreenIdChanged();
}

void user::setAppMinimizeOnClose(bool value)
{
    if (assignIfChanged(m_appMinimizeOnClose, value))
        Q_EMIT appMinimizeOnCloseChanged();
}

void user::setAppMinimizeToTray(bool value)
{
    if (assignIfChanged(m_appMinimizeToTray, value))
        Q_EMIT appMinimizeToTrayChanged();
}

void user::setAppMinimizeOnCallHangup(bool value)
{
    if (assignIfChanged(m_appMinimizeOnCallHangup, value))
        Q_EMIT appMinimizeOnCallHangupChanged();
}

void user::setAppRaiseOnIncomingCall(bool value)
{
    if (assignIfChanged(m_appRaiseOnIncomingCall, value))
        Q_EMIT appRaiseOnIncomingCallChanged();
}

void user::setAppRaiseOnOutgoingCall(bool value)
{
    if (assignIfChanged(m_appRaiseOnOutgoingCall, value))
        Q_EMIT appRaiseOnOutgoingCallChanged();
}

void user::setTutorialViewed(bool value)
{
    if (assignIfChanged(m_tutorialViewed, value))
        Q_EMIT tutorialViewedChanged();
}

void user::setShowCallTravel(bool value)
{
    if (assignIfChanged(m_showCallTravel, value))
        Q_EMIT showCallTravelChanged();
}

void user::setShowUserInfoOnAnsweringMissedCall(bool value)
{
    if (assignIfChanged(m_showUserInfoOnAnsweringMissedCall, value))
        Q_EMIT showUserInfoOnAnsweringMissedCallChanged();
}

void user::setAlternativeContactsSorting(bool value)
{
    if (assignIfChanged(m_alternativeContactsSorting, value))
        Q_EMIT alternativeContactsSortingChanged();
}

// Replaces the whole list, unlike readLists, which adds to what is there.
void user::setCollapsedFolders(const QStringList& value)
{
    if (assignIfChanged(m_collapsedFolders, value))
        Q_EMIT collapsedFoldersChanged();
}

// Loads into the members directly, bypassing the setters, so the individual change signals stay
// quiet and listeners have to react to dataChanged. The result is true whatever the object holds;
// unusable entries do not show up in it. Collapsed folders are appended, so reading the same
// object twice into one user lists its folders twice.
bool user::parseFromJSON(const QJsonObject& object)
{
    sectionJson::readText(object, QStringLiteral("markToDialHotkey"), m_markToDialHotkey);
    sectionJson::readText(object, QStringLiteral("login"), m_login);
    sectionJson::readBool(object, QStringLiteral("isSaml"), m_isSaml);
    sectionJson::readText(object, QStringLiteral("refreshToken"), m_refreshToken);
    sectionJson::readText(object, QStringLiteral("language"), m_language);
    sectionJson::readText(object, QStringLiteral("selectedPhoneDeviceId"), m_selectedPhoneDeviceId);
    // A section whose key is absent is not touched and keeps its present values. A key whose value
    // is not an object passes an empty object to the section instead.
    for (const auto& [key, section] : m_storedSections) {
        if (object.contains(key))
            section->parseFromJSON(object.value(key).toObject());
    }
    sectionJson::readText(object, QStringLiteral("showInteractionsTrigger"), m_showInteractionsTrigger);
    sectionJson::readBool(object, QStringLiteral("enableAnimations"), m_enableAnimations);
    sectionJson::readBool(object, QStringLiteral("appMinimizeOnClose"), m_appMinimizeOnClose);
    sectionJson::readBool(object, QStringLiteral("appMinimizeToTray"), m_appMinimizeToTray);
    sectionJson::readBool(object, QStringLiteral("appMinimizeOnCallHangup"), m_appMinimizeOnCallHangup);
    sectionJson::readBool(object, QStringLiteral("appRaiseOnIncomingCall"), m_appRaiseOnIncomingCall);
    sectionJson::readBool(object, QStringLiteral("appRaiseOnOutgoingCall"), m_appRaiseOnOutgoingCall);
    sectionJson::readBool(object, QStringLiteral("tutorialViewed"), m_tutorialViewed);
    sectionJson::readBool(object, QStringLiteral("showCallTravel"), m_showCallTravel);
    sectionJson::readBool(
        object, QStringLiteral("showUserInfoOnAnsweringMissedCall"), m_showUserInfoOnAnsweringMissedCall);
    sectionJson::readBool(object, QStringLiteral("alternativeContactsSorting"), m_alternativeContactsSorting);
    sectionJson::readBool(object, QStringLiteral("fullscreenMode"), m_fullscreenMode);
    sectionJson::readBool(object, QStringLiteral("fullscreenContactsSlimMode"), m_fullscreenContactsSlimMode);
    sectionJson::readBool(object, QStringLiteral("contactsCompactMode"), m_contactsCompactMode);
    sectionJson::readBool(object, QStringLiteral("showContactsDepartments"), m_showContactsDepartments);
    sectionJson::readBool(object, QStringLiteral("hideProfilesWhenBusy"), m_hideProfilesWhenBusy);
    sectionJson::readBool(object, QStringLiteral("stayOnTop"), m_stayOnTop);
    sectionJson::readText(object, QStringLiteral("windowScreenId"), m_windowScreenId);
    sectionJson::readInt(object, QStringLiteral("windowVisibility"), m_windowVisibility);
    sectionJson::readBool(object, QStringLiteral("windowSlim"), m_windowSlim);
    sectionJson::readInt(object, QStringLiteral("fullscreenQueueCallersScope"), m_fullscreenQueueCallersScope);
    readWindowGeometry(object);
    sectionJson::readBool(object, QStringLiteral("allCallersAsDefaultView"), m_allCallersAsDefaultView);
    sectionJson::readBool(object, QStringLiteral("allCallersOnlyMemberQueues"), m_allCallersOnlyMemberQueues);
    sectionJson::readInt(object, QStringLiteral("queueDetailsSplitterSizes"), m_queueDetailsSplitterSizes);
    sectionJson::readBool(object, QStringLiteral("queueStatsExpanded"), m_queueStatsExpanded);
    // The type check keeps the present order when the key is missing or malformed; toArray alone
    // would replace it with an empty array.
    if (object.value(u"queuesOrder").isArray())
        m_queuesOrder = object.value(u"queuesOrder").toArray();
    readLists(object);
    // The login doubles as this item's id, so this has to come after the login was read. It must
    // also precede dataChanged, or listeners would still see the old id.
    setIdQuietly(m_login);
    // The view is wired to fullscreenModeChanged, which a load does not emit, although
    // m_fullscreenMode may just have changed. Without this call it would keep the rows chosen for
    // the previous mode. The pointer is null until visibleShortcuts was first called.
    if (m_visibleShortcuts)
        m_visibleShortcuts->invalidate();
    // Comes last, so that listeners find the values, sections, lists and id of the same load.
    Q_EMIT dataChanged();
    return true;
}

// The counterpart of parseFromJSON: a key has to be spelled the same in both, or the value is lost
// on the next load. Texts pass through encoded, while booleans, numbers and the queue order are
// stored as they are. QJsonObject sorts its keys, so the order of the entries here does not
// matter.
QJsonObject user::toJSON() const
{
    QJsonObject object{
        {QStringLiteral("markToDialHotkey"), encoded(m_markToDialHotkey)},
        {QStringLiteral("login"), encoded(m_login)},
        {QStringLiteral("isSaml"), m_isSaml},
        {QStringLiteral("refreshToken"), encoded(m_refreshToken)},
        {QStringLiteral("language"), encoded(m_language)},
        {QStringLiteral("selectedPhoneDeviceId"), encoded(m_selectedPhoneDeviceId)},
        {QStringLiteral("appMinimizeOnClose"), m_appMinimizeOnClose},
        {QStringLiteral("appMinimizeToTray"), m_appMinimizeToTray},
        {QStringLiteral("appMinimizeOnCallHangup"), m_appMinimizeOnCallHangup},
        {QStringLiteral("appRaiseOnIncomingCall"), m_appRaiseOnIncomingCall},
        {QStringLiteral("appRaiseOnOutgoingCall"), m_appRaiseOnOutgoingCall},
        {QStringLiteral("tutorialViewed"), m_tutorialViewed},
        {QStringLiteral("enableAnimations"), m_enableAnimations},
        {QStringLiteral("fullscreenMode"), m_fullscreenMode},
        {QStringLiteral("fullscreenContactsSlimMode"), m_fullscreenContactsSlimMode},
        {QStringLiteral("contactsCompactMode"), m_contactsCompactMode},
        {QStringLiteral("showContactsDepartments"), m_showContactsDepartments},
        {QStringLiteral("hideProfilesWhenBusy"), m_hideProfilesWhenBusy},
        {QStringLiteral("windowSlim"), m_windowSlim},
        {QStringLiteral("fullscreenQueueCallersScope"), m_fullscreenQueueCallersScope},
        {QStringLiteral("windowScreenId"), encoded(m_windowScreenId)},
        {QStringLiteral("windowVisibility"), m_windowVisibility},
        {QStringLiteral("stayOnTop"), m_stayOnTop},
        {QStringLiteral("showCallTravel"), m_showCallTravel},
        {QStringLiteral("showUserInfoOnAnsweringMissedCall"), m_showUserInfoOnAnsweringMissedCall},
        {QStringLiteral("alternativeContactsSorting"), m_alternativeContactsSorting},
        {QStringLiteral("showInteractionsTrigger"), encoded(m_showInteractionsTrigger)},
        {QStringLiteral("windowGeometry"), windowGeometryJSON()},
        {QStringLiteral("allCallersAsDefaultView"), m_allCallersAsDefaultView},
        {QStringLiteral("allCallersOnlyMemberQueues"), m_allCallersOnlyMemberQueues},
        {QStringLiteral("queueDetailsSplitterSizes"), m_queueDetailsSplitterSizes},
        {QStringLiteral("queueStatsExpanded"), m_queueStatsExpanded},
        {QStringLiteral("queuesOrder"), m_queuesOrder},
    };
    // Uses the same table as the load, so sections are written back under the keys they are read
    // from.
    for (const auto& [key, section] : m_storedSections)
        object.insert(key, section->toJSON());
    object.insert(QStringLiteral("automations"), toJSONArray(m_automations));
    object.insert(QStringLiteral("departments"), toJSONArray(m_departments));
    // The names are encoded one by one because readLists unescapes them one by one; a name stored
    // raw could come back altered.
    QJsonArray folders;
    for (const QString& folder : m_collapsedFolders)
        folders.append(encoded(folder));
    object.insert(QStringLiteral("collapsedFolders"), folders);
    object.insert(QStringLiteral("shortcuts"), toJSONArray(m_shortcuts));
    return object;
}

// Gives null for an unknown id. The list shares ownership of the item and the caller gets none, so
// the pointer may dangle once a load replaces the table; look the shortcut up again instead of
// keeping it.
shortcut* user::findShortcut(const QString& shortcutId) const
{
    return m_shortcuts.getById(shortcutId).objectCast<shortcut>().data();
}

// The first row whose sequence equals the text wins, and the result tells whether one was found.
// The comparison is exact: "Ctrl+F" finds the default search shortcut, but "R" does not find the
// row holding "R,T". Rows hidden in fullscreen take part too, since this walks the list and not
// the filtered view.
bool user::processTextInputSequence(const QString& sequence) const
{
    for (int row = 0; row < m_shortcuts.count(); ++row) {
        // The shared pointer copy keeps the item alive while its signal is handled, even if a
        // handler replaces the table.
        const QSharedPointer<shortcut> item = shortcutAt(row);
        if (item && item->sequence() == sequence) {
            Q_EMIT item->triggeredByTextInput();
            // Leaving at once means that a single item is triggered and that the list, which a
            // handler may have changed, is not walked further.
            return true;
        }
    }
    return false;
}

// An unknown department counts as expanded.
bool user::isDepartmentCollapsed(const QString& departmentId) const
{
    const QSharedPointer<department> item = departmentById(departmentId);
    return item && item->collapsed();
}

// Compares like processTextInputSequence but triggers nothing. The row that owns the sequence is
// counted as well, so asking about a shortcut's own current sequence gives true.
bool user::isShortcutSequenceInUse(const QString& sequence) const
{
    for (int row = 0; row < m_shortcuts.count(); ++row) {
        const QSharedPointer<shortcut> item = shortcutAt(row);
        if (item && item->sequence() == sequence)
            return true;
    }
    return false;
}

// Collapse state lives in two places, a list of names for folders and a flag on the item for
// departments, so both have to be reset.
void user::expandAllDepartmentsAndFolders()
{
    // Views bind to the folder list, so they must hear that it was emptied.
    if (!m_collapsedFolders.isEmpty()) {
        m_collapsedFolders.clear();
        Q_EMIT collapsedFoldersChanged();
    }
    for (int row = 0; row < m_departments.count(); ++row) {
        if (const QSharedPointer<department> item = departmentAt(row))
            item->setCollapsed(false);
    }
}

// Flips the visible flag, which is separate from the collapsed one; an unknown id changes nothing.
void user::toggleDepartmentVisible(const QString& departmentId)
{
    if (const QSharedPointer<department> item = departmentById(departmentId))
        item->setVisible(!item->visible());
}

// Builds a fresh default table, but reuses the existing item wherever an id matches, so that
// pointers and bindings to it stay valid. The list itself is rebuilt only if its rows differ from
// that table: a stored table of 22 rows against the 23 defaults is replaced, and rows with ids
// unknown to the defaults disappear.
void user::resetShortcutsToDefaults()
{
    QList<QSharedPointer<zuv::listItem>> table = defaultShortcutTable();
    for (QSharedPointer<zuv::listItem>& item : table) {
        // The cast cannot fail, because defaultShortcutTable creates shortcut objects only; fresh
        // is therefore used without a null check.
        const auto fresh = item.objectCast<shortcut>();
        if (const QSharedPointer<shortcut> kept = m_shortcuts.getById(fresh->id()).objectCast<shortcut>()) {
            // Carries the default values over through JSON, so the object keeps its identity while
            // its contents change.
            kept->parseFromJSON(fresh->toJSON());
            // item refers into table, so this puts the reused object in place of the fresh one, at
            // the position the defaults give it.
            item = kept;
        }
    }
    // Usually every row is the one it was, and views need not start over.
    bool sameRows = m_shortcuts.count() == table.size();
    // Compares pointers, not contents, since reused items were already overwritten above. With
    // different counts the loop does not start, which also keeps getAt within the list.
    for (int row = 0; sameRows && row < table.size(); ++row)
        sameRows = m_shortcuts.getAt(row) == table.at(row);
    if (sameRows)
        return;
    // Reused items survive the clearing because table still holds shared pointers to them.
    m_shortcuts.clear();
    m_shortcuts.insert(0, table);
}

// Creates new objects on each call. Category and description are translated here, so they come out
// in the language installed at the time of the call.
QList<QSharedPointer<zuv::listItem>> user::defaultShortcutTable()
{
    QList<QSharedPointer<zuv::listItem>> table;
    for (const defaultShortcut& row : defaultShortcuts) {
        table.append(QSharedPointer<shortcut>::create(QString::fromLatin1(row.id), tr(row.category),
                                                      QString::fromLatin1(row.sequence),
                                                      QString::fromLatin1(row.displayText), row.editable,
                                                      row.visibleInFullscreen, tr(row.description)));
    }
    return table;
}

// Built on first request and then kept, so callers share one view that this user owns.
zuv::listProxy* user::visibleShortcuts()
{
    if (!m_visibleShortcuts) {
        m_visibleShortcuts = std::make_unique<zuv::listProxy>();
        // Switching fullscreen mode changes no row of the source model, so the proxy would not
        // filter again by itself.
        connect(this, &user::fullscreenModeChanged, m_visibleShortcuts.get(), &QSortFilterProxyModel::invalidate);
        m_visibleShortcuts->setSourceModel(&m_shortcuts);
        // The row is one of the source list, as shortcutAt expects. Outside fullscreen all
        // shortcuts pass; in fullscreen the default table loses its four tab shortcuts and shows
        // 19 of 23 rows.
        m_visibleShortcuts->setFilterFunction([this](int row) {
            const QSharedPointer<shortcut> item = shortcutAt(row);
            return item && (item->visibleInFullscreen() || !m_fullscreenMode);
        });
    }
    return m_visibleShortcuts.get();
}

// Sorted by name and unfiltered, so departments with an empty id are included;
// sortedAndFilteredDepartments leaves those out.
zuv::listProxy* user::sortedDepartments()
{
    if (!m_sortedDepartments)
        m_sortedDepartments = departmentView();
    return m_sortedDepartments.get();
}

// Needs a proxy of its own: setting the filter on the view of sortedDepartments would hide rows
// from its users as well.
zuv::listProxy* user::sortedAndFilteredDepartments()
{
    if (!m_sortedAndFilteredDepartments) {
        m_sortedAndFilteredDepartments = departmentView();
        m_sortedAndFilteredDepartments->setFilterFunction([this](int row) {
            const QSharedPointer<department> item = departmentAt(row);
            return item && !item->id().isEmpty();
        });
    }
    return m_sortedAndFilteredDepartments.get();
}

// Shared groundwork of both department views; each call makes a separate proxy over the same list,
// and the caller takes ownership.
std::unique_ptr<zuv::listProxy> user::departmentView()
{
    auto view = std::make_unique<zuv::listProxy>();
    view->setSourceModel(&m_departments);
    // The indexes are used as rows of m_departments. If either item is missing, the answer is
    // false in both directions, so the pair ranks as equal and the ordering stays consistent.
    view->setSortFunction([this](const QModelIndex& left, const QModelIndex& right) {
        const QSharedPointer<department> a = departmentAt(left.row());
        const QSharedPointer<department> b = departmentAt(right.row());
        return a && b && a->name() < b->name();
    });
    return view;
}

// The cast yields null for an item of another type, which is why callers test the result before
// using it.
QSharedPointer<shortcut> user::shortcutAt(int row) const
{
    return m_shortcuts.getAt(row).objectCast<shortcut>();
}

QSharedPointer<department> user::departmentAt(int row) const
{
    return m_departments.getAt(row).objectCast<department>();
}

// Null when no department has this id; callers treat that as nothing to do or as not collapsed.
QSharedPointer<department> user::departmentById(const QString& departmentId) const
{
    return m_departments.getById(departmentId).objectCast<department>();
}

// Only four whole numbers make a rectangle; anything else keeps the one
// there is rather than placing the window from half a geometry.
void user::readWindowGeometry(const QJsonObject& object)
{
    // A missing key gives an empty array, whose size of 0 fails the check below, so files without
    // a geometry need no case of their own.
    const QJsonArray values = object.value(u"windowGeometry").toArray();
    if (values.size() != 4)
        return;
    // Collected locally first, so that a bad fourth value cannot leave the member with three new
    // coordinates and an old one.
    int coordinates[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> coordinate = wholeNumber(values.at(i));
        if (!coordinate)
            return;
        coordinates[i] = *coordinate;
    }
    m_windowGeometry = QRectF(coordinates[0], coordinates[1], coordinates[2], coordinates[3]);
}

// Coordinates are read back as whole numbers only, so they are written so.
QJsonArray user::windowGeometryJSON() const
{
    // std::round takes halves away from zero, so 100.5 is written as 101 and -100.5 as -101.
    return {std::round(m_windowGeometry.x()), std::round(m_windowGeometry.y()), std::round(m_windowGeometry.width()),
            std::round(m_windowGeometry.height())};
}

// Lists read from a file are appended to, except the shortcut table: a
// stored table replaces the defaults, an empty one keeps them.
void user::readLists(const QJsonObject& object)
{
    appendParsed<autom>(m_automations, object.value(u"automations"));
    for (const QJsonValue& folder : object.value(u"collapsedFolders").toArray()) {
        // Without this check a number or null in the array would be added as an empty folder name.
        if (folder.isString())
            m_collapsedFolders.append(QString::fromUtf8(zuv::utility::unescape(folder.toString())));
    }
    appendParsed<department>(m_departments, object.value(u"departments"));
    // Parsed before anything is cleared, because the decision depends on the result: a missing
    // key, an empty array or one without objects gives no items, and the present table stays.
    const QList<QSharedPointer<zuv::listItem>> storedShortcuts = parsedItems<shortcut>(object.value(u"shortcuts"));
    if (!storedShortcuts.isEmpty()) {
        // The stored rows are not merged with the defaults. A default shortcut absent from the
        // file is therefore absent afterwards, until resetShortcutsToDefaults brings it back.
        m_shortcuts.clear();
        m_shortcuts.insert(0, storedShortcuts);
    }
}

} // namespace zuvPref
