// Chat messages: platform records and the assistant's widget payloads, the
// link and image typing, the safe display text of hostile and huge texts,
// the day labels on a manual clock, copies and the ids of new messages.
#include "base/utility.h"
#include "messaging/chatmessage.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

using Type = zuv::chatMessageBase::Type;

QJsonObject record(const QString& message, const QJsonValue& author = QStringLiteral("12"))
{
    return {{"id", 501}, {"pbx_chat_room_id", 9}, {"message", message},
            {"created", "2026-06-15T09:30:00"}, {"pbx_user_id", author}};
}

} // namespace

class tst_chatmessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void idsCountUp();
    void parseRecord();
    void widgetKinds_data();
    void widgetKinds();
    void linkTyping_data();
    void linkTyping();
    void hostileTextShowsAsText_data();
    void hostileTextShowsAsText();
    void longTextShownInParts();
    void dayLabels_data();
    void dayLabels();
    void localAndPlainTexts();
    void updateCopies();

private:
    std::unique_ptr<testMessagingContext> m_context;
};

void tst_chatmessage::init()
{
    m_context = std::make_unique<testMessagingContext>();
    m_context->setOwnUserEntry(m_context->addContact("7_user", "7", "Own"));
    m_context->addContact("12_user", "12", "Colleague", "Two");
}

