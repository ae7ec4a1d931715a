#pragma once

// Every key of a preference record as the settings files hold it, for tests
// that write records and read them back (the record itself, the settings
// store). Tests that use it point the system-scope registry at an empty
// folder, so that the audio section's "headset" fallback sets nothing.

#include "base/utility.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace userKeys {

enum class kind
{
    text,        // string, written percent-encoded
    keySequence, // string: the portable text of a key sequence, percent-encoded
    toneFile,    // string naming an existing file, percent-encoded
    boolean,
    whole,
    fraction,
    rectangle,   // array of four whole numbers
    textList,    // array of strings, each percent-encoded
    jsonArray,   // array kept as it is
    section,     // object of a nested section
    objectList,  // array of objects of list elements
};

struct key
{
    // Where the key lies: "" the record, "audio" its audio section,
    // "departments[]" / "shortcuts[]" the first element of that array.
    QString place;
    // The JSON key; also the property name where the class has one.
    QString name;
    kind type;
    // What a fresh record writes (for an element: an element read from an
    // object without the key); undefined where a section of its own decides.
    QJsonValue fresh;
    // A value that a file may hold, other than the default; it is written
    // back as it is (objects and arrays of objects: at least its members).
    QJsonValue sample;
    // The property after reading sample; invalid where there is none.
    QVariant sampleValue = {};
};

inline QString encoded(const QString& text)
{
    return QString::fromLatin1(zuv::utility::escape(text));
}

// A text with a percent escape, a blank, a plus sign and a non-ASCII letter:
// it survives only when written in the form it is read.
inline const QString trickyText = QStringLiteral("Ann%41 +Öberg/1");

inline key textKey(const QString& place, const QString& name, const QString& fresh,
                   const QString& value = trickyText)
{
    return {place, name, kind::text, encoded(fresh), encoded(value), value};
}

inline key boolKey(const QString& place, const QString& name, bool fresh)
{
    return {place, name, kind::boolean, fresh, !fresh, !fresh};
}

inline key wholeKey(const QString& place, const QString& name, int fresh, int value)
{
    return {place, name, kind::whole, fresh, value, value};
}

inline key fractionKey(const QString& name, double fresh, double value)
{
    return {QStringLiteral("audio"), name, kind::fraction, fresh, value, value};
}

inline key sectionKey(const QString& name, const QJsonObject& sample)
{
    return {QString(), name, kind::section, QJsonValue::Undefined, sample};
}

// One row of the default shortcut table; sequence as written (portable text).
struct shortcutRow
{
    const char* id;
    const char* category;
    const char* sequence;
    const char* displayText;
    bool editable;
    bool visibleInFullscreen;
    const char* description;
};

inline const QList<shortcutRow>& defaultShortcuts()
{
    // A key sequence holds at most four chords, so "Alt+1" to "Alt+9" keeps four.
    static const QList<shortcutRow> rows = {
        {"searchFieldActivate", "Navigation", "Ctrl+F", "Ctrl + F", true, true, "Activate Search Field"},
        {"switchToContactsTab", "Navigation", "Ctrl+1", "Ctrl + 1", false, false, "Contacts Tab"},
        {"switchToChatsTab", "Navigation", "Ctrl+2", "Ctrl + 2", false, false, "Chats Tab"},
        {"switchToQueuesTab", "Navigation", "Ctrl+3", "Ctrl + 3", false, false, "Queues Tab"},
        {"switchToCallsTab", "Navigation", "Ctrl+4", "Ctrl + 4", false, false, "Calls Tab"},
        {"switchSelectedResult", "Navigation", "Tab", "Tab", false, true, "Switch selected Result"},
        {"switchSelectedResultBack", "Navigation", "Shift+Tab", "Shift + Tab", false, true, "Switch selected Result"},
        {"switchSideMenuView", "Navigation", "Alt+1, Alt+2, Alt+3, Alt+4", "Alt + 1-9", false, true,
         "Takes you to different views in the Side Menu"},
        {"callGlobalSelectedNumber", "Calling", "Ctrl+.", "Ctrl + .", true, true, "Call selected Number"},
        {"callSelectedContact", "Calling", "Enter", "Enter", true, true, "Call selected Contact"},
        {"callSelectedContactHomeNumber", "Calling", "Ctrl+H", "Ctrl + H", false, true, "Call selected contact Home"},
        {"callSelectedContactMobileNumber", "Calling", "Ctrl+M", "Ctrl + M", false, true,
         "Call selected contact Mobile"},
        {"callSelectedContactWorkNumber", "Calling", "Ctrl+W", "Ctrl + W", false, true, "Call selected contact Work"},
        {"answerIncomingCall", "Calling", "Alt+Return", "Alt + Return", true, true, "Answer incoming Call"},
        {"hangupCall", "Calling", "Alt+Backspace", "Alt + Backspace", true, true, "Hangup Call"},
        {"switchToContactInfo", "Calling", "Ctrl+I", "Ctrl + I", false, true, "Selected Contact Information"},
        {"toggleHoldCall", "Calling", "Alt+H", "Alt + H", true, true, "Hold/Unhold Active Call"},
        {"directTransfer", "Calling", "Alt+Right", "Alt + Right", true, true,
         "Direct Transfer to selected Contact/Queue"},
        {"attendedTransfer", "Calling", "Ctrl+Right", "Ctrl + Right", true, true,
         "Attended Transfer to selected Contact"},
        {"transferToSelectedContact", "Calling", "Ctrl+Alt+Right", "Ctrl + Alt + Right", false, true,
         "Set call on Wait to busy user"},
        {"transferOrRejoinAttendedTransfer", "Calling", "R, T", "R(ejoin)/T(ransfer)", false, true,
         "Rejoin or Transfer an Attended Transfer"},
        {"smsToSelectedContact", "Other", "Ctrl+S", "Ctrl + S", false, true, "Send SMS to Selected Contact"},
        {"chatToSelectedContact", "Other", "Ctrl+Enter", "Ctrl + Enter", false, true,
         "Open Chat with selected Contact"},
    };
    return rows;
}

