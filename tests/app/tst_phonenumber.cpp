/*
 * Checks the phone number functions of utility, nearly all through tables of input and expected
 * text. They fall into two kinds: sanitizePhoneNumber(), searchableNumber() and trimCountryCode()
 * make the best of what they get, while numberFromLink() and writtenNumber() return an empty
 * string for input they don't accept. A number keeps its leading "+" until sanitizePhoneNumber()
 * turns it into the "00" that is dialled. The link test therefore passes each result on to that
 * function and checks both steps.
 */
#include "base/utility.h"

#include <QTest>

using zuv::utility;

class tst_phonenumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sanitizePhoneNumber_data();
    void sanitizePhoneNumber();
    void sanitizeDefaultsFromMetaObject();
    void isPhoneNumber_data();
    void isPhoneNumber();
    void isDomesticSwedishNumber_data();
    void isDomesticSwedishNumber();
    void trimCountryCode_data();
    void trimCountryCode();
    void searchableNumber_data();
    void searchableNumber();
    void numberFromLink_data();
    void numberFromLink();
    void writtenNumber_data();
    void writtenNumber();
};

// Whatever can't be dialled is dropped and the rest kept, so no input is refused. The worst result
// is an empty array.
void tst_phonenumber::sanitizePhoneNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("allowStar");
    QTest::addColumn<bool>("allowHash");
    QTest::addColumn<QByteArray>("expected");

    // Blanks, scheme and brackets go and "+" becomes "00". The zero in brackets is a digit like
    // the others and stays: 00, 46, 0, 70 and seven zeros.
    QTest::newRow("tel link, international, spaced")
        << "  tel:+46 (0)70-000 00 00 " << true << false << QByteArray("00460700000000");
    QTest::newRow("international") << "+46 70 123 45 67" << true << false << QByteArray("0046701234567");
    QTest::newRow("domestic with punctuation") << "070-123.45.67" << true << false << QByteArray("0701234567");
    QTest::newRow("callto link") << "callto:+1 (212) 555-0100" << true << false << QByteArray("0012125550100");
    // The text has to be cut at the "@". Otherwise the digits of the host would be dialled too,
    // giving 070123456710005.
    QTest::newRow("sip link keeps user part") << "sip:0701234567@10.0.0.5" << true << false
                                              << QByteArray("0701234567");
    QTest::newRow("sip link with port") << "sip:+4670123@pbx.example.com:5060" << true << false
                                        << QByteArray("004670123");
    QTest::newRow("address without scheme") << "0701234567@10.0.0.5" << true << false
                                            << QByteArray("0701234567");
    // The colon belongs to the port here. Taken for the end of a scheme, it would leave 5060 as
    // the number.
    QTest::newRow("address with port, no scheme") << "1234@10.0.0.1:5060" << true << false << QByteArray("1234");
    // After the scheme, a second colon starts the password, which must not end up among the digits
    // as 10004321.
    QTest::newRow("sip link with password") << "sip:1000:4321@pbx" << true << false << QByteArray("1000");
    QTest::newRow("colon at the end") << "0701:" << true << false << QByteArray("0701");
    // The same input in three rows shows that the two flags work separately, each for its own
    // character.
    QTest::newRow("service code default") << "*21#" << true << false << QByteArray("*21");
    QTest::newRow("service code with hash") << "*21#" << true << true << QByteArray("*21#");
    QTest::newRow("service code without star") << "*21#" << false << false << QByteArray("21");
    // Only a leading plus becomes "00". This one is dropped, so the result is 1234 and not 120034.
    QTest::newRow("plus inside dropped") << "12+34" << true << false << QByteArray("1234");
    // Only the digits 0 to 9 count. QChar::isDigit() would also accept the Arabic-Indic ones, so
    // it can't be the test used.
    QTest::newRow("letters and non-ASCII") << QString::fromUtf8("Ring 070 ÅÄÖ ١٢٣ 12") << true << false
                                           << QByteArray("07012");
    QTest::newRow("junk") << "hello world" << true << true << QByteArray();
    QTest::newRow("blank") << "   " << true << false << QByteArray();
    QTest::newRow("empty") << "" << true << false << QByteArray();
}