// Ids and authors as numbers or texts; an unknown author leaves none.
void tst_chatmessage::parseRecord()
{
    zuv::chatMessage message(*m_context);
    QVERIFY(message.parseFromJSON(record("hello")));
    QCOMPARE(message.id(), QString("501"));
    QCOMPARE(message.chatId(), QString("9"));
    QCOMPARE(message.content(), QString("hello"));
    QCOMPARE(message.text(), QString("hello"));
    QCOMPARE(message.type(), Type::Text);
    QCOMPARE(message.created(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
    QVERIFY(message.contactItem());
    QCOMPARE(message.contactItem()->id(), QString("12_user"));
    QVERIFY(!message.isOwn());

    zuv::chatMessage own(*m_context);
    own.parseFromJSON(record("mine", 7));
    QVERIFY(own.isOwn());

    zuv::chatMessage stranger(*m_context);
    stranger.parseFromJSON(record("who?", "999"));
    QVERIFY(!stranger.contactItem());
    QVERIFY(!stranger.isOwn());

    // Absent keys keep what the message holds.
    own.parseFromJSON({{"message", "edited"}});
    QCOMPARE(own.id(), QString("501"));
    QCOMPARE(own.chatId(), QString("9"));
    QCOMPARE(own.content(), QString("edited"));
    QVERIFY(own.isOwn());
}

void tst_chatmessage::widgetKinds_data()
{
    QTest::addColumn<QJsonValue>("kind");
    QTest::addColumn<int>("type");

    QTest::newRow("text") << QJsonValue("text") << int(Type::Text);
    QTest::newRow("stats") << QJsonValue("stats") << int(Type::Stats);
    QTest::newRow("bars") << QJsonValue("bars") << int(Type::Bars);
    QTest::newRow("followups") << QJsonValue("followups") << int(Type::Followups);
    QTest::newRow("image") << QJsonValue("image") << int(Type::Image);
    QTest::newRow("webb_preview") << QJsonValue("webb_preview") << int(Type::WebPreview);
    QTest::newRow("one b") << QJsonValue("web_preview") << int(Type::Invalid);
    QTest::newRow("capital") << QJsonValue("Stats") << int(Type::Invalid);
    QTest::newRow("unknown") << QJsonValue("chart") << int(Type::Invalid);
    QTest::newRow("missing") << QJsonValue() << int(Type::Invalid);
}

// The payload's items stay as they are; the widget has no author, and the
// image widget's link is its item's url.
void tst_chatmessage::widgetKinds()
{
    QFETCH(QJsonValue, kind);
    QFETCH(int, type);

    const QJsonArray items{QJsonObject{{"url", "https://example.com/chart.png"}, {"label", "Calls"}, {"value", 3}}};
    zuv::chatMessage message(*m_context);
    message.parseFromJSON(record("https://example.com/other.png", 7));
    QJsonObject payload{{"items", items}};
    if (!kind.isNull())
        payload.insert("kind", kind);
    QVERIFY(message.setWidget(payload));
    QCOMPARE(message.typeValue(), type);
    QCOMPARE(message.attachments(), items);
    QCOMPARE(message.attachmentsList().size(), 1);
    QVERIFY(!message.contactItem());
    QCOMPARE(message.link(), QString("https://example.com/chart.png"));

    // Without items the widget has nothing to draw; the link is the content.
    message.setWidget({{"kind", kind}});
    QVERIFY(message.attachments().isEmpty());
    QCOMPARE(message.link(), message.content());
}

void tst_chatmessage::linkTyping_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("besideLink");

    QTest::newRow("image in words") << "look at https://example.com/cat.PNG please" << int(Type::Image)
                                    << "https://example.com/cat.PNG" << 1 << true;
    QTest::newRow("page in words") << "the plan: https://example.com/plan" << int(Type::WebPreview)
                                   << "https://example.com/plan" << 1 << true;
    QTest::newRow("capital scheme") << "HTTPS://example.com/page" << int(Type::WebPreview)
                                    << "HTTPS://example.com/page" << 1 << false;
    QTest::newRow("link and blanks") << " https://example.com/page\n" << int(Type::WebPreview)
                                     << "https://example.com/page" << 1 << false;
    QTest::newRow("ampersand in query") << "https://example.com/a?b=1&c=2" << int(Type::WebPreview)
                                        << "https://example.com/a?b=1&c=2" << 1 << false;
    QTest::newRow("two links") << "http://a.example.com and https://b.example.com/x.png" << int(Type::Text)
                               << QString() << 2 << false;
    QTest::newRow("ftp only") << "ftp://files.example.com/x.png" << int(Type::Text) << QString() << 1 << false;
    QTest::newRow("ftp and web") << "ftp://files.example.com https://example.com" << int(Type::Text) << QString()
                                 << 2 << false;
    QTest::newRow("mailto") << "mailto:x@example.com" << int(Type::Text) << QString() << 1 << false;
    QTest::newRow("no link") << "see you at 10" << int(Type::Text) << QString() << 0 << false;
}

// One web link makes an image or preview message whatever surrounds it,
// and tells whether words surround it; every other scheme and every pair
// of links is text.
void tst_chatmessage::linkTyping()
{
    QFETCH(QString, content);
    QFETCH(int, type);
    QFETCH(QString, url);
    QFETCH(int, links);
    QFETCH(bool, besideLink);

    zuv::chatMessage message(*m_context);
    message.setFromText("9", "12_user", content);
    QCOMPARE(message.typeValue(), type);
    QCOMPARE(message.links().size(), links);
    // The words around a single link are shown with its preview.
    QCOMPARE(message.hasTextBesideLink(), besideLink);
    if (url.isEmpty()) {
        QVERIFY(message.attachments().isEmpty());
        QCOMPARE(message.link(), content);
    } else {
        QCOMPARE(message.attachments(), (QJsonArray{QJsonObject{{"url", url}}}));
        QCOMPARE(message.link(), url);
    }

    // Parsed from the platform the same.
    zuv::chatMessage parsed(*m_context);
    parsed.parseFromJSON(record(content));
    QCOMPARE(parsed.typeValue(), type);
}

void tst_chatmessage::hostileTextShowsAsText_data()
{
    QTest::addColumn<QString>("content");

    QTest::newRow("image with handler") << "<img src=x onerror=alert(1)>";
    QTest::newRow("file anchor") << "<a href=\"file:///etc/passwd\">passwords</a>";
    QTest::newRow("encoded anchor") << "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x&lt;/a&gt;";
    QTest::newRow("invalid UTF-8") << QString::fromUtf8("caf\xc3 \xff\xfe <b>bold</b>");
    QTest::newRow("100 KB of words") << QString("word <i>x</i> ").repeated(100 * 1024 / 13);
    QTest::newRow("100 KB in one run") << QString("a").repeated(100 * 1024);
    QTest::newRow("100 KB of near links") << QString("http:/x@").repeated(100 * 1024 / 8);
}

// Other people's text is never markup: no tag of theirs reaches the view,
// and nothing but the web and mail is linked.
void tst_chatmessage::hostileTextShowsAsText()
{
    QFETCH(QString, content);

    zuv::chatMessage message(*m_context);
    message.parseFromJSON(record(content));
    QCOMPARE(message.content(), content);
    QCOMPARE(message.type(), Type::Text);
    const QString text = message.text();
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains("<img", Qt::CaseInsensitive));
    QVERIFY(!text.contains("<b>"));
    QVERIFY(!text.contains("<i>"));
    QVERIFY(!text.contains("href=\"file", Qt::CaseInsensitive));
    QVERIFY(!text.contains("href=\"javascript", Qt::CaseInsensitive));
}

