// Every assistant tool against arguments as a careless or hostile model
// sends them: a corpus of valid calls and their mutations (keys dropped or
// added, values of every JSON type, huge and odd texts, deep nesting), from
// a fixed seed. Whatever arrives, each call is answered exactly once, with
// its own call id, and a failure is a text the model can read.
#include "ai/tools/assistanttools.h"
#include "ai/tools/chattools.h"
#include "calls/callsfeature.h"
#include "calls/phonedevice.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"
#include "messaging/chat.h"
#include "messaging/sms.h"
#include "tests/aitools/owndirectory.h"
#include "tests/aitools/toolcall.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

// The generator yields the same sequence for the same seed, so the case number in a failure
// message names the same tool and arguments on the next run. A change to the corpus, to the odd
// values or to the order of the draws gives other cases from there on.
constexpr quint32 seed = 67;
// Spread over the 30 tools of the corpus, this is about 133 calls for each tool.
constexpr int cases = 4000;

// Valid arguments of each tool, as the model is told to send them.
const QHash<QString, QJsonObject> corpus{
    {"render_stats", {{"items", QJsonArray{QJsonObject{{"label", "Calls"}, {"display", "142"}}}}}},
    {"render_bars", {{"items", QJsonArray{QJsonObject{{"label", "Sales"}, {"value", 3}, {"display", "3"}}}}}},
    {"suggest_followups", {{"items", QJsonArray{QJsonObject{{"label", "And Support?"}}}}}},
    {"sms_senders", {}},
    {"call", {{"number", "+46 70-123 45 67"}}},
    {"send_sms", {{"from", "Ostrand"}, {"to", QJsonArray{"0701234567", "0702"}}, {"body", "Hi"}}},
    {"call_control", {{"action", "transfer"}, {"number", "200"}}},
    {"queues_status", {}},
    {"queue_members", {{"queueName", "Support"}}},
    {"queue_membership", {{"queueName", "Support"}, {"action", "pause"}}},
    {"queues_history", {{"queueName", "Support"}, {"limit", 10}}},
    {"navigate_to", {{"moduleObjectName", "voicemails"}}},
    {"list_modules", {}},
    {"profiles_list", {}},
    {"set_profile", {{"profileId", "p1"}}},
    {"cancel_profile", {{"profileId", "p1"}}},
    {"contacts_search", {{"query", "ada"}}},
    {"calls_history", {{"limit", 5}, {"show", "missed"}}},
    {"voicemails_list", {}},
    {"transcriptions_list", {}},
    {"transcription_get", {{"transcriptionId", "t-1"}, {"summaryOnly", true}}},
    {"create_schedule", {{"profileId", "100004"}, {"from", "2026-09-12T13:00"}, {"to", "2026-09-12T14:00"}, {"repeat", "weekly"}}},
    {"fetch_schedules", {{"from", "2026-09-14T00:00"}, {"to", "2026-09-21T00:00"}}},
    {"remove_schedule", {{"scheduleId", "300001"}, {"calendarId", "200003"}, {"name", "Lunch"}, {"repeat", "weekly"}}},
    {"current_time", {}},
    {"chat_selectedChat", {}},
    {"chat_fetchMessages", {{"chatId", "r1"}}},
    {"chat_answerHints", {{"messages", QJsonArray{QJsonObject{{"text", "Hi"}, {"userName", "Bo"}, {"isOwnUser", false}}}}}},
    {"chat_translation", {{"targetLanguage", "sv"}, {"sourceText", "Hello"}, {"sourceLanguage", "en"}}},
    {"detect_language", {{"text", "Hej"}}},
};

// Draws one entry of the list and, in one of four draws, buries it under 0 to 99 levels of arrays
// and objects.
QJsonValue oddValue(QRandomGenerator& random)
{
    // Built once and drawn by index. The text of 100000 nines tests length. QStringLiteral keeps
    // the zero character in the middle of its text, where a conversion from a plain C string would
    // stop.
    static const QList<QJsonValue> values{
        QJsonValue(), QJsonValue(QJsonValue::Undefined), true, false, 0, -1, 1e300, "", " ", "\t\n",
        "hangup", "TRANSFER", "sms", "0900123456", "+", "*#", "tel:", "sip:100@host", QString(100000, '9'),
        QStringLiteral("\u202e\u0000\U0001F600"), "../..", "a&b=c", QJsonArray(), QJsonObject(),
        QJsonArray{QJsonValue(), 5, "x"}, QJsonObject{{"label", QJsonArray()}}};
    QJsonValue value = values.at(random.bounded(int(values.size())));
    // Each level is an array or an object by a coin toss. The objects use the key "items", which
    // the render tools read, so a nested value can also arrive where an array is expected.
    for (int depth = random.bounded(4) == 0 ? random.bounded(100) : 0; depth > 0; --depth)
        value = random.bounded(2) ? QJsonValue(QJsonArray{value}) : QJsonValue(QJsonObject{{"items", value}});
    return value;
}

