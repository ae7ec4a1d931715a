/*
 * Holds the cipher against a second implementation: what zuv::aes encrypts is opened by the
 * openssl tool, and the other way round, with the key derived here independently. Damaged input
 * must give an empty result and one logged warning, which logTail reads back. The scrambler is
 * checked by feeding it zero bytes, which makes the key in use visible. Its cases share the
 * process environment and a system settings folder that initTestCase() moves to a temporary place,
 * so each sets up and clears what it needs. The openssl program must be installed.
 */
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "tests/support/logtail.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plain ASCII, so toLocal8Bit() gives the same bytes under every usual locale.
const QString passphrase = QStringLiteral("correct horse battery staple");

// The key as the openssl tool takes it: hexadecimal of the 32 digest characters.
QString opensslKey()
{
    // The first toHex() turns the 16 digest bytes into 32 characters, and these characters are the
    // 256-bit key. The second writes them in the notation -K expects: a digest byte 0xab becomes
    // "ab" and then "6162", 64 digits in all.
    return QString::fromLatin1(QCryptographicHash::hash(passphrase.toLocal8Bit(), QCryptographicHash::Md5).toHex().toHex());
}

// The openssl tool run over the input; fails the test when it fails.
QByteArray openssl(const QStringList& mode, const QByteArray& iv, const QByteArray& input)
{
    QProcess tool;
    // With -K and -iv the tool uses the key as given and derives none from a password, so no salt
    // header is written before the cipher text.
    tool.start(QStringLiteral("openssl"), QStringList{QStringLiteral("enc")} + mode
                   + QStringList{QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"), opensslKey(),
                                 QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())});
    // Errors are returned as text in place of the output, so the caller's comparison fails and
    // shows them. QVERIFY cannot be used here, because it returns without a value.
    if (!tool.waitForStarted())
        return "openssl did not start";
    tool.write(input);
    // The tool reads until its input ends. With the channel left open it would go on waiting for
    // more.
    tool.closeWriteChannel();
    tool.waitForFinished();
    if (tool.exitCode() != 0)
        return "openssl failed: " + tool.readAllStandardError();
    return tool.readAllStandardOutput();
}

// Whether the process has the system's libcrypto mapped.
bool cryptoLibraryMapped()
{
    // Reads the Linux list of mapped files. If it cannot be opened, the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcrypto.so");
}

// For a 16-byte IV this gives 22 characters, where padded base64 has 24.
QByteArray unpadded64(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
}

} // namespace

// The encryption routines against the openssl tool, on damaged input, and the
// scrambler with the build's key and the system configuration's.
class tst_aes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: it watches the process before any other case has used the cipher.
    void libraryLoadedOnFirstUse();
    void roundTrips_data();
    void roundTrips();
    void acceptedForms();
    void rejectedInput_data();
    void rejectedInput();
    void scrambler();
    void scramblerKeyFromSystem_data();
    void scramblerKeyFromSystem();

private:
    QTemporaryDir m_systemConfig;
};

