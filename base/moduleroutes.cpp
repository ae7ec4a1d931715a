/*
 * Maps module names to the QML documents that show them, and picks what comes up after a module
 * closes, for the normal and the fullscreen layout. The answers come from constant tables searched
 * by name; the functions here change no state, so they can be called in any order. A lookup tries
 * the layout's own table before the normal one, and the list of known names is filtered through
 * that same lookup. The variant-returning methods wrap the typed ones, turning a bool into the
 * layout and a struct into a map. Names refer from one table to another as plain text, so a
 * renamed module must be changed in each of them.
 */
#include "base/moduleroutes.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace zuv {

namespace {

struct routeRow
{
    // The lookup key, unique within its table. Several names may share a document and differ only
    // in the sub-page, as "voicemails" and "recordings" do.
    const char* name;
    // nullptr: the layout keeps this view on screen and opens nothing.
    const char* document;
    // Source text only: QT_TRANSLATE_NOOP marks it for the translation tools, and route()
    // translates it when asked.
    const char* title;
    // The page to show inside the document; empty when the row names none.
    const char* subPage;
};

// These rows serve the fullscreen layout too, unless fullscreenRoutes has a row of the same name.
// A general name opens a default page: "history" gives the same document and sub-page as
// "callHistory".
constexpr routeRow normalRoutes[] = {
    {"queueDetails", "Modules/QueueDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Queue details"), ""},
    {"callDetails", "Modules/CallDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Call details"), ""},
    {"voicemailsAndRecordings", "Modules/VoicemailsAndRecordings.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Voicemails and Recordings"), "voicemails"},
    {"voicemails", "Modules/VoicemailsAndRecordings.qml", QT_TRANSLATE_NOOP("ModuleTable", "Voicemails and Recordings"),
     "voicemails"},
    {"recordings", "Modules/VoicemailsAndRecordings.qml", QT_TRANSLATE_NOOP("ModuleTable", "Voicemails and Recordings"),
     "recordings"},
    {"history", "Modules/History.qml", QT_TRANSLATE_NOOP("ModuleTable", "History"), "callHistory"},
    {"callHistory", "Modules/History.qml", QT_TRANSLATE_NOOP("ModuleTable", "History"), "callHistory"},
    {"webchatHistory", "Modules/History.qml", QT_TRANSLATE_NOOP("ModuleTable", "History"), "webchatHistory"},
    {"chatDetails", "Modules/ChatDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Chat"), ""},
    {"scheduler", "Modules/Scheduler.qml", QT_TRANSLATE_NOOP("ModuleTable", "Scheduler"), ""},
    {"automationsAndIntegrations", "Modules/AutomationsAndIntegrations.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Integrations / Automations"), "integrations"},
    {"integrations", "Modules/AutomationsAndIntegrations.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Integrations / Automations"), "integrations"},
    {"automations", "Modules/AutomationsAndIntegrations.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Integrations / Automations"), "automations"},
    {"preferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"), "generalPreferences"},
    {"generalPreferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"),
     "generalPreferences"},
    {"notificationsPreferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"),
     "notificationsPreferences"},
    {"audioPreferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"),
     "audioPreferences"},
    {"keyboardPreferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"),
     "keyboardPreferences"},
    {"systemPreferences", "Modules/Preferences.qml", QT_TRANSLATE_NOOP("ModuleTable", "Preferences"),
     "systemPreferences"},
    {"scheduleDetails", "Modules/ScheduleDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Schedule details"), ""},
    {"sms", "Modules/Sms.qml", QT_TRANSLATE_NOOP("ModuleTable", "SMS"), ""},
    {"automationDetails", "Modules/AutomationDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Automation details"), ""},
    {"userDetails", "Modules/UserDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "User details"), ""},
    {"company", "Modules/Company.qml", QT_TRANSLATE_NOOP("ModuleTable", "Company"), ""},
    {"callFlowControlDetails", "Modules/CallFlowControlDetails.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Call flow control details"), ""},
    {"contactCreator", "Modules/ContactCreator.qml", QT_TRANSLATE_NOOP("ModuleTable", "New contact"), ""},
    {"integrationDetails", "Modules/IntegrationDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Integration details"),
     ""},
    {"allCallers", "Modules/AllCallers.qml", QT_TRANSLATE_NOOP("ModuleTable", "All callers"), ""},
    {"webchatHistoryDetails", "Modules/WebchatHistoryDetails.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Web chat details"), ""},
    {"soundFiles", "Modules/SoundFiles.qml", QT_TRANSLATE_NOOP("ModuleTable", "Sound files"), ""},
    {"callFlowControl", "Modules/CallFlowControl.qml", QT_TRANSLATE_NOOP("ModuleTable", "Call flow control"), ""},
    {"openingHours", "Modules/OpeningHours.qml", QT_TRANSLATE_NOOP("ModuleTable", "Opening hours"), ""},
    {"soundFilesCreator", "Modules/SoundFilesCreator.qml", QT_TRANSLATE_NOOP("ModuleTable", "New sound file"), ""},
    {"transcriptionSummary", "Modules/TranscriptionSummary.qml",
     QT_TRANSLATE_NOOP("ModuleTable", "Transcription summary"), ""},
    {"exceptionDetails", "Modules/ExceptionDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "Exception details"), ""},
};