// Makes one change somewhere in the value: an object loses, gains or changes a key, an array
// changes one element, and anything else is replaced as a whole. The recursion ends because each
// step goes down to a child of the value.
QJsonValue mutate(const QJsonValue& value, QRandomGenerator& random)
{
    // One object in three skips this branch and is replaced entirely by an odd value.
    if (value.isObject() && random.bounded(3) > 0) {
        QJsonObject object = value.toObject();
        const QStringList keys = object.keys();
        switch (random.bounded(3)) {
        case 0:
            // An object without keys stays as it is here and in the default branch, so tools that
            // take no arguments are also called with their valid empty object.
            if (!keys.isEmpty())
                object.remove(keys.at(random.bounded(int(keys.size()))));
            break;
        case 1:
            // There are five possible names, so a second addition may overwrite the first.
            // Inserting an undefined value adds nothing, because QJsonObject removes the key
            // instead.
            object.insert(QStringLiteral("k%1").arg(random.bounded(5)), oddValue(random));
            break;
        default:
            if (!keys.isEmpty()) {
                const QString key = keys.at(random.bounded(int(keys.size())));
                // With {"number": "200"} the inner call gets a text, which is neither object nor
                // array, and so the number becomes an odd value.
                object.insert(key, mutate(object.value(key), random));
            }
        }
        return object;
    }
    // An empty array has no element to pick, so it goes straight to replacement.
    if (value.isArray() && !value.toArray().isEmpty() && random.bounded(2)) {
        QJsonArray array = value.toArray();
        const int at = random.bounded(int(array.size()));
        array.replace(at, mutate(array.at(at), random));
        return array;
    }
    return oddValue(random);
}

} // namespace

class tst_toolfuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCallAnsweredOnce();
};

void tst_toolfuzz::everyCallAnsweredOnce()
{
    // No REST manager: what a tool hands on goes nowhere, and every tool answers at once.
    featureShellDouble shell;
    zuv::callsFeature calls({}, {});
    auto desk = QSharedPointer<zuv::phoneDevice>::create();
    desk->setId("desk-1");
    // The phone is listed as well as selected, and the test keeps its own shared pointer to it.
    calls.phoneDevices()->append(desk);
    calls.setSelectedPhoneDevice(desk);
    testMessagingContext messaging;
    auto room = QSharedPointer<zuv::chat>::create(messaging);
    // The same id as in the corpus entry of chat_fetchMessages, so an unchanged chatId names a
    // room that exists. The profile "p1" and the queue "Support" below match their entries in the
    // same way.
    room->setId("r1");
    messaging.chatList.append(room);
    zuv::sms sms(messaging, nullptr);
    // The own user in a queue, with a profile in effect.
    ownDirectory own;
    zuv::directoryFeature& directory = own.feature;
    const QSharedPointer<zuv::contact>& me = own.me;
    auto lunch = QSharedPointer<zuv::profile>::create(directory.itemContext());
    lunch->parseFromJSON({{"id", "p1"}, {"name", "Lunch"}, {"pbx_user_id", "7"}});
    directory.profiles()->append(lunch);
    me->setSelectedProfile(lunch);
    me->setSelectedProfileType(zuv::ProfileType::Forced);
    zuv::contactCentreFeature contactCentre({}, directory.contactsModel());
    // Takes a plain pointer. The contact is held by own, which is declared earlier and therefore
    // outlives the contact centre.
    contactCentre.setOwnUser(me.data());
    auto support = QSharedPointer<zuv::queue>::create(contactCentre);
    support->setId("q1");
    support->setName("Support");
    auto agent = QSharedPointer<zuv::queueMember>::create(contactCentre);
    agent->setId("m1");
    support->members()->append(agent);
    support->setOwnMember(agent);
    contactCentre.queues()->append(support);
    // The context holds plain pointers to the objects above. The tools are declared after them and
    // so are destroyed first.
    const zuv::assistantToolContext context{.shell = &shell,
                                            .calls = &calls,
                                            .sms = &sms,
                                            .contactCentre = &contactCentre,
                                            .messaging = &messaging,
                                            .directory = &directory,
                                            .closePanel = {}};
    std::vector<std::unique_ptr<zuv::llmTool>> tools;
    // Both factories hand out raw pointers, and the vector takes ownership of them.
    for (zuv::llmTool* tool : zuv::assistantTools::make(context) + zuv::chatTools::make({.messaging = &messaging}))
        tools.emplace_back(tool);
    // A tool without a corpus entry would get an empty object from corpus.value() and hardly be
    // tested. Adding a tool therefore means adding its valid arguments above.
    QCOMPARE(int(tools.size()), int(corpus.size()));

    QRandomGenerator random(seed);
    for (int i = 0; i < cases; ++i) {
        // The tools and features live through all cases, so a call may meet state left by earlier
        // ones. To repeat a failing case, run the loop from the start.
        zuv::llmTool& tool = *tools.at(random.bounded(int(tools.size())));
        QJsonValue arguments = corpus.value(tool.name());
        // One to three changes, each made to the result of the one before.
        for (int changes = 1 + random.bounded(3); changes > 0; --changes)
            arguments = mutate(arguments, random);
        // If the whole value was replaced by something other than an object, toObject() gives an
        // empty object and the tool is called without arguments.
        const toolCall made(tool, arguments.toObject());
        // Counted straight after the call, without waiting: zero is a lost answer and two a
        // repeated one.
        QVERIFY2(made.answers() == 1, qPrintable(QStringLiteral("case %1, %2: %3 answers").arg(i).arg(tool.name()).arg(made.answers())));
        // Success is not demanded, since many mutations leave the arguments valid and others do
        // not.
        if (!made.succeeded())
            QVERIFY2(!made.text().isEmpty(), qPrintable(QStringLiteral("case %1, %2").arg(i).arg(tool.name())));
    }
}

QTEST_GUILESS_MAIN(tst_toolfuzz)
#include "tst_toolfuzz.moc"
