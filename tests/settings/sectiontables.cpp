/*
 * Describes each settings section as data: its name, a maker for its item, and one row per
 * property with the stored path, the kind, the default and a second value that differs from it.
 * Small helpers make the rows, and build() joins them into sections, sharing the lists that
 * several integrations have in common. Two layouts occur: flat ones, where the path is the
 * property's own name, and platform ones, where it names a place in a nested record. Users of the
 * table go through all(), which builds it once.
 */
#include "sectiontables.h"

#include "settings/aisettings.h"
#include "settings/autom.h"
#include "settings/dynamics365integration.h"
#include "settings/freshdeskintegration.h"
#include "settings/hubspotintegration.h"
#include "settings/limeintegration.h"
#include "settings/notifications.h"
#include "settings/pipedriveintegration.h"
#include "settings/salesforceintegration.h"
#include "settings/supportpalintegration.h"
#include "settings/zendeskintegration.h"

namespace sectionTables {

namespace {

// Returns a function and not an item, so each call yields a new item holding nothing from an
// earlier use. T has to derive from settingsItem for the pointer to convert.
template <typename T>
std::function<QSharedPointer<zuvPref::settingsItem>()> maker()
{
    return [] { return QSharedPointer<T>::create(); };
}

// The second value is the opposite of the default: flag("enabled", true) carries false. An empty
// path means the property is stored under its own name.
keyRow flag(const QString& property, bool byDefault, const QString& path = {})
{
    return {property, path.isEmpty() ? property : path, kind::flag, byDefault, !byDefault};
}

// The caller picks the second value and has to keep it different from the default, or the row
// could not tell a value that was read from one that was not.
keyRow number(const QString& property, int byDefault, int other)
{
    return {property, property, kind::number, byDefault, other};
}

// An automation's unreadable action type runs nothing instead of the default action.
keyRow unreadableAs(keyRow row, const QVariant& value)
{
    // The row came in by value, so this changes only the copy that is returned.
    row.unreadableValue = value;
    return row;
}

keyRow text(const QString& property, const QString& byDefault = QString(""), const QString& path = {})
{
    return {property, path.isEmpty() ? property : path, kind::text, byDefault, trickyText()};
}

// The default is an empty list, so a section without stored texts is expected to have none.
keyRow texts(const QString& property)
{
    return {property, property, kind::texts, QStringList(), trickyTexts()};
}

// The six trigger switches and the device list of the settings files.
QList<keyRow> fileTriggers(bool allPhoneDevices)
{
    // Only the default of triggerOnAllPhoneDevices varies: false for autom and the oauth sections,
    // true for the helpdesk ones and Zendesk.
    return {flag("triggerOnIncomingCall", false),       flag("triggerOnOutgoingCall", false),
            flag("triggerOnIncomingCallAnswer", false), flag("triggerOnOutgoingCallAnswer", false),
            flag("triggerOnHangupCall", false),         flag("triggerOnAllPhoneDevices", allPhoneDevices),
            texts("phoneDevicesIds")};
}

// Unlike fileTriggers(), this covers the enabled switch too, stored as "active", and has no device
// list.
QList<keyRow> platformTriggers()
{
    return {flag("enabled", false, "active"),
            flag("triggerOnIncomingCall", false, "triggers/incoming_call"),
            flag("triggerOnOutgoingCall", false, "triggers/outgoing_call"),
            flag("triggerOnIncomingCallAnswer", false, "triggers/incoming_call_answered"),
            flag("triggerOnOutgoingCallAnswer", false, "triggers/outgoing_call_answered"),
            flag("triggerOnHangupCall", false, "triggers/call_hangup"),
            flag("triggerOnAllPhoneDevices", true, "settings/trigger_on_all_accounts")};
}

QList<keyRow> notificationRows()
{
    QList<keyRow> rows;
    // All of these are on by default, so each row's second value is false.
    for (const char* name : {"newVoicemail", "newSharedVoicemail", "newRecording", "newCallInQueue", "incomingCall",
                             "missedCall", "newChatMessage", "newWebchatMessage", "newWebchatQueueSession",
                             "callersWaiting", "playSoundOnNewChatMessage", "audioDevicesChanges"})
        rows.append(flag(name, true));
    return rows;
}

QList<section> build()
{
    // The type is spelled out because a bare braced list cannot be an operand of +.
    const QList<keyRow> oauth = QList<keyRow>{flag("enabled", false), text("refreshToken")} + fileTriggers(false);
    const QList<keyRow> helpdesk = QList<keyRow>{flag("enabled", false), text("domain"), text("token"),
                                                 text("countryCode")}
                                   + fileTriggers(true);
    // The id of autom is written by hand because text() takes a QString default and cannot express
    // an unset QVariant. Zendesk does not reuse helpdesk: it is enabled by default, has an email
    // and lacks countryCode. The second mcpPort, 70000, lies above 65535, the highest port number.
    // The two sections with platformTriggers() end in true, which the others leave out.
    return {
        {"autom", maker<zuvPref::autom>(),
         QList<keyRow>{{"id", "id", kind::text, QVariant(), trickyText()}} + fileTriggers(false)
             + QList<keyRow>{text("clipboardContentTemplate", "$(REMOTE_NUMBER)"), text("name"),
                             unreadableAs(number("actionType", 0, 2), -1), text("actionTarget"), text("actionTargetArgs")}},
        {"notifications", maker<zuvPref::notifications>(), notificationRows()},
        {"aiSettings", maker<zuvPref::aiSettings>(),
         {number("llmProvider", 0, 2), text("model"), flag("mcpEnabled", false), number("mcpPort", 8765, 70000),
          flag("mcpAllowExternalConnections", false), texts("mcpEnabledTools"),
          number("maxToolContinuations", 10, 3), number("maxHistoryMessages", 100, 0)}},
        {"hubspotIntegration", maker<zuvPref::hubspotIntegration>(), oauth},
        {"salesforceIntegration", maker<zuvPref::salesforceIntegration>(), oauth},
        {"pipedriveIntegration", maker<zuvPref::pipedriveIntegration>(), oauth + QList<keyRow>{text("apiDomain")}},
        {"supportpalIntegration", maker<zuvPref::supportpalIntegration>(), helpdesk},
        {"freshdeskIntegration", maker<zuvPref::freshdeskIntegration>(), helpdesk},
        {"zendeskIntegration", maker<zuvPref::zendeskIntegration>(),
         QList<keyRow>{flag("enabled", true), text("email"), text("domain"), text("token")} + fileTriggers(true)},
        {"dynamics365Integration", maker<zuvPref::dynamics365Integration>(),
         platformTriggers()
             + QList<keyRow>{text("clientId", "", "settings/client_id"), text("tenantId", "", "settings/tenant_id"),
                             text("clientSecret", "", "settings/client_secret"), text("url", "", "settings/url"),
                             text("api", "", "settings/api")},
         true},
        {"limeIntegration", maker<zuvPref::limeIntegration>(),
         platformTriggers()
             + QList<keyRow>{text("domain", "", "settings/domain"), text("token", "", "settings/token")},
         true},
    };
}

} // namespace

// Built on the first call and kept until the program ends, so the reference and those to its rows
// stay valid, and nothing is built during static initialisation.
const QList<section>& all()
{
    static const QList<section> sections = build();
    return sections;
}

} // namespace sectionTables