// Where the operator layout differs: views it keeps on screen, and documents of its own.
constexpr routeRow fullscreenRoutes[] = {
    {"queueDetails", nullptr, "", ""},
    {"callDetails", nullptr, "", ""},
    {"allCallers", nullptr, "", ""},
    {"scheduler", "FullscreenModules/Scheduler.qml", QT_TRANSLATE_NOOP("ModuleTable", "Scheduler"), ""},
    {"userDetails", "FullscreenModules/UserDetails.qml", QT_TRANSLATE_NOOP("ModuleTable", "User details"), ""},
    {"chatDetails", "FullscreenModules/Chats.qml", QT_TRANSLATE_NOOP("ModuleTable", "Chats"), ""},
    {"chats", "FullscreenModules/Chats.qml", QT_TRANSLATE_NOOP("ModuleTable", "Chats"), ""},
};

// The operator layout's views of these names start without the navigation's data.
constexpr const char* fullscreenWithoutStartData[] = {
    "callFlowControl", "soundFiles", "transcriptionSummary", "openingHours", "callFlowControlDetails",
    "userDetails", "webchatHistoryDetails", "company", "chatDetails", "chats",
};

struct menuRow
{
    // The name of the pressed menu button, which need not equal the module's: "voicemails" opens
    // "voicemailsAndRecordings".
    const char* buttonId;
    // Must be a name that find() knows, or the button leads to no document.
    const char* module;
};

// The "chats" button has no row because only the fullscreen layout answers it; menuEntryModule()
// handles it before searching here.
constexpr menuRow menuModules[] = {
    {"voicemails", "voicemailsAndRecordings"},
    {"history", "history"},
    {"scheduler", "scheduler"},
    {"sms", "sms"},
    {"preferences", "preferences"},
    {"company", "company"},
    {"automationsAndIntegrations", "automationsAndIntegrations"},
};

// Closing routes that name a fixed module; an empty module stays where it is.
// Only the normal dashboard hands the start data on.
struct closeRow
{
    // Name of the module being closed, the key of the row.
    const char* closing;
    // Module to open next in the normal layout, given as a route name.
    const char* normal;
    bool normalWithStartData;
    // Module to open next in the fullscreen layout; it may differ from the normal one, as for
    // "scheduleDetails", which leads to "userDetails" here and to "scheduler" there.
    const char* fullscreen;
};