inline QJsonObject shortcutJSON(const shortcutRow& row)
{
    return {
        {QStringLiteral("id"), encoded(QString::fromUtf8(row.id))},
        {QStringLiteral("category"), encoded(QString::fromUtf8(row.category))},
        {QStringLiteral("description"), encoded(QString::fromUtf8(row.description))},
        {QStringLiteral("displayText"), encoded(QString::fromUtf8(row.displayText))},
        {QStringLiteral("sequence"), encoded(QString::fromUtf8(row.sequence))},
        {QStringLiteral("visibleInFullscreen"), row.visibleInFullscreen},
        {QStringLiteral("editable"), row.editable},
    };
}

inline QJsonArray defaultShortcutsJSON()
{
    QJsonArray array;
    for (const shortcutRow& row : defaultShortcuts())
        array.append(shortcutJSON(row));
    return array;
}

// The 46 keys of a record, then those of the audio section and of the
// department and shortcut elements.
inline QList<key> all()
{
    const QString record;
    const QString audio = QStringLiteral("audio");
    const QString department = QStringLiteral("departments[]");
    const QString shortcut = QStringLiteral("shortcuts[]");
    const QString tones = zuv::utility::assetsDir() + QStringLiteral("/tones/");
    // Any file that exists will do as a chosen tone.
    const QString existingFile = QCoreApplication::applicationFilePath();
    const QJsonArray queuesOrder = {
        QJsonObject{{"id", "q1"}, {"isHidden", true}, {"sortMembersBy", 2}},
        QJsonObject{{"id", "q2"}, {"isHidden", false}, {"sortMembersBy", 0}},
    };
    const QStringList folders = {trickyText, QStringLiteral("Users")};
    const shortcutRow changedShortcut = {"hangupCall", "Calling", "Ctrl+Shift+K", "Ctrl + Shift + K", true, true,
                                         "Hangup Call"};
    return {
        textKey(record, "markToDialHotkey", "F3"),
        textKey(record, "login", ""),
        boolKey(record, "isSaml", true),
        textKey(record, "refreshToken", "", QStringLiteral("tok%41+/=")),
        textKey(record, "language", ""),
        textKey(record, "selectedPhoneDeviceId", ""),
        boolKey(record, "appMinimizeOnClose", false),
        boolKey(record, "appMinimizeToTray", false),
        boolKey(record, "appMinimizeOnCallHangup", false),
        boolKey(record, "appRaiseOnIncomingCall", false),
        boolKey(record, "appRaiseOnOutgoingCall", false),
        boolKey(record, "tutorialViewed", false),
        boolKey(record, "enableAnimations", true),
        boolKey(record, "fullscreenMode", false),
        boolKey(record, "fullscreenContactsSlimMode", true),
        boolKey(record, "contactsCompactMode", false),
        boolKey(record, "showContactsDepartments", true),
        boolKey(record, "hideProfilesWhenBusy", true),
        boolKey(record, "windowSlim", false),
        wholeKey(record, "fullscreenQueueCallersScope", 0, 2),
        textKey(record, "windowScreenId", ""),
        wholeKey(record, "windowVisibility", 2, 4),
        boolKey(record, "stayOnTop", false),
        boolKey(record, "showCallTravel", true),
        boolKey(record, "showUserInfoOnAnsweringMissedCall", false),
        boolKey(record, "alternativeContactsSorting", false),
        textKey(record, "showInteractionsTrigger", "never", QStringLiteral("inoutAnswered")),
        {record, "windowGeometry", kind::rectangle, QJsonArray{-1, -1, 944, 754}, QJsonArray{10, -20, 800, 600},
         QRectF(10, -20, 800, 600)},
        boolKey(record, "allCallersAsDefaultView", false),
        boolKey(record, "allCallersOnlyMemberQueues", false),
        wholeKey(record, "queueDetailsSplitterSizes", 396, 120),
        boolKey(record, "queueStatsExpanded", false),
        {record, "queuesOrder", kind::jsonArray, QJsonArray(), queuesOrder, queuesOrder},
        sectionKey("freshdeskIntegration", {{"enabled", true}, {"domain", encoded("help.example.test/%41")}}),
        sectionKey("supportpalIntegration", {{"countryCode", encoded("+46")}, {"triggerOnAllPhoneDevices", false}}),
        sectionKey("zendeskIntegration", {{"email", encoded("agent+1@example.test")}, {"enabled", false}}),
        sectionKey("salesforceIntegration", {{"triggerOnHangupCall", true}}),
        sectionKey("hubspotIntegration", {{"triggerOnIncomingCall", true}}),
        sectionKey("pipedriveIntegration", {{"phoneDevicesIds", QJsonArray{encoded(trickyText)}}}),
        sectionKey("audio", {{"microphoneLevel", 0.8}, {"useBusylight", true}}),
        sectionKey("notifications", {{"newVoicemail", false}, {"audioDevicesChanges", false}}),
        sectionKey("aiSettings", {{"mcpPort", 9000}, {"model", encoded(trickyText)}}),
        {record, "automations", kind::objectList, QJsonArray(),
         QJsonArray{QJsonObject{{"id", "7"}, {"name", encoded(trickyText)}, {"actionType", 1}}}},
        {record, "departments", kind::objectList, QJsonArray(),
         QJsonArray{QJsonObject{{"id", "d1"}, {"name", encoded("Sales & Support")}, {"visible", false},
                                {"collapsed", true}}}},
        {record, "collapsedFolders", kind::textList, QJsonArray(), QJsonArray{encoded(folders[0]), encoded(folders[1])},
         folders},
        {record, "shortcuts", kind::objectList, defaultShortcutsJSON(), QJsonArray{shortcutJSON(changedShortcut)}},

        textKey(audio, "inputDeviceName", ""),
        textKey(audio, "outputDeviceName", ""),
        wholeKey(audio, "ringDeviceId", -2, 3),
        textKey(audio, "qtRingDeviceId", ""),
        fractionKey("ringToneSoundLevel", 0.5, 0.25),
        fractionKey("microphoneLevel", 1.0, 0.8),
        fractionKey("speakerLevel", 1.0, 0.5),
        boolKey(audio, "playDisconnectTone", true),
        boolKey(audio, "playWaitingTone", true),
        boolKey(audio, "playRingTone", true),
        boolKey(audio, "useBusylight", false),
        boolKey(audio, "useJabraHeadset", false),
        boolKey(audio, "useYealinkHeadset", false),
        boolKey(audio, "useSennheiserHeadset", false),
        boolKey(audio, "usePolyHeadset", false),
        boolKey(audio, "useAutoDetectedHeadset", true),
        boolKey(audio, "playJabraRingTone", true),
        {audio, "ringToneFile", kind::toneFile, encoded(tones + "callIncomingTone.wav"), encoded(existingFile),
         existingFile},
        {audio, "waitingToneFile", kind::toneFile, encoded(tones + "callWaitingTone.wav"), encoded(existingFile),
         existingFile},

        textKey(department, "id", ""),
        textKey(department, "name", ""),
        boolKey(department, "visible", true),
        boolKey(department, "collapsed", false),

        textKey(shortcut, "id", "", QStringLiteral("hangupCall")),
        textKey(shortcut, "category", "", QStringLiteral("Calling")),
        textKey(shortcut, "description", ""),
        textKey(shortcut, "displayText", "", QStringLiteral("Ctrl + Shift + K")),
        {shortcut, "sequence", kind::keySequence, "", encoded("Ctrl+Shift+K"), QStringLiteral("Ctrl+Shift+K")},
        boolKey(shortcut, "editable", false),
        // Not a property of the shortcut.
        {shortcut, "visibleInFullscreen", kind::boolean, false, true},
    };
}

