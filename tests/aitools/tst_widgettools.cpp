// The widget tools as a model calls them: the payload {"kind", "items"}
// with the items as sent, every argument that is not an array refused, and
// the chat message drawing the payload as the kind says.
#include "ai/tools/assistantbars.h"
#include "ai/tools/assistantfollowups.h"
#include "ai/tools/assistantstats.h"
#include "messaging/chatmessage.h"
#include "tests/aitools/toolcall.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

// Any name but the first two gives the follow-ups tool. calls() compares the name of the tool made
// with the one asked for, so a mistyped row fails there.
std::unique_ptr<zuv::llmTool> widget(const QString& name)
{
    if (name == QLatin1String("render_stats"))
        return std::make_unique<zuv::assistantStats>();
    if (name == QLatin1String("render_bars"))
        return std::make_unique<zuv::assistantBars>();
    return std::make_unique<zuv::assistantFollowups>();
}

// One wording for all three tools, whether the key is missing or holds another type.
const QString invalidItems = QStringLiteral("Missing or invalid required argument 'items' (expected array)");

} // namespace

class tst_widgettools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calls_data();
    void calls();
    void schemas_data();
    void schemas();
};

void tst_widgettools::calls_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("arguments");
    // Empty: a failure with invalidItems.
    QTest::addColumn<QString>("kind");
    // The rows that expect a failure carry -1, which is never compared, as calls() returns before
    // that.
    QTest::addColumn<int>("messageType");

    const QJsonArray figures{QJsonObject{{"label", "Calls"}, {"display", "142"}},
                             QJsonObject{{"label", "Avg wait"}, {"display", "1m 20s"}}};
    // The second bar has a text as its value and a key the schema does not know. Both must come
    // back unchanged, since the items are passed on and not checked one by one.
    const QJsonArray bars{QJsonObject{{"label", "Sales"}, {"value", 34}, {"display", "34%"}},
                          QJsonObject{{"label", "Odd"}, {"value", "many"}, {"extra", true}}};
    QJsonArray five;
    // Two more than the schema's maxItems of 3 for follow-ups. The limit is told to the model, but
    // a longer list is still accepted.
    for (int i = 0; i < 5; ++i)
        five.append(QJsonObject{{"label", QStringLiteral("Question %1?").arg(i)}});

    QTest::newRow("stats") << "render_stats" << QJsonObject{{"items", figures}} << "stats" << 1;
    QTest::newRow("bars with a value that is no number") << "render_bars" << QJsonObject{{"items", bars}} << "bars" << 2;
    QTest::newRow("five follow-ups pass") << "suggest_followups" << QJsonObject{{"items", five}} << "followups" << 3;
    // An empty array is still an array, so it succeeds and gives a message without attachments.
    QTest::newRow("empty items") << "render_stats" << QJsonObject{{"items", QJsonArray()}} << "stats" << 1;
    QTest::newRow("unknown key ignored") << "render_bars" << QJsonObject{{"items", bars}, {"colour", "red"}} << "bars"
                                         << 2;
    QTest::newRow("missing") << "render_stats" << QJsonObject() << "" << -1;
    // The text would parse to an array, yet it is refused: the type of the argument counts, not
    // what it could be turned into.
    QTest::newRow("text holding JSON") << "render_bars" << QJsonObject{{"items", "[]"}} << "" << -1;
    QTest::newRow("object") << "suggest_followups" << QJsonObject{{"items", QJsonObject{{"label", "x"}}}} << "" << -1;
    // The key is there but holds null, which is treated like a missing one.
    QTest::newRow("null") << "render_stats" << QJsonObject{{"items", QJsonValue::Null}} << "" << -1;
    QTest::newRow("number") << "render_bars" << QJsonObject{{"items", 3}} << "" << -1;
}

void tst_widgettools::calls()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, kind);
    QFETCH(int, messageType);

    const std::unique_ptr<zuv::llmTool> made = widget(tool);
    QCOMPARE(made->name(), tool);
    const toolCall answer(*made, arguments);
    // The widget tools have nothing to wait for, so the answer must be there as soon as the call
    // is made.
    QVERIFY(answer.answered());
    QCOMPARE(answer.answers(), 1);
    if (kind.isEmpty()) {
        QVERIFY(!answer.succeeded());
        QCOMPARE(answer.text(), invalidItems);
        return;
    }
    QVERIFY(answer.succeeded());
    // Parsing the answer and writing it again in compact form must give the same text, so it holds
    // nothing besides the JSON document.
    QCOMPARE(answer.text(), QString::fromUtf8(answer.json().toJson(QJsonDocument::Compact)));
    const QJsonObject payload = answer.json().object();
    // Whole objects are compared, so an argument such as "colour" leaking into the payload would
    // fail here. The outer parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    QCOMPARE(payload, (QJsonObject{{"kind", kind}, {"items", arguments.value("items")}}));

    // The reader draws what the writer wrote.
    zuv::chatMessage message;
    QVERIFY(message.setWidget(payload));
    QCOMPARE(message.typeValue(), messageType);
    // One attachment for each item, including the bar whose value is no number.
    QCOMPARE(message.attachments().size(), arguments.value("items").toArray().size());
}

void tst_widgettools::schemas_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("itemKeys");
    QTest::addColumn<int>("maxItems");

    // The keys are listed in alphabetical order, as QJsonObject::keys() returns them. A maxItems
    // of 0 stands for a schema without a limit, because toInt() of an absent value is 0.
    QTest::newRow("stats") << "render_stats" << QStringList{"display", "label"} << 0;
    QTest::newRow("bars") << "render_bars" << QStringList{"display", "label", "value"} << 0;
    QTest::newRow("follow-ups") << "suggest_followups" << QStringList{"label"} << 3;
}

// The shape every provider is handed: one required array "items" of closed objects.
void tst_widgettools::schemas()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, itemKeys);
    QFETCH(int, maxItems);

    // The tool is a temporary that is gone after this line. The schema is a copy and stays valid.
    const QJsonObject schema = widget(tool)->parameters();
    QCOMPARE(schema.value("type"), QJsonValue("object"));
    QCOMPARE(schema.value("required"), QJsonValue(QJsonArray{"items"}));
    // Compared as a JSON value, so a schema lacking the key fails, where toBool() would have read
    // it as false.
    QCOMPARE(schema.value("additionalProperties"), QJsonValue(false));
    const QJsonObject items = schema.value("properties").toObject().value("items").toObject();
    QCOMPARE(items.value("type"), QJsonValue("array"));
    QCOMPARE(items.value("maxItems").toInt(), maxItems);
    const QJsonObject element = items.value("items").toObject();
    QCOMPARE(element.value("additionalProperties"), QJsonValue(false));
    QCOMPARE(element.value("properties").toObject().keys(), itemKeys);
    // Only the number is compared, which leaves the order of the required keys free.
    QCOMPARE(element.value("required").toVariant().toStringList().size(), itemKeys.size());
    QVERIFY(!widget(tool)->requiresConfirmation());
}

QTEST_GUILESS_MAIN(tst_widgettools)
#include "tst_widgettools.moc"