void tst_phonenumber::sanitizePhoneNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, allowStar);
    QFETCH(bool, allowHash);
    QFETCH(QByteArray, expected);

    QCOMPARE(utility::sanitizePhoneNumber(number, allowStar, allowHash), expected);
}

// QML calls it with one argument: star allowed, hash not.
void tst_phonenumber::sanitizeDefaultsFromMetaObject()
{
    // The function is static, but a call through the meta-object needs an instance.
    utility instance;
    QByteArray result;
    // Works with one argument because moc also registers the shorter forms of a method with
    // default arguments. Without those defaults the call would fail and return false.
    QVERIFY(QMetaObject::invokeMethod(&instance, "sanitizePhoneNumber", Q_RETURN_ARG(QByteArray, result),
                                      Q_ARG(QString, QStringLiteral("*21#"))));
    QCOMPARE(result, QByteArray("*21"));
}

// Here the whole text must be a number as it stands; nothing is cleaned away first. Star and hash
// are both accepted, and a plus only at the start with something after it.
void tst_phonenumber::isPhoneNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("expected");

    QTest::newRow("international") << "+4670" << true;
    QTest::newRow("digits, star and hash") << "*21#0046" << true;
    QTest::newRow("lone plus") << "+" << false;
    QTest::newRow("blank inside") << "0046 70" << false;
    QTest::newRow("plus inside") << "46+70" << false;
    // In a regular expression "$" also matches before a final line feed, so a pattern that ends
    // with it would let this text through.
    QTest::newRow("trailing line feed") << "0701\n" << false;
    QTest::newRow("letters") << "070abc" << false;
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢٣") << false;
    QTest::newRow("empty") << "" << false;
}

void tst_phonenumber::isPhoneNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, expected);

    QCOMPARE(utility::isPhoneNumber(number), expected);
}

// A domestic number starts with a single zero. Two zeros are the international prefix, and without
// any zero the text is taken as an extension.
void tst_phonenumber::isDomesticSwedishNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("expected");

    QTest::newRow("domestic") << "0701234567" << true;
    QTest::newRow("lone zero") << "0" << true;
    QTest::newRow("double zero") << "0046701234567" << false;
    QTest::newRow("plus") << "+46701234567" << false;
    QTest::newRow("extension") << "1234" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_phonenumber::isDomesticSwedishNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, expected);

    QCOMPARE(utility::isDomesticSwedishNumber(number), expected);
}

// Takes off "+" or "00" together with the country code after it, or else a single leading zero.
void tst_phonenumber::trimCountryCode_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plus, Sweden") << "+46700000000" << "700000000";
    QTest::newRow("double zero, Sweden") << "0046700000000" << "700000000";
    QTest::newRow("domestic") << "0700000000" << "700000000";
    // The longer code must be tried first. With 1 alone, 8095550100 would be left in place of
    // 5550100.
    QTest::newRow("Caribbean area before 1") << "+18095550100" << "5550100";
    QTest::newRow("North America") << "+12125550100" << "2125550100";
    // The same order matters here: a match on the first two digits would leave an 8 in front of
    // the number.
    QTest::newRow("three-digit code before two") << "+358401234567" << "401234567";
    QTest::newRow("Russia") << "0074951234567" << "4951234567";
    // Without "+" or "00" no country code is looked for, so the leading 1 stays.
    QTest::newRow("extension") << "1234" << "1234";
    // The prefix goes even when no code follows that is known.
    QTest::newRow("no code matches") << "+999123" << "999123";
    QTest::newRow("lone plus") << "+" << "";
    QTest::newRow("double zero only") << "00" << "";
    QTest::newRow("lone zero") << "0" << "";
    // Nothing is left once "00" and the 7 are gone, so a caller must be ready for an empty result
    // from text that wasn't empty.
    QTest::newRow("code only") << "007" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_phonenumber::trimCountryCode()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);

    QCOMPARE(utility::trimCountryCode(number), expected);
}