// Values of the wrong type (or unreadable) for a key of that kind, each with
// what is then written back; undefined means the fresh value.
inline QList<std::pair<QJsonValue, QJsonValue>> wrongValues(kind type)
{
    const QJsonValue fresh = QJsonValue::Undefined;
    const QJsonValue null = QJsonValue::Null;
    switch (type) {
    case kind::text:
        return {{QJsonArray{1}, fresh}, {QJsonObject(), fresh}, {true, fresh}, {null, fresh}, {12.7, "12"}};
    case kind::keySequence:
        return {{QJsonArray{1}, fresh}, {true, fresh}, {encoded("no such key"), ""}};
    case kind::toneFile:
        return {{QJsonArray{1}, fresh}, {12.7, fresh}, {"", fresh}, {encoded("/no/such/tone.wav"), fresh}};
    case kind::boolean:
        return {{QJsonObject(), fresh}, {QJsonArray(), fresh}, {null, fresh}, {"0", false}, {"", false},
                {"false", true}, {2, true}, {0, false}};
    case kind::whole:
        return {{"abc", fresh}, {2.5, fresh}, {QJsonObject(), fresh}, {true, fresh}, {null, fresh}, {1e12, fresh},
                {"12", 12}};
    case kind::fraction:
        return {{"abc", fresh}, {QJsonArray(), fresh}, {true, fresh}, {null, fresh}, {"0.75", 0.75}};
    case kind::rectangle:
        return {{QJsonArray{1, 2, 3}, fresh}, {"x", fresh}, {QJsonArray{1.5, 2, 3, 4}, fresh},
                {QJsonArray{1, "a", 3, 4}, fresh}, {QJsonArray{"1", "2", "3", "4"}, QJsonArray{1, 2, 3, 4}}};
    case kind::textList:
        return {{"x", fresh}, {QJsonObject(), fresh}, {QJsonArray{1, "a%41", null}, QJsonArray{"aA"}}};
    case kind::jsonArray:
        return {{"x", fresh}, {QJsonObject(), fresh}, {7, fresh}};
    case kind::section:
        return {{"x", fresh}, {QJsonArray(), fresh}, {5, fresh}};
    case kind::objectList:
        return {{"x", fresh}, {QJsonObject(), fresh}, {QJsonArray{1, "x", null}, fresh}};
    }
    return {};
}