void tst_aes::initTestCase()
{
    QVERIFY(m_systemConfig.isValid());
    // Applies only to QSettings objects made later, so it has to come before the scrambler cases.
    // It keeps them from reading or changing the configuration of the machine.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

void tst_aes::libraryLoadedOnFirstUse()
{
    // Fails if the test program is itself linked against the library, or if something loaded it
    // earlier.
    QVERIFY(!cryptoLibraryMapped());
    const zuv::aes cipher(passphrase);
    const QString sealed = cipher.encrypt("plain");
    QVERIFY(cryptoLibraryMapped());
    QCOMPARE(cipher.decrypt(sealed), QByteArray("plain"));
}

void tst_aes::roundTrips_data()
{
    QTest::addColumn<QByteArray>("plain");
    // Padding is always added, so exactly 16 bytes of text encrypt to 32, and the empty row below
    // still gives one block of 16.
    QTest::newRow("one block") << QByteArray("0123456789abcdef");
    QTest::newRow("two blocks") << QByteArray("0123456789abcdef0123456789ABCDEF");
    QTest::newRow("not a block") << QByteArray("sk-live-20 bytes key");
    // The length is given because the constructor would otherwise stop at the first zero byte. The
    // 17 bytes are the 16 characters written and the closing zero of the literal.
    QTest::newRow("zero bytes inside") << QByteArray("key\0with\0zeros\0!", 17);
    QTest::newRow("leading zero") << QByteArray("\0rest", 5);
    QTest::newRow("empty") << QByteArray();
}

// Whatever one side encrypts, the other decrypts: the text form and the key
// derivation are what the platform uses.
void tst_aes::roundTrips()
{
    QFETCH(QByteArray, plain);
    const zuv::aes cipher(passphrase);

    const QString ours = cipher.encrypt(plain);
    // The form is the IV, a dot and the cipher text, both in base64 without "=". The dot is not in
    // the base64 alphabet, so the split is unambiguous.
    const QStringList parts = ours.split('.');
    QCOMPARE(parts.size(), 2);
    QVERIFY2(!ours.contains('='), qPrintable(ours));
    const QByteArray iv = QByteArray::fromBase64(parts[0].toLatin1());
    QCOMPARE(iv.size(), 16);
    // The IV is made of 16 letters and digits, not of arbitrary bytes.
    QVERIFY(QRegularExpression("^[A-Za-z0-9]{16}$").match(QString::fromLatin1(iv)).hasMatch());
    QCOMPARE(openssl({"-d"}, iv, QByteArray::fromBase64(parts[1].toLatin1())), plain);
    QCOMPARE(cipher.decrypt(ours), plain);

    // The other direction, with an IV chosen here, so decrypt() has to take it from the text.
    const QByteArray theirIv = "0123456789ABCDEF";
    const QByteArray theirs = openssl({"-e"}, theirIv, plain);
    QCOMPARE(cipher.decrypt(QString::fromLatin1(unpadded64(theirIv) + '.' + unpadded64(theirs))), plain);
}

void tst_aes::acceptedForms()
{
    const zuv::aes cipher(passphrase);
    const QByteArray plain = "twenty bytes of key.";
    const QByteArray iv = "ivivivivivivivi1";
    const QByteArray encrypted = openssl({"-e"}, iv, plain);

    // Padded base64 and parts after the second.
    QCOMPARE(cipher.decrypt(QString::fromLatin1(iv.toBase64() + '.' + encrypted.toBase64())), plain);
    // Whatever follows the second dot is ignored.
    QCOMPARE(cipher.decrypt(QString::fromLatin1(unpadded64(iv) + '.' + unpadded64(encrypted) + ".more.parts")), plain);
    // IVs are drawn anew for every text.
    QVERIFY(cipher.encrypt(plain) != cipher.encrypt(plain));
}

void tst_aes::rejectedInput_data()
{
    const QByteArray iv = "ivivivivivivivi1";
    // 43 characters, padded to 48 bytes: three blocks, so two intact ones can stand before a bad
    // one.
    const QByteArray encrypted = openssl({"-e"}, iv, "a secret of three blocks of text, forty-one");
    const QByteArray ivPart = unpadded64(iv) + '.';
    QByteArray lastByteFlipped = encrypted;
    // A changed cipher byte garbles the whole block it belongs to, here the one with the padding.
    // Key, IV and text are fixed, so the outcome is the same on every run.
    lastByteFlipped[lastByteFlipped.size() - 1] = static_cast<char>(lastByteFlipped.back() ^ 0x5a);

    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("warning");
    const QByteArray noSeparator = "missing '.' separator";
    const QByteArray badIv = "the IV is not 16 bytes";
    const QByteArray failed = "decryption failed";
    QTest::newRow("no separator") << passphrase << QString::fromLatin1(unpadded64(encrypted)) << noSeparator;
    QTest::newRow("empty input") << passphrase << QString() << noSeparator;
    QTest::newRow("short IV") << passphrase << QString::fromLatin1(unpadded64("short") + '.' + unpadded64(encrypted)) << badIv;
    QTest::newRow("empty IV") << passphrase << QString::fromLatin1('.' + unpadded64(encrypted)) << badIv;
    // The text form is correct here, so the mistake shows only when the cipher checks the padding.
    QTest::newRow("wrong passphrase") << "wrong" << QString::fromLatin1(ivPart + unpadded64(encrypted)) << failed;
    QTest::newRow("damaged last block") << passphrase << QString::fromLatin1(ivPart + unpadded64(lastByteFlipped)) << failed;
    // 40 bytes are two and a half blocks, and CBC decrypts whole blocks only.
    QTest::newRow("cut mid-block") << passphrase << QString::fromLatin1(ivPart + unpadded64(encrypted.left(40))) << failed;
    // Both remaining blocks decrypt, but the second ends in the "t" of "text" (byte value 116).
    // Padding bytes run from 1 to 16, so it cannot be the end of a message.
    QTest::newRow("last block missing") << passphrase << QString::fromLatin1(ivPart + unpadded64(encrypted.left(32))) << failed;
    // Even an empty text encrypts to one block of padding, so no bytes at all is an error and not
    // an empty text.
    QTest::newRow("no cipher text") << passphrase << QString::fromLatin1(ivPart) << failed;
}

// Never a part of the plain text: the blocks before a bad one decrypt fine
// on their own, and must not come back.
void tst_aes::rejectedInput()
{
    // Hides the constant of the same name, so the row decides which passphrase is used.
    QFETCH(QString, passphrase);
    QFETCH(QString, input);
    QFETCH(QByteArray, warning);
    logTail log;
    // An encrypted empty text also decrypts to an empty array, so the result alone does not prove
    // a rejection. The log checks below do.
    QCOMPARE(zuv::aes(passphrase).decrypt(input), QByteArray());
    QCOMPARE(log.text().count("aes::decrypt"), 1);
    QVERIFY2(log.text().contains(warning), log.text().constData());
}

void tst_aes::scrambler()
{
    // The tests' own key, as the local demo gives its own.
    const QByteArray key = "Test0Scrambler16";
    qputenv("ZUV_SCRAMBLER_KEY", key);
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray(64, '\x5a').toHex());
    const QByteArray data(20, '\0');
    // XOR with zero bytes shows the key stream: bytes 0 to 15, then 0 to 3.
    QCOMPARE(zuv::xorScramble(data), key + key.left(4));
    // 37 characters and the closing zero of the literal. The 38 bytes run through the 16-byte key
    // twice and six bytes into a third pass.
    const QByteArray text("any bytes\0at all, longer than one key", 38);
    // The scrambler is its own inverse, as a second XOR with the same key cancels the first.
    QCOMPARE(zuv::xorScramble(zuv::xorScramble(text)), text);
    QCOMPARE(zuv::xorScramble(QByteArray()), QByteArray());
    QCOMPARE(zuv::buildKeys::scrambledPassphrase(), QByteArray(64, '\x5a'));
    qunsetenv("ZUV_SCRAMBLER_KEY");
    qunsetenv("ZUV_SCRAMBLED_PASSPHRASE");
}