// A long text is laid out a part at a time: the view's text and the room
// list's summary are cut before layout, never inside a character, and each
// "Show more" adds a part until all is shown.
void tst_chatmessage::longTextShownInParts()
{
    const int part = zuv::chatMessage::shownPartLength;
    const QString smile = QStringLiteral("\U0001F642");
    QString content = QString(zuv::chatMessage::summaryLength - 1, QChar('a')) + smile;
    content += QString(part - content.size() - 1, QChar('b')) + smile + QString(part - 1, QChar('c'));
    zuv::chatMessage message(*m_context);
    message.parseFromJSON(record(content));
    QVERIFY(message.isCut());
    QCOMPARE(message.shownText(), QString(content.left(part - 1)));
    QCOMPARE(message.summary(), QString(content.left(zuv::chatMessage::summaryLength - 1)));
    QSignalSpy changed(&message, &zuv::chatMessage::dataChanged);
    message.showMore();
    QCOMPARE(changed.size(), 1);
    QVERIFY(!message.isCut());
    QCOMPARE(message.shownText(), message.text());
    message.showMore();
    QCOMPARE(changed.size(), 1);

    zuv::chatMessage unbroken(*m_context);
    unbroken.parseFromJSON(record(QString(1500000, QChar('x'))));
    QCOMPARE(unbroken.shownText().size(), part);
    QCOMPARE(unbroken.summary().size(), zuv::chatMessage::summaryLength);

    zuv::chatMessage brief(*m_context);
    brief.parseFromJSON(record("<b>short</b>"));
    QVERIFY(!brief.isCut());
    QCOMPARE(brief.shownText(), brief.text());
}

void tst_chatmessage::dayLabels_data()
{
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QString>("sectionName");
    QTest::addColumn<QString>("displayTime");

    const QDate today(2026, 6, 15);
    QTest::newRow("today") << QDateTime(today, QTime(9, 5)) << "09:05" << "09:05";
    QTest::newRow("late yesterday") << QDateTime(today.addDays(-1), QTime(23, 59)) << "Yesterday"
                                    << "06-14 23:59";
    QTest::newRow("future day") << QDateTime(today.addDays(2), QTime(8, 0)) << "08:00" << "06-17 08:00";
    const QDateTime older(today.addDays(-3), QTime(10, 0));
    QTest::newRow("older") << older << zuv::utility::formatDate(older, "ddd MMMM d yyyy") << "06-12 10:00";
    const QDateTime lastYear(QDate(2025, 12, 31), QTime(7, 0));
    QTest::newRow("last year") << lastYear << zuv::utility::formatDate(lastYear, "ddd MMMM d yyyy")
                               << "2025-12-31 07:00";
    QTest::newRow("invalid") << QDateTime() << QString() << QString();
}

// Read at 00:01: the day label comes from the clock when created is set,
// the display time at every read.
void tst_chatmessage::dayLabels()
{
    QFETCH(QDateTime, created);
    QFETCH(QString, sectionName);
    QFETCH(QString, displayTime);

    manualClock clock(QDateTime(QDate(2026, 6, 15), QTime(0, 1)));
    m_context->setClock(&clock);
    zuv::chatMessage message(*m_context);
    message.setCreated(created);
    QCOMPARE(message.sectionName(), sectionName);
    QCOMPARE(message.displayTime(), displayTime);
}

void tst_chatmessage::localAndPlainTexts()
{
    // The program's own markup stays as it is.
    zuv::chatMessage plain(*m_context);
    plain.setPlainText("9", "12_user", "<b>answer</b> https://example.com/a.png");
    QCOMPARE(plain.text(), QString("<b>answer</b> https://example.com/a.png"));
    QCOMPARE(plain.type(), Type::Text);
    QCOMPARE(plain.chatId(), QString("9"));

    zuv::chatMessage local(*m_context);
    local.setLocalText(true, "question");
    QVERIFY(local.isOwn());
    QCOMPARE(local.text(), QString("question"));
    local.setLocalText(false, "answer");
    QVERIFY(!local.contactItem());
}

// A live edit takes the new values; the day label is copied as stored.
void tst_chatmessage::updateCopies()
{
    auto edited = QSharedPointer<zuv::chatMessage>::create(*m_context);
    edited->parseFromJSON(record("now https://example.com/x.png", 7));
    edited->setIsEdited(true);
    zuv::chatMessage held(*m_context);
    held.parseFromJSON(record("before"));
    const QString heldSection = held.sectionName();
    edited->setCreated(QDateTime(QDate(2020, 1, 1), QTime(1, 0)));

    QVERIFY(held.update(edited));
    QCOMPARE(held.content(), edited->content());
    QCOMPARE(held.text(), edited->text());
    QCOMPARE(held.type(), Type::Image);
    QCOMPARE(held.attachments(), edited->attachments());
    QCOMPARE(held.links(), edited->links());
    QCOMPARE(held.created(), edited->created());
    QCOMPARE(held.sectionName(), heldSection);
    QVERIFY(held.isEdited());
    QVERIFY(held.isOwn());

    QVERIFY(!held.update(nullptr));
    QCOMPARE(held.content(), edited->content());
}

// The first message of the process is "1"; a parse takes the platform's id.
void tst_chatmessage::idsCountUp()
{
    zuv::chatMessage first(*m_context);
    zuv::chatMessage second(*m_context);
    QCOMPARE(first.id(), QString("1"));
    QCOMPARE(second.id(), QString("2"));
    second.parseFromJSON(record("x"));
    QCOMPARE(second.id(), QString("501"));
}

QTEST_MAIN(tst_chatmessage)
#include "tst_chatmessage.moc"