// Only closings whose next module depends on nothing but the layout belong here. Those that look
// at the parent or at the module shown before are decided in afterClosing() ahead of this table,
// so a row for one of them would never be reached.
constexpr closeRow fixedCloseRoutes[] = {
    {"transcriptionSummary", "history", false, "history"},
    {"scheduleDetails", "scheduler", true, "userDetails"},
    {"exceptionDetails", "scheduler", true, "scheduler"},
    // By the sub-page's own name, so the page that was left comes back:
    // "automationsAndIntegrations" would open the integrations page.
    {"automationDetails", "automations", false, "automations"},
    {"integrationDetails", "integrations", false, "integrations"},
    {"userDetails", "queueDetails", false, ""},
    {"webchatHistoryDetails", "webchatHistory", false, ""},
    {"callFlowControl", "company", false, "company"},
    {"soundFiles", "company", false, "company"},
    {"openingHours", "company", false, "company"},
};

// The row whose key column holds the text; nullptr when none does.
template <typename Row, std::size_t size>
const Row* rowWhere(const Row (&rows)[size], const char* Row::*key, const QString& text)
{
    // The comparison is case-sensitive and the first match wins, so a second row with the same key
    // would be dead. The pointer returned leads into a constant table and stays valid.
    const auto found = std::find_if(std::begin(rows), std::end(rows),
                                    [&](const Row& row) { return text == QLatin1String(row.*key); });
    return found == std::end(rows) ? nullptr : found;
}

bool startsWithoutData(const QString& name)
{
    // Goes by the name asked for, not by the document: "chatDetails" and "chats" open the same one
    // and are therefore both listed.
    return std::any_of(std::begin(fullscreenWithoutStartData), std::end(fullscreenWithoutStartData),
                       [&name](const char* listed) { return name == QLatin1String(listed); });
}

moduleRoutes::closeRoute navigation(const QString& module, bool withStartData = false)
{
    // An empty module turns into "stay", which lets callers pass an empty table cell or an empty
    // earlier module straight in without a check of their own.
    return {module.isEmpty() ? moduleRoutes::closeRoute::action::stay : moduleRoutes::closeRoute::action::navigate,
            module, withStartData};
}

} // namespace

QString moduleRoutes::target::objectName() const
{
    // Takes the file name and cuts the four characters of ".qml": "Modules/QueueDetails.qml"
    // becomes "QueueDetails", then "queueDetails" below. Documents in the tables must keep that
    // ending. Names sharing a document share the result, so "recordings" gives
    // "voicemailsAndRecordings".
    QString name = document.section('/', -1).chopped(4);
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name;
}

std::optional<moduleRoutes::target> moduleRoutes::find(const QString& name, layout where)
{
    // The layout's own table goes first so that its rows override the normal ones: fullscreen
    // "scheduler" gets the document in FullscreenModules, while "history" has no row there and
    // falls through to the normal table.
    const routeRow* row = where == layout::fullscreen ? rowWhere(fullscreenRoutes, &routeRow::name, name) : nullptr;
    if (!row)
        row = rowWhere(normalRoutes, &routeRow::name, name);
    // A row without a document ends the search with no target. Fullscreen "callDetails" stops here
    // although the normal table has a document for it, because the fallback above runs only when
    // no row was found.
    if (!row || !row->document)
        return std::nullopt;
    // Start data is withheld only in the fullscreen layout, and only for the listed names; the
    // normal layout passes it for every name.
    return target{QString::fromLatin1(row->document), row->title, QString::fromLatin1(row->subPage),
                 where == layout::normal || !startsWithoutData(name)};
}

QStringList moduleRoutes::names(layout where)
{
    QStringList known;
    for (const routeRow& row : normalRoutes)
        known << QString::fromLatin1(row.name);
    if (where == layout::fullscreen) {
        // Names such as "scheduler" stand in both tables, so the joined list needs its duplicates
        // removed; the first occurrence stays, which keeps the normal table's order.
        for (const routeRow& row : fullscreenRoutes)
            known << QString::fromLatin1(row.name);
        known.removeDuplicates();
    }
    // Drops the names that open nothing in this layout. For fullscreen these are "queueDetails",
    // "callDetails" and "allCallers", whose rows have no document.
    known.removeIf([where](const QString& name) { return !find(name, where); });
    return known;
}

