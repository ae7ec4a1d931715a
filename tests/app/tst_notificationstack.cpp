/*
 * Drives a notificationStack directly and reads it back as a list model whose row 0 is the newest
 * card. show() adds a notification, remove() withdraws a single one by its id, and dismiss()
 * closes a card by its group key and the id it was showing. init() gives each test a fresh stack
 * with a model tester attached, which reports broken model behaviour as a failure of the running
 * test. Only the expiry test needs the event loop; the others check results straight after the
 * call.
 */
#include "app/notificationstack.h"
#include "base/notificationorigin.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zuv::NotificationOrigin;
using zuv::notificationStack;

// The rules of the notification stack: which cards show, which wait, which
// share a card, and what each request leaves behind.
class tst_notificationstack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls it before each test function and again before each row of a table.
    // boundsHoldUnderAFlood() also calls it to start over halfway.
    void init();
    void groupsShareOneCard_data();
    void groupsShareOneCard();
    void repeatsAndUnknownTypesAreIgnored();
    void aHandfulShowsAndTheRestWaitInOrder();
    void closingCardKeepsNewerOfItsGroup();
    void waitingExpireByTheirOwnTimeOut();
    void boundsHoldUnderAFlood();

private:
    void show(const QString& id, int timeout = 0, const QString& group = QString(),
              int origin = NotificationOrigin::ChatMessage);
    QVariant role(int row, int role) const { return m_stack->data(m_stack->index(row), role); }
    QString idAt(int row) const { return role(row, notificationStack::NotificationIdRole).toString(); }
    QStringList shownIds() const;
    void dismissRow(int row);

    // Declared before the tester that watches it, so the tester is destroyed first.
    std::unique_ptr<notificationStack> m_stack;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_notificationstack::init()
{
    // The old tester has to go before the stack it watches is replaced by the next line.
    m_tester.reset();
    m_stack = std::make_unique<notificationStack>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_stack.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The texts are made from the id, so that "b" carries "text b" and a test can tell whose data a
// card shows. An empty group is left out of the data altogether.
void tst_notificationstack::show(const QString& id, int timeout, const QString& group, int origin)
{
    QJsonObject data{{"itemId", "item-" + id}, {"origin", origin}, {"contentText", "text " + id}};
    if (!group.isEmpty())
        data.insert("group", group);
    m_stack->show(id, "withTextInput", timeout, data);
}

QStringList tst_notificationstack::shownIds() const
{
    QStringList ids;
    for (int row = 0; row < m_stack->rowCount(); ++row)
        ids << idAt(row);
    return ids;
}

// Passes what a closing card would know: the key of its group and the id it shows at that moment.
void tst_notificationstack::dismissRow(int row)
{
    m_stack->dismiss(role(row, notificationStack::GroupKeyRole).toString(), idAt(row));
}

void tst_notificationstack::groupsShareOneCard_data()
{
    QTest::addColumn<int>("secondOrigin");
    QTest::addColumn<QString>("firstGroup");
    QTest::addColumn<QString>("secondGroup");
    QTest::addColumn<bool>("shared");
    const int chat = NotificationOrigin::ChatMessage;
    QTest::newRow("same room") << chat << "room1" << "room1" << true;
    QTest::newRow("another room") << chat << "room1" << "room2" << false;
    // The first notification is a chat message and this second one a queue caller. The group name
    // is equal, but the origin is part of what makes a group.
    QTest::newRow("same name, another kind of item") << int(NotificationOrigin::QueueCaller) << "room1" << "room1"
                                                     << false;
    // Two notifications without a group must not be taken for members of one nameless group.
    QTest::newRow("no group") << chat << "" << "" << false;
}

void tst_notificationstack::groupsShareOneCard()
{
    QFETCH(int, secondOrigin);
    QFETCH(QString, firstGroup);
    QFETCH(QString, secondGroup);
    QFETCH(bool, shared);
    show("a", 7000, firstGroup);
    show("b", 7000, secondGroup, secondOrigin);
    QCOMPARE(m_stack->count(), shared ? 1 : 2);
    // The newest on top; a shared card shows the newest and counts both.
    QCOMPARE(idAt(0), QString("b"));
    QCOMPARE(role(0, notificationStack::EntryDataRole).toJsonObject().value("contentText").toString(),
             QString("text b"));
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), shared ? 2 : 1);
}

void tst_notificationstack::repeatsAndUnknownTypesAreIgnored()
{
    show("a");
    // Another group makes no difference: an id that is still on the stack is refused wherever it
    // would go.
    show("a", 0, "room1");
    m_stack->show("b", "fancy", 0, {});
    QCOMPARE(shownIds(), QStringList{"a"});
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), 1);
    // An id shows again once its card has closed.
    dismissRow(0);
    QCOMPARE(m_stack->count(), 0);
    show("a");
    QCOMPARE(shownIds(), QStringList{"a"});
}