// What a connector's search receives of a caller number: no character that
// a query or a search language could read as syntax.
void tst_phonenumber::searchableNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");

    // The leading plus stays a plus here and isn't turned into "00" as it is for dialling.
    QTest::newRow("international") << "+46 70-123 45 67" << "+46701234567";
    QTest::newRow("inner plus dropped") << "0046+70" << "004670";
    // The star goes along with brackets, colon and letters, although it may be part of a number to
    // dial.
    QTest::newRow("search syntax") << "123) OR (Name:*" << "123";
    QTest::newRow("non-ASCII digits") << "\u0661\u0662" << "";
    // A plus with no digit after it is no number and gives nothing to search for.
    QTest::newRow("lone plus") << " + " << "";
    QTest::newRow("empty") << "" << "";
}

void tst_phonenumber::searchableNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);

    QCOMPARE(utility::searchableNumber(number), expected);
}

// A link comes from outside the program, so whatever doesn't read as one number is refused whole.
// Separators, a host and parameters are the parts that may be left out.
void tst_phonenumber::numberFromLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("number"); // empty: refused
    QTest::addColumn<QByteArray>("dialled"); // what the calls manager makes of the number

    // Makes numbers of an exact length for the rows that test the bound.
    const auto digits = [](int count) { return QString(count, u'7'); };
    QTest::newRow("tel, encoded plus") << "tel:%2B46700000000" << "+46700000000" << QByteArray("0046700000000");
    // Percent codes are decoded before the separators are removed: "070%20123%2045" becomes "070
    // 123 45" and then 07012345.
    QTest::newRow("tel, encoded blanks") << "tel:070%20123%2045" << "07012345" << QByteArray("07012345");
    QTest::newRow("tel, visual separators") << "tel:+1-(212)-555.0100" << "+12125550100"
                                            << QByteArray("0012125550100");
    QTest::newRow("tel, extension not dialled") << "tel:+46701234567;ext=22" << "+46701234567"
                                                << QByteArray("0046701234567");
    // The context isn't put in front of the number; everything from the semicolon on is dropped.
    QTest::newRow("tel, local number in its context") << "tel:863-1234;phone-context=+1-914-555" << "8631234"
                                                      << QByteArray("8631234");
    QTest::newRow("tel, service code") << "tel:*21" << "*21" << QByteArray("*21");
    QTest::newRow("tel, double slash") << "tel://0701" << "0701" << QByteArray("0701");
    // In a tel link a colon makes the number invalid. In a sip link it starts a password and the
    // part before it is still used.
    QTest::newRow("tel, colon inside") << "tel:12:34" << "" << QByteArray();
    QTest::newRow("tel, encoded NUL") << "tel:2%000" << "" << QByteArray();
    // One round of decoding gives "%32", which is refused for its percent sign. A second round
    // would turn it into the number 2.
    QTest::newRow("tel, decoded only once") << "tel:%2532" << "" << QByteArray();
    QTest::newRow("tel, plus inside") << "tel:12+34" << "" << QByteArray();
    // Decodes to "*21#". The star alone is accepted, as the service code row shows, but the hash
    // is not.
    QTest::newRow("tel, hash is never dialled") << "tel:*21%23" << "" << QByteArray();
    QTest::newRow("tel, letters") << "tel:0701-CALL-ME" << "" << QByteArray();
    QTest::newRow("tel, Arabic-Indic digits") << QString::fromUtf8("tel:٠٧٠١٢٣") << "" << QByteArray();
    QTest::newRow("tel, encoded Arabic-Indic digits") << "tel:%D9%A1%D9%A2" << "" << QByteArray();
    QTest::newRow("tel, fullwidth digits") << QString::fromUtf8("tel:０７０１") << "" << QByteArray();
    // The bound applies to what is dialled, so the plus counts as two: 2 and 62 make 64, which
    // passes. With 63 digits it is 65 and refused.
    QTest::newRow("tel, 64 characters dialled") << "tel:+" + digits(62) << "+" + digits(62)
                                                << "00" + digits(62).toLatin1();
    QTest::newRow("tel, 65 characters dialled") << "tel:+" + digits(63) << "" << QByteArray();
    QTest::newRow("tel, 10,000 digits") << "tel:" + digits(10000) << "" << QByteArray();
    QTest::newRow("sip with host") << "sip:0701234567@10.0.0.5" << "0701234567" << QByteArray("0701234567");
    QTest::newRow("sip, user=phone") << "sip:+46701234567@pbx.example.org;user=phone" << "+46701234567"
                                     << QByteArray("0046701234567");
    // Parameters can stand inside the user part, before the "@", as well as after the host.
    // Neither kind may reach the number.
    QTest::newRow("sip, user parameters") << "sip:+46-70-1234567;isub=12@pbx:5060;user=phone" << "+46701234567"
                                          << QByteArray("0046701234567");
    QTest::newRow("sip, password") << "sip:1000:4321@pbx" << "1000" << QByteArray("1000");
    QTest::newRow("sip, name") << "sip:alice@pbx" << "" << QByteArray();
    QTest::newRow("sip, number without host") << "sip:200" << "200" << QByteArray("200");
    // Without an "@" the text may be a bare number, as in the row above, but dots make it a host.
    // Treated as separators, they would leave 10005 to dial.
    QTest::newRow("sip, host only") << "sip:10.0.0.5" << "" << QByteArray();
    QTest::newRow("sip, 10,000 digits") << "sip:" + digits(10000) + "@pbx" << "" << QByteArray();
    QTest::newRow("sips") << "sips:+4670123@pbx" << "+4670123" << QByteArray("004670123");
    QTest::newRow("callto") << "callto:0701" << "0701" << QByteArray("0701");
    QTest::newRow("callto, double slash") << "callto://+46701" << "+46701" << QByteArray("0046701");
    QTest::newRow("callto, name") << "callto:ada.lovelace" << "" << QByteArray();
    QTest::newRow("scheme is case-sensitive") << "TEL:123" << "" << QByteArray();
    QTest::newRow("other scheme") << "https://example.com/0701" << "" << QByteArray();
    // A good number, but not a link. writtenNumber() is the function that takes one without a
    // scheme.
    QTest::newRow("no scheme") << "0701234567" << "" << QByteArray();
    QTest::newRow("scheme only") << "tel:" << "" << QByteArray();
}

