// The directory's small items read from records shaped as the platform's
// replies: each case parsed (and refreshed in place) into a fresh item,
// malformed values read as defaults with a log record, what update takes
// over, and the look-ups of fields and colours.
#include "base/list.h"
#include "contacts/avatar.h"
#include "contacts/calendar.h"
#include "contacts/color.h"
#include "contacts/field.h"
#include "contacts/icon.h"
#include "tests/contacts/directoryfixture.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fixture is one object keyed by kind. Each kind holds an array of cases with the keys "case",
// "records", "expect" and "warns". The tests read it through this function alone, so a change of
// its shape concerns parse_data and update.
QJsonObject itemCases()
{
    return directoryFixture(QStringLiteral("directoryitems.json"));
}

// A kind that matches none of the names falls through to an avatar, so a misspelt kind gives the
// wrong item instead of a null pointer.
QSharedPointer<zuv::listItem> makeItem(const QString& kind, const zuv::directoryContext* context)
{
    if (kind == "field")
        return QSharedPointer<zuv::field>::create(context);
    if (kind == "color")
        return QSharedPointer<zuv::color>::create(context);
    if (kind == "calendar")
        return QSharedPointer<zuv::calendar>::create(context);
    if (kind == "icon")
        return QSharedPointer<zuv::icon>::create(context);
    return QSharedPointer<zuv::avatar>::create(context);
}

// What an item holds, properties and plain members alike.
QVariantMap valuesOf(const zuv::listItem& item)
{
    // The id comes from the base class and the casts add the rest. The keys must be spelt as in
    // the fixture's "expect" objects, because parse compares whole maps: one key too many or too
    // few fails the row.
    QVariantMap values{{"id", item.id()}};
    if (const auto* f = qobject_cast<const zuv::field*>(&item)) {
        values.insert({{"value", f->value()}, {"type", f->type()}, {"label", f->label()},
                       {"ownerListId", f->ownerListId()}});
    } else if (const auto* c = qobject_cast<const zuv::color*>(&item)) {
        values.insert({{"name", c->name()}, {"hex", c->hex()}});
    } else if (const auto* k = qobject_cast<const zuv::calendar*>(&item)) {
        values.insert("origin", k->origin());
    } else if (const auto* i = qobject_cast<const zuv::icon*>(&item)) {
        values.insert({{"fileName", i->fileName()}, {"name", i->name()}, {"type", i->type()}, {"url", i->url()},
                       {"cacheUrl", i->cacheUrl()}});
    } else if (const auto* a = qobject_cast<const zuv::avatar*>(&item)) {
        values.insert({{"pbxUserId", a->pbxUserId()}, {"userId", a->userId()}, {"active", a->active()},
                       {"cacheUrl", a->cacheUrl()}});
    }
    return values;
}

// Each name does three jobs: key in the fixture, selector in makeItem, and class name that parse
// looks for in the log after "class zuv::".
const QStringList allKinds{"field", "color", "calendar", "icon", "avatar"};

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and the suffix _data, and
// once if there is none. All of them run on a single instance of this class.
class tst_directoryitems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void update_data();
    void update();
    void fieldMatches_data();
    void fieldMatches();
    void mailtoUrl_data();
    void mailtoUrl();
    void findByHex_data();
    void findByHex();
    void builtInColours();
    void defaultIcon();
    void avatarCreate();

private:
    // Shared by the tests of this class, so what one adds here the later ones see. builtInColours
    // expects its colour list to be empty, which is why findByHex fills a context of its own.
    directoryContextDouble m_context;
};

void tst_directoryitems::parse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonArray>("records");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<bool>("warns");

    // A kind absent from the fixture reads as an empty array and adds no rows, and nothing here
    // reports it. A case without "warns" reads as false, so it must stay silent in the log.
    const QJsonObject cases = itemCases();
    for (const QString& kind : allKinds) {
        for (const QJsonValue& entry : cases.value(kind).toArray()) {
            const QJsonObject c = entry.toObject();
            QTest::addRow("%s: %s", qPrintable(kind), qPrintable(c["case"].toString()))
                << kind << c["records"].toArray() << c["expect"].toObject().toVariantMap() << c["warns"].toBool();
        }
    }
}

void tst_directoryitems::parse()
{
    QFETCH(QString, kind);
    QFETCH(QJsonArray, records);
    QFETCH(QVariantMap, expected);
    QFETCH(bool, warns);

    const QSharedPointer<zuv::listItem> item = makeItem(kind, &m_context);
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);
    // Set up before the parsing, whose log records the last check reads.
    logTail log;
    // All records of a case go into the same item in turn, so the second and later ones test the
    // refresh in place. The expected values are those after the last record.
    for (const QJsonValue& record : records)
        QVERIFY(item->parseFromJSON(record.toObject()));

    QCOMPARE(valuesOf(*item), expected);
    QVERIFY(!changed.isEmpty());
    // Checked in both directions: with kind "icon", a row that warns needs "class zuv::icon" in
    // the log, and one that does not warn fails if that text appears.
    QCOMPARE(log.text().contains("class zuv::" + kind.toLatin1()), warns);
}

