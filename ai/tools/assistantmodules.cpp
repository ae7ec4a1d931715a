/*
 * Holds the list of modules the assistant may open and narrows it to those the route table knows.
 * The names and the membership test are both built on that narrowed list, so they cannot disagree
 * with what the model is shown.
 */
#include "ai/tools/assistantmodules.h"

#include "base/moduleroutes.h"

namespace zuv {

namespace {

// The order here is the order of the results. Both fields point to string literals, so copies of
// an entry stay valid.
const assistantModules::entry offeredModules[] = {
    {"history", "Call history (CDR)."},
    {"callHistory", "Call history tab."},
    {"webchatHistory", "Web chat history tab."},
    {"voicemailsAndRecordings", "Voicemails and call recordings."},
    {"voicemails", "Voicemails tab."},
    {"recordings", "Call recordings tab."},
    {"scheduler", "Scheduler."},
    {"sms", "SMS conversations."},
    {"company", "Company directory."},
    {"automationsAndIntegrations", "Automations and integrations."},
    {"integrations", "Integrations tab."},
    {"automations", "Automations tab."},
    {"soundFiles", "Sound files."},
    {"callFlowControl", "Call flow control."},
    {"openingHours", "Opening hours."},
    {"allCallers", "All callers."},
    {"generalPreferences", "General settings."},
    {"notificationsPreferences", "Notification settings."},
    {"audioPreferences", "Audio device settings."},
    {"keyboardPreferences", "Keyboard shortcut settings."},
    {"systemPreferences", "System settings."},
};

} // namespace

QList<assistantModules::entry> assistantModules::all()
{
    QList<entry> routed;
    for (const entry& module : offeredModules) {
        // A name without a route in the normal layout is left out silently, so a new entry also
        // needs its route.
        if (moduleRoutes::find(QString::fromLatin1(module.name), moduleRoutes::layout::normal))
            routed.append(module);
    }
    return routed;
}

QStringList assistantModules::names()
{
    QStringList known;
    for (const entry& module : all())
        known.append(QString::fromLatin1(module.name));
    return known;
}

bool assistantModules::contains(const QString& name)
{
    // "sms" matches, "SMS" does not.
    return names().contains(name, Qt::CaseSensitive);
}

} // namespace zuv
