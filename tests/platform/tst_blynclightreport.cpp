#include "platform/blynclightreport.h"

#include <QTest>

using zuv::blynclightReport;

// The bytes a Blynclight lamp receives: report number 0, red, blue, green,
// the switches byte (off 0x01, flash 0x04, slow speed 0x08), tune, volume,
// end mark FF 22.
class tst_blynclightReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data();
    void bytes();
};

void tst_blynclightReport::bytes_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("off") << blynclightReport::off() << QByteArray("000000000100" "00ff22");
    QTest::newRow("red") << blynclightReport::lit(Qt::red, false) << QByteArray("00ff00000000" "00ff22");
    // Blue comes before green.
    QTest::newRow("green") << blynclightReport::lit(Qt::green, false) << QByteArray("000000ff0000" "00ff22");
    QTest::newRow("blue") << blynclightReport::lit(Qt::blue, false) << QByteArray("0000ff000000" "00ff22");
    QTest::newRow("yellow flashing") << blynclightReport::lit(Qt::yellow, true) << QByteArray("00ff00ff0c00" "00ff22");
}

void tst_blynclightReport::bytes()
{
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, expected);
    QCOMPARE(report.toHex(), expected);
}

QTEST_GUILESS_MAIN(tst_blynclightReport)
#include "tst_blynclightreport.moc"
