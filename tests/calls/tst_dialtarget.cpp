#include "calls/dialtarget.h"

#include "tests/calls/directoryentry.h"

#include <QJsonObject>
#include <QTest>

using zuv::dialTarget;

class tst_dialtarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultNumber_data();
    void defaultNumber();
    void notAnEntry();
    void voicemailNumber();
    void shortcutNumber_data();
    void shortcutNumber();
};

void tst_dialtarget::defaultNumber_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("number");

    // The list id's suffix decides: "_user" takes the extension, even when it is empty and another
    // number exists, and any other id takes the first listed number. The suffix is compared with
    // case, so "8_USER" is treated as a contact.
    QTest::newRow("colleague") << "8_user" << "108" << "0701234" << "108";
    QTest::newRow("colleague without extension") << "8_user" << "" << "0701234" << "";
    QTest::newRow("contact") << "3_contact" << "" << "0701234" << "0701234";
    QTest::newRow("contact with an extension") << "3_contact" << "555" << "0701234" << "0701234";
    QTest::newRow("contact without numbers") << "3_contact" << "" << "" << "";
    QTest::newRow("suffix case matters") << "8_USER" << "108" << "0701234" << "0701234";
}

void tst_dialtarget::defaultNumber()
{
    QFETCH(QString, listId);
    QFETCH(QString, extension);
    QFETCH(QString, firstNumber);
    auto target = entryDouble::person(listId, "Ada", "Lind", extension);
    // An empty column becomes an empty list, not a list holding one empty number, so "contact
    // without numbers" really has no first number to read.
    target->setNumbers(firstNumber.isEmpty() ? QStringList() : QStringList{firstNumber});
    QTEST(dialTarget::defaultNumber(target.data()), "number");
}

// Nothing selected, or a selection that is no directory entry: no number.
void tst_dialtarget::notAnEntry()
{
    // The queue has a number of its own, 4000, so the empty result shows that it is turned down
    // for its class and not for lack of a number.
    const auto sales = queueDouble::make("q1", 30, "4000");
    QCOMPARE(dialTarget::defaultNumber(nullptr), QString());
    QCOMPARE(dialTarget::defaultNumber(sales.data()), QString());
}

void tst_dialtarget::voicemailNumber()
{
    QCOMPARE(dialTarget::voicemailNumber("205"), QString("205**1"));
    // Without an extension the suffix must not be returned alone, since "**1" would look like
    // something to dial.
    QCOMPARE(dialTarget::voicemailNumber(""), QString());
}

void tst_dialtarget::shortcutNumber_data()
{
    QTest::addColumn<bool>("withEntry");
    QTest::addColumn<bool>("withQueue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("number");

    // The typed text is filled in here as well, so the row shows that a selected entry wins over
    // both the queue and the text.
    QTest::newRow("entry first") << true << true << "0709" << "108";
    QTest::newRow("then the queue") << false << true << "0709" << "4000";
    // Cleaning turns the leading "+" into "00" and drops blanks and dashes. Stars are kept but "#"
    // is dropped, and a text with nothing dialable left gives an empty number.
    QTest::newRow("then a typed number, cleaned") << false << false << "+46 70-123" << "004670123";
    QTest::newRow("a star code") << false << false << "*21#" << "*21";
    QTest::newRow("a typed name") << false << false << "Ada" << "";
    QTest::newRow("nothing") << false << false << "" << "";
}

void tst_dialtarget::shortcutNumber()
{
    QFETCH(bool, withEntry);
    QFETCH(bool, withQueue);
    QFETCH(QString, typed);
    // Both objects are held here for the whole test because shortcutNumber() is handed bare
    // pointers to them.
    auto colleague = entryDouble::person("8_user", "Ada", "Lind", "108");
    const auto sales = queueDouble::make("q1", 30, "4000");
    QTEST(dialTarget::shortcutNumber(withEntry ? colleague.data() : nullptr, withQueue ? sales.data() : nullptr, typed),
          "number");
}

QTEST_GUILESS_MAIN(tst_dialtarget)

#include "tst_dialtarget.moc"