void tst_notificationstack::aHandfulShowsAndTheRestWaitInOrder()
{
    QSignalSpy counts(m_stack.get(), &notificationStack::countChanged);
    // Notifications 0 to 3 fill the four rows, each on top of the last, and 4, 5 and 6 wait.
    for (int i = 0; i < 7; ++i)
        show(QString::number(i));
    QCOMPARE(shownIds(), (QStringList{"3", "2", "1", "0"}));
    QCOMPARE(m_stack->hiddenCount(), 3);
    // Seven requests, four signals: a card that only waits leaves count() as it was.
    QCOMPARE(counts.size(), notificationStack::shownLimit);

    // A message for a waiting card joins it; it does not wait twice.
    show("7", 0, "room7");
    show("7b", 0, "room7");
    // The hidden count is in cards, not notifications: "7" raised it from 3 to 4 and "7b" left it
    // there.
    QCOMPARE(m_stack->hiddenCount(), 4);

    // A card that closes makes room for the oldest waiting, on top.
    dismissRow(3);
    // Row 3 held "0", the oldest. Its place goes to "4", which had waited longest and enters at
    // the top.
    QCOMPARE(shownIds(), (QStringList{"4", "3", "2", "1"}));
    m_stack->remove("2");
    QCOMPARE(shownIds(), (QStringList{"5", "4", "3", "1"}));
    QCOMPARE(m_stack->hiddenCount(), 2);
    // Withdrawn while waiting: gone without a card.
    m_stack->remove("6");
    QCOMPARE(m_stack->hiddenCount(), 1);
    m_stack->remove("4");
    QCOMPARE(m_stack->hiddenCount(), 0);
    // The last card to move up is the group that formed while waiting. It shows its newest member
    // and counts both.
    QCOMPARE(shownIds(), (QStringList{"7b", "5", "3", "1"}));
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), 2);
    // Each card that left was replaced within the same request, so the count stayed at four and
    // gave no signal.
    QCOMPARE(counts.size(), notificationStack::shownLimit);
    while (m_stack->count() > 0)
        dismissRow(0);
    QCOMPARE(m_stack->hiddenCount(), 0);
    // With nobody left waiting, the four cards close one by one and add four signals to the first
    // four.
    QCOMPARE(counts.size(), 2 * notificationStack::shownLimit);
}

// dismiss() is given the id the card was showing, because the group may have changed while the
// card was closing. Members up to that id go and newer ones stay.
void tst_notificationstack::closingCardKeepsNewerOfItsGroup()
{
    show("a", 7000, "room1");
    show("b", 7000, "room1");
    show("c", 7000, "room1");
    // Withdrawn: the card shows the one before.
    m_stack->remove("c");
    QCOMPARE(idAt(0), QString("b"));
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), 2);

    // "d" comes while the card closes over "b": only "d" stays.
    const QString key = role(0, notificationStack::GroupKeyRole).toString();
    show("d", 7000, "room1");
    m_stack->dismiss(key, "b");
    // The group held "a", "b" and "d". Closing over "b" takes "a" along and leaves "d" with a
    // count of 1.
    QCOMPARE(shownIds(), QStringList{"d"});
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), 1);
    show("b", 7000, "room1");
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), 2);

    // What the card showed was withdrawn as it closed: the whole group goes.
    m_stack->remove("b");
    // "b" is no longer in the group, so nothing marks where the newer members begin, and "d" goes
    // as well. Its id can then be used again.
    m_stack->dismiss(key, "b");
    QCOMPARE(m_stack->count(), 0);
    show("d");
    QCOMPARE(shownIds(), QStringList{"d"});
}

void tst_notificationstack::waitingExpireByTheirOwnTimeOut()
{
    // These time-outs are as short as that of "soon", yet the cards must still be there after it
    // has expired.
    for (int i = 0; i < notificationStack::shownLimit; ++i)
        show("shown" + QString::number(i), 1);
    // A time-out of 0 means that it doesn't expire while waiting.
    show("stays", 0);
    show("soon", 1);
    QCOMPARE(m_stack->hiddenCount(), 2);
    QTRY_COMPARE(m_stack->hiddenCount(), 1);
    // Cards close by their own time-out on screen, never behind it.
    QCOMPARE(m_stack->count(), notificationStack::shownLimit);
    dismissRow(notificationStack::shownLimit - 1);
    // The place freed at the bottom goes to "stays", the only one still waiting.
    QCOMPARE(idAt(0), QString("stays"));
}

void tst_notificationstack::boundsHoldUnderAFlood()
{
    // Fills the visible places first, so that all of the flood has to wait.
    for (int i = 0; i < notificationStack::shownLimit; ++i)
        show("shown" + QString::number(i));
    QSignalSpy hidden(m_stack.get(), &notificationStack::hiddenCountChanged);
    const int flood = notificationStack::waitingLimit + 50;
    for (int i = 0; i < flood; ++i)
        show("w" + QString::number(i));
    QCOMPARE(m_stack->hiddenCount(), notificationStack::waitingLimit);
    // Once the limit is reached, a newcomer pushes out the oldest. The number stays the same and
    // no further signal comes.
    QCOMPARE(hidden.size(), notificationStack::waitingLimit);
    // The oldest waiting made room: their ids are free again.
    m_stack->remove("w0");
    // "w0" was dropped long before, so withdrawing it changes nothing, while the newest is still
    // there and lowers the count.
    QCOMPARE(m_stack->hiddenCount(), notificationStack::waitingLimit);
    m_stack->remove("w" + QString::number(flood - 1));
    QCOMPARE(m_stack->hiddenCount(), notificationStack::waitingLimit - 1);

    // One group keeps its newest members and counts the rest.
    init();
    const int messages = notificationStack::groupLimit + 50;
    for (int i = 0; i < messages; ++i)
        show("m" + QString::number(i), 7000, "room1");
    QCOMPARE(m_stack->count(), 1);
    // Counts all that came, although only the newest groupLimit members are kept. Withdrawing a
    // kept one takes 1 off, withdrawing "m0" does not.
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), messages);
    m_stack->remove("m0");
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), messages);
    m_stack->remove("m" + QString::number(messages - 1));
    QCOMPARE(role(0, notificationStack::GroupCountRole).toInt(), messages - 1);
    QCOMPARE(idAt(0), "m" + QString::number(messages - 2));
    dismissRow(0);
    QCOMPARE(m_stack->count(), 0);
}

QTEST_GUILESS_MAIN(tst_notificationstack)

#include "tst_notificationstack.moc"