void tst_phonenumber::numberFromLink()
{
    QFETCH(QString, link);
    QFETCH(QString, number);
    QFETCH(QByteArray, dialled);

    const QString read = utility::numberFromLink(link);
    QCOMPARE(read, number);
    // Uses the default flags. For a refused link it also shows that an empty number stays empty
    // and nothing is dialled.
    QCOMPARE(utility::sanitizePhoneNumber(read), dialled);
}

// What a later start sends is taken only as a number as written; the
// bound counts a leading "+" as the "00" that is dialled.
void tst_phonenumber::writtenNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number"); // empty: refused

    QTest::newRow("separators") << "+46 (70) 123-45.67" << "+46701234567";
    QTest::newRow("service code") << "*21" << "*21";
    // Refused whole and not shortened to "*21", which would be a different code from the one
    // written.
    QTest::newRow("hash") << "*21#" << "";
    // The next three rows hold parts that other functions here cut away. In a written number they
    // are a reason to refuse.
    QTest::newRow("link") << "tel:0701" << "";
    QTest::newRow("address") << "0701@pbx" << "";
    QTest::newRow("parameter") << "0701;ext=2" << "";
    QTest::newRow("line feed") << "0701\n" << "";
    // The size is given because the text would otherwise end at the NUL. The literal is split so
    // that "\0" and the digits after it aren't read as one octal escape.
    QTest::newRow("NUL") << QString::fromUtf8("07\0" "01", 5) << "";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٧٠١") << "";
    QTest::newRow("64 digits") << QString(64, u'5') << QString(64, u'5');
    QTest::newRow("65 digits") << QString(65, u'5') << "";
    // The text has 64 characters, but with the plus dialled as "00" it comes to 65 and is over the
    // bound.
    QTest::newRow("plus and 63 digits") << "+" + QString(63, u'5') << "";
    QTest::newRow("10,000 digits") << QString(10000, u'5') << "";
    QTest::newRow("empty") << "" << "";
}

void tst_phonenumber::writtenNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, number);

    QCOMPARE(utility::writtenNumber(text), number);
}

QTEST_GUILESS_MAIN(tst_phonenumber)
#include "tst_phonenumber.moc"