void tst_aes::scramblerKeyFromSystem_data()
{
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("warned");
    // Empty unless the build was given a key: the repository holds none.
    const QByteArray buildKey = ZUV_DEFAULT_SCRAMBLER_KEY;
    // The key expected when neither the environment nor the system setting offers a usable one.
    const QByteArray none = buildKey.isEmpty() ? QByteArray(16, '\0') : buildKey;
    QTest::newRow("unset") << QByteArray() << QVariant() << none << false;
    QTest::newRow("sixteen characters") << QByteArray() << QVariant("Deployment0Key16") << QByteArray("Deployment0Key16") << false;
    QTest::newRow("too short") << QByteArray() << QVariant("short") << none << true;
    // 16 characters but 17 bytes in UTF-8, so a check of the character count alone would let it
    // pass.
    QTest::newRow("not ASCII") << QByteArray() << QVariant(QString::fromUtf8("Deployment0Key1\u00e9")) << none << true;
    QTest::newRow("environment first") << QByteArray("Environment0Key1") << QVariant("Deployment0Key16") << QByteArray("Environment0Key1") << false;
    // A malformed variable is reported and skipped, and the system setting is still used.
    QTest::newRow("malformed environment") << QByteArray("bad") << QVariant("Deployment0Key16") << QByteArray("Deployment0Key16") << true;
}

void tst_aes::scramblerKeyFromSystem()
{
    QFETCH(QByteArray, environment);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, key);
    QFETCH(bool, warned);
    {
        // The braces around this object matter: its destructor writes the settings out before the
        // scrambler looks for them.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Kestovar", "Ostrand");
        // Removes the value of the row before, which the "unset" row relies on.
        system.clear();
        if (value.isValid())
            system.setValue("scramblerKey", value);
    }
    if (environment.isEmpty())
        qunsetenv("ZUV_SCRAMBLER_KEY");
    else
        qputenv("ZUV_SCRAMBLER_KEY", environment);
    logTail log;
    // The rows expect different keys within one process, so the key must be looked up anew and not
    // kept from the first use.
    QCOMPARE(zuv::xorScramble(QByteArray(16, '\0')), key);
    // Done before the remaining checks, because a failed check leaves the function at once.
    qunsetenv("ZUV_SCRAMBLER_KEY");
    QCOMPARE(log.text().contains("malformed key value"), warned);
    // The record names the setting, never its content.
    if (warned) {
        QVERIFY(!log.text().contains(value.toString().toUtf8()));
        // A short value such as "bad" could turn up inside an ordinary word, so it is searched for
        // only after a colon and a space.
        QVERIFY(environment.isEmpty() || !log.text().contains(": " + environment));
    }
}

QTEST_GUILESS_MAIN(tst_aes)
#include "tst_aes.moc"