void tst_directoryitems::update_data()
{
    QTest::addColumn<QString>("kind");
    // Whether update takes over the other item's values, or only announces
    // a change.
    QTest::addColumn<bool>("copies");

    QTest::newRow("field") << "field" << true;
    QTest::newRow("avatar") << "avatar" << true;
    QTest::newRow("color") << "color" << false;
    QTest::newRow("calendar") << "calendar" << false;
    QTest::newRow("icon") << "icon" << false;
}

void tst_directoryitems::update()
{
    QFETCH(QString, kind);
    QFETCH(bool, copies);

    // The first record of a kind's first case fills the target and that of its second case the
    // source. Those two must differ in their values, or the comparison after the update could not
    // tell a copy from no change.
    const QJsonObject cases = itemCases();
    const QSharedPointer<zuv::listItem> target = makeItem(kind, &m_context);
    const QSharedPointer<zuv::listItem> source = makeItem(kind, &m_context);
    const QJsonArray records = cases.value(kind).toArray();
    target->parseFromJSON(records.at(0)["records"][0].toObject());
    source->parseFromJSON(records.at(1)["records"][0].toObject());
    // Neither this flag nor the avatar's cache URL below comes from the records. They are set by
    // hand so that the checks at the end show whether update carries them over too.
    source->setDeprecated(true);
    if (auto* picture = qobject_cast<zuv::avatar*>(source.data()))
        picture->setCacheUrl("file:///cache/avatar_1.png");
    const QVariantMap before = valuesOf(*target);

    logTail log;
    // The other item must never be of the target's own class: a calendar is offered a color, and
    // the remaining kinds are offered a calendar.
    const QSharedPointer<zuv::listItem> other = kind == "calendar" ? makeItem("color", &m_context)
                                                                   : makeItem("calendar", &m_context);
    QVERIFY(!target->update({}));
    QVERIFY(!target->update(other));
    const QByteArray text = log.text();
    // A null pointer and an item of another class are refused with the same message, hence exactly
    // two. The text is held in a local so that its data outlives the check.
    QVERIFY2(text.count("update: item pointer is null") == 2, text.constData());
    QCOMPARE(valuesOf(*target), before);

    // Created only after the two refused updates, so the signal it sees comes from the accepted
    // one.
    QSignalSpy changed(target.data(), &zuv::listItem::dataChanged);
    QVERIFY(target->update(source));
    QVERIFY(!changed.isEmpty());
    // For "color" the update returns true and signals, yet the values stay those of the snapshot
    // and the deprecated flag stays false. For "field" both equal the source's.
    QCOMPARE(valuesOf(*target), copies ? valuesOf(*source) : before);
    QCOMPARE(target->deprecated(), copies);
}

void tst_directoryitems::fieldMatches_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("matches");

    QTest::newRow("inside, other case") << "Anna.Berg@Example.com" << "berg@ex" << true;
    QTest::newRow("value in capitals") << "SALES" << "sale" << true;
    // The word spans the blank in "+49 30 1234", so the value is searched with its spacing kept.
    QTest::newRow("number part") << "+49 30 1234" << "30 12" << true;
    QTest::newRow("empty word") << "anything" << "" << true;
    QTest::newRow("empty value, empty word") << "" << "" << true;
    QTest::newRow("absent") << "+49 30 1234" << "31" << false;
    QTest::newRow("longer than the value") << "tag" << "tags" << false;
}

void tst_directoryitems::fieldMatches()
{
    QFETCH(QString, value);
    QFETCH(QString, word);
    QFETCH(bool, matches);

    zuv::field item;
    item.setValue(value);
    QCOMPARE(item.matches(word), matches);
}

void tst_directoryitems::mailtoUrl_data()
{
    QTest::addColumn<QString>("address");
    // Empty: no address, nothing offered.
    QTest::addColumn<QString>("url");

    QTest::newRow("plain") << "ada.berg@example.com" << "mailto:ada.berg@example.com";
    // Only the part before the at sign is escaped: & becomes %26, ? becomes %3F, = becomes %3D and
    // + becomes %2B, while the at sign itself stays.
    QTest::newRow("signs of the local part") << "a&b?c=d+e@example.com" << "mailto:a%26b%3Fc%3Dd%2Be@example.com";
    // The two UTF-8 bytes of the first letter come out as %C3%85. A hex escape in C++ takes in
    // every hex digit that follows, which works here because the next letter is s.
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("\xc3\x85sa@exempel.se") << "mailto:%C3%85sa@exempel.se";
    // An address with extra parts is refused whole, not cut back to its valid beginning. The same
    // holds for the line break and the fragment below.
    QTest::newRow("attachment after the domain") << "x@example.com?attach=/etc/passwd&body=hi" << "";
    QTest::newRow("header after a line break") << "x@example.com\r\nBcc: y@example.com" << "";
    QTest::newRow("fragment") << "x@example.com#top" << "";
    QTest::newRow("two at signs") << "a@b@example.com" << "";
    QTest::newRow("blank inside") << "ada berg@example.com" << "";
    QTest::newRow("no domain") << "ada@" << "";
    QTest::newRow("no at sign") << "call me" << "";
    QTest::newRow("empty") << "" << "";
    // 250 letters plus the 12 characters of "@example.com" make 262. The row shows that this
    // length is refused, not where the limit lies.
    QTest::newRow("too long") << QString(250, u'a') + "@example.com" << "";
}