// A record object that holds value at the key's place.
inline QJsonObject recordWith(const key& k, const QJsonValue& value)
{
    const QJsonObject inner{{k.name, value}};
    if (k.place.isEmpty())
        return inner;
    if (k.place.endsWith(QLatin1String("[]")))
        return {{k.place.chopped(2), QJsonArray{inner}}};
    return {{k.place, inner}};
}

// The value at the key's place in a record object.
inline QJsonValue valueIn(const QJsonObject& record, const key& k)
{
    if (k.place.isEmpty())
        return record.value(k.name);
    if (k.place.endsWith(QLatin1String("[]")))
        return record.value(k.place.chopped(2)).toArray().at(0).toObject().value(k.name);
    return record.value(k.place).toObject().value(k.name);
}

// Whether written holds sample: equal values, objects with at least the
// sample's members, arrays of the same length holding the sample's elements.
inline bool holds(const QJsonValue& written, const QJsonValue& sample)
{
    if (sample.isObject()) {
        const QJsonObject object = sample.toObject();
        for (auto member = object.begin(); member != object.end(); ++member) {
            if (!holds(written.toObject().value(member.key()), member.value()))
                return false;
        }
        return written.isObject();
    }
    if (sample.isArray() && written.isArray()) {
        const QJsonArray expected = sample.toArray();
        const QJsonArray actual = written.toArray();
        if (expected.size() != actual.size())
            return false;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (!holds(actual.at(i), expected.at(i)))
                return false;
        }
        return true;
    }
    return written == sample;
}

} // namespace userKeys