QString moduleRoutes::menuEntryModule(const QString& buttonId, layout where)
{
    // Button and module share the name here. In the normal layout "chats" falls through to the
    // table, finds no row and gives an empty string, like an unknown button.
    if (where == layout::fullscreen && buttonId == QLatin1String("chats"))
        return buttonId;
    const menuRow* row = rowWhere(menuModules, &menuRow::buttonId, buttonId);
    return row ? QString::fromLatin1(row->module) : QString();
}

moduleRoutes::closeRoute moduleRoutes::afterClosing(layout where, const QString& closing, const QString& parent,
                                                    const QString& shownBefore)
{
    // The closings that depend on the parent or on the module shown before come first; the rest
    // follow the fixed table at the end.
    const bool fullscreen = where == layout::fullscreen;
    if (closing == QLatin1String("soundFilesCreator")) {
        // Back to the module that opened the creator, with what it handed over.
        if (parent == QLatin1String("exceptionDetails") || (!fullscreen && parent == QLatin1String("soundFiles")))
            return navigation(parent, true);
        // Fullscreen always ends up at the sound files, without start data when they were the
        // parent. The normal layout stays where it is for a parent other than the two above.
        return navigation(fullscreen ? QStringLiteral("soundFiles") : QString());
    }
    if (closing == QLatin1String("contactCreator")) {
        // The operator layout has no module to go back to: the panel empties.
        if (fullscreen)
            return {closeRoute::action::unload, QString(), false};
        // With nothing shown before, the normal layout falls back to the queue details instead of
        // staying on the closed creator.
        return navigation(shownBefore.isEmpty() ? QStringLiteral("queueDetails") : shownBefore);
    }
    // Fullscreen has a fixed target. The normal layout returns to the module shown before, and
    // stays when that is empty.
    if (closing == QLatin1String("callFlowControlDetails"))
        return navigation(fullscreen ? QStringLiteral("callFlowControl") : shownBefore);
    const closeRow* row = rowWhere(fixedCloseRoutes, &closeRow::closing, closing);
    // A module without a closing rule gives a default closeRoute, not an error.
    if (!row)
        return {};
    // The row's start-data flag applies to the normal layout alone: closing "exceptionDetails"
    // leads to "scheduler" in both layouts, but with start data only in the normal one.
    if (fullscreen)
        return navigation(QString::fromLatin1(row->fullscreen));
    return navigation(QString::fromLatin1(row->normal), row->normalWithStartData);
}

QVariant moduleRoutes::route(const QString& name, bool fullscreen) const
{
    const std::optional<target> found = find(name, fullscreen ? layout::fullscreen : layout::normal);
    // An unknown name, or a view the layout keeps on screen, gives an invalid QVariant and not an
    // empty map, so callers can test the result itself.
    if (!found)
        return {};
    // The keys are what callers read, so they must change together with them. The context
    // "ModuleTable" must match the one in the tables' QT_TRANSLATE_NOOP marks, or the title stays
    // untranslated.
    return QVariantMap{
        {QStringLiteral("document"), found->document},
        {QStringLiteral("objectName"), found->objectName()},
        {QStringLiteral("title"), QCoreApplication::translate("ModuleTable", found->title)},
        {QStringLiteral("subPage"), found->subPage},
        {QStringLiteral("takesStartData"), found->takesStartData},
    };
}

QString moduleRoutes::menuModule(const QString& buttonId, bool fullscreen) const
{
    return menuEntryModule(buttonId, fullscreen ? layout::fullscreen : layout::normal);
}

QVariant moduleRoutes::afterClose(bool fullscreen, const QString& closing, const QString& parent,
                                  const QString& shownBefore) const
{
    const closeRoute next =
        afterClosing(fullscreen ? layout::fullscreen : layout::normal, closing, parent, shownBefore);
    // Staying and unloading both come with an empty module, so "unload" is what tells an emptied
    // panel from one left as it is.
    return QVariantMap{
        {QStringLiteral("module"), next.module},
        {QStringLiteral("withStartData"), next.withStartData},
        {QStringLiteral("unload"), next.what == closeRoute::action::unload},
    };
}

} // namespace zuv