// The link carries the address and nothing the mail program would read as
// a header or a parameter of its own.
void tst_directoryitems::mailtoUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, url);

    zuv::field item;
    item.setValue(address);
    // The default format of toString would show %C3%85 as the letter again, so the fully encoded
    // form is asked for. A refused address gives an empty URL, which reads as an empty string and
    // is not valid.
    QCOMPARE(item.mailtoUrl().toString(QUrl::FullyEncoded), url);
    QCOMPARE(item.mailtoUrl().isValid(), !url.isEmpty());
    // The same address as the only email field of a contact must lead to the same URL, including
    // the empty one when it is refused.
    auto entry = QSharedPointer<zuv::contact>::create();
    entry->setId("5_contact");
    entry->parseFromJSON({{"id", "5"}, {"fields", QJsonArray{QJsonObject{{"id", "1"}, {"field", address}, {"type", "email"}}}}});
    QCOMPARE(entry->firstEmailUrl(), item.mailtoUrl());
}

void tst_directoryitems::findByHex_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("foundId");

    QTest::newRow("exact") << "#990000" << true << "1";
    // Colours 2 and 3 share this value, and the one earlier in the list is found.
    QTest::newRow("first of two") << "#aabbcc" << true << "2";
    QTest::newRow("letter case counts") << "#AABBCC" << true << "";
    QTest::newRow("without #") << "990000" << true << "";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("no context") << "#990000" << false << "";
}

void tst_directoryitems::findByHex()
{
    QFETCH(QString, hex);
    QFETCH(bool, withContext);
    QFETCH(QString, foundId);

    directoryContextDouble context;
    const auto add = [&](const QString& id, const QString& value) {
        auto item = QSharedPointer<zuv::color>::create(&context);
        item->parseFromJSON({{"id", id}, {"name", "n" + id}, {"hex", value}});
        context.colorList.append(item);
    };
    // An item of another class in the list is passed over.
    context.colorList.append(QSharedPointer<zuv::calendar>::create(&context));
    add("1", "#990000");
    add("2", "#aabbcc");
    add("3", "#aabbcc");

    // Without a context there is no list to search, and the call must return null.
    const QSharedPointer<zuv::color> found = zuv::color::findByHex(hex, withContext ? &context : nullptr);
    // A null result is turned into an empty id, which is what the rows with an empty foundId
    // expect.
    QCOMPARE(found ? found->id() : QString(), foundId);
}

void tst_directoryitems::builtInColours()
{
    const QSharedPointer<zuv::color> first = zuv::color::defaultColor();
    const QSharedPointer<zuv::color> second = zuv::color::defaultColor();
    // Each call makes a new object, so changing one default colour leaves the others alone. The
    // custom colours are held to the same rule below.
    QVERIFY(first != second);
    QCOMPARE(first->name(), QString("default"));
    QCOMPARE(first->hex(), QString("#990000"));
    const QSharedPointer<zuv::color> custom = zuv::color::customColor("#123456");
    QCOMPARE(custom->name(), QString("custom"));
    QCOMPARE(custom->hex(), QString("#123456"));
    QVERIFY(custom != zuv::color::customColor("#123456"));
    // The built-in colours must not enter the context's list, where findByHex would come across
    // them.
    QCOMPARE(m_context.colorList.count(), 0);
}

void tst_directoryitems::defaultIcon()
{
    const QSharedPointer<zuv::icon> first = zuv::icon::defaultIcon(&m_context);
    const QSharedPointer<zuv::icon> second = zuv::icon::defaultIcon(&m_context);
    QVERIFY(first != second);
    const QVariantMap expected{{"id", "1"}, {"fileName", "online.svg"}, {"name", "Online"}, {"type", "profile"},
                               {"url", "/resources/icon/online.svg"}, {"cacheUrl", ""}};
    QCOMPARE(valuesOf(*first), expected);
    QCOMPARE(valuesOf(*second), expected);
}

void tst_directoryitems::avatarCreate()
{
    const QSharedPointer<zuv::avatar> picture = zuv::avatar::create("77", "7", &m_context);
    // The user id is derived from the platform id, "7" giving "7_user". A new avatar starts active
    // and without a cached picture.
    const QVariantMap expected{{"id", "77"}, {"pbxUserId", "7"}, {"userId", "7_user"}, {"active", true},
                               {"cacheUrl", ""}};
    QCOMPARE(valuesOf(*picture), expected);
}

// Supplies the main function. The moc output is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(tst_directoryitems)
#include "tst_directoryitems.moc"
