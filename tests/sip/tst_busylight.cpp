/*
 * Checks the way from a contact status to the reports a lamp receives: busylight turns the status
 * into one of its states and sends the matching reports through a backend. Most tests use a
 * recording backend that works on a record owned by the test, which sets the number of attached
 * lamps there and reads back reports, openings and closings. init() comes before the first status,
 * since it finds the lamps and darkens them. The last test runs the hidapi backend instead.
 */
#include "platform/blynclightreport.h"
#include "platform/hidapibusylight.h"
#include "platform/platformlog.h"
#include "sip/busylight.h"
#include "tests/support/recordingbusylightbackend.h"

#include <QMetaEnum>
#include <QTest>

#include <memory>

using zuv::blynclightReport;
using zuv::busylight;
using zuv::ContactStatus;

namespace {

// The expected reports are built by blynclightReport instead of being spelled out as bytes, so
// these tests check which report goes out and when, not its layout.
const QByteArray dark = blynclightReport::off();
const QByteArray green = blynclightReport::lit(Qt::green, false);
const QByteArray red = blynclightReport::lit(Qt::red, false);
const QByteArray flashingYellow = blynclightReport::lit(Qt::yellow, true);

// The backend keeps working on the caller's record until the light is destroyed, so the record
// must be declared before the light. Calling init() is left to the test.
std::unique_ptr<busylight> lightOn(recordingBusylightBackend::record& lamps)
{
    return std::make_unique<busylight>(std::make_unique<recordingBusylightBackend>(lamps));
}

} // namespace

class tst_busylight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusGivesState_data();
    void statusGivesState();
    void presenceDrivesEveryLamp();
    void withoutLampsNothingIsSent();
    void initAgainFindsLampsAndStartsDark();
    void destructionDarkensAndReleasesLamps();
    void realBackendWithoutLamp();
};

void tst_busylight::statusGivesState_data()
{
    // An int column, so that a row can also hold a bare number such as the 3 of the last one.
    QTest::addColumn<int>("status");
    QTest::addColumn<busylight::State>("state");
    QTest::newRow("idle") << int(ContactStatus::Idle) << busylight::Idle;
    QTest::newRow("in use") << int(ContactStatus::InUse) << busylight::Busy;
    QTest::newRow("busy") << int(ContactStatus::Busy) << busylight::Busy;
    QTest::newRow("ringing") << int(ContactStatus::Ringing) << busylight::Ringing;
    // A call held or with another one ringing is still a call.
    QTest::newRow("hold") << int(ContactStatus::Hold) << busylight::Busy;
    QTest::newRow("in use and hold") << int(ContactStatus::InUseAndHold) << busylight::Busy;
    QTest::newRow("in use and ringing") << int(ContactStatus::InUseAndRinging) << busylight::Busy;
    QTest::newRow("unavailable") << int(ContactStatus::Unavailable) << busylight::Off;
    QTest::newRow("hint removed") << int(ContactStatus::ExtensionHintRemoved) << busylight::Off;
    QTest::newRow("extension removed") << int(ContactStatus::ExtensionRemoved) << busylight::Off;
    QTest::newRow("unknown") << 3 << busylight::Off;
}

void tst_busylight::statusGivesState()
{
    QFETCH(int, status);
    QFETCH(busylight::State, state);
    QCOMPARE(busylight::stateForStatus(static_cast<ContactStatus::Enum>(status)), state);
}

// The own user's presence, one change after the other, reaches every lamp
// as the reports of its state; a change that keeps the state sends nothing.
void tst_busylight::presenceDrivesEveryLamp()
{
    recordingBusylightBackend::record lamps;
    lamps.attached = 2;
    const auto light = lightOn(lamps);
    light->init();
    QCOMPARE(light->deviceCount(), 2);
    const QList<QByteArray> darkOnly{dark};
    // One dark report for each lamp from init() alone. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(lamps.reports, (QList<QList<QByteArray>>{darkOnly, darkOnly}));

    struct step
    {
        ContactStatus::Enum status;
        busylight::State state;
        // What each lamp must receive for this one step; empty when the state stays the same.
        QList<QByteArray> reports;
    };
    // A new colour is always preceded by a dark report, while Off is the dark report alone. From
    // InUse to Hold the state stays Busy, so nothing is expected.
    const QList<step> steps{
        {ContactStatus::Idle, busylight::Idle, {dark, green}},
        {ContactStatus::InUse, busylight::Busy, {dark, red}},
        {ContactStatus::Hold, busylight::Busy, {}},
        {ContactStatus::InUseAndHold, busylight::Busy, {}},
        {ContactStatus::Ringing, busylight::Ringing, {dark, flashingYellow}},
        {ContactStatus::InUseAndRinging, busylight::Busy, {dark, red}},
        {ContactStatus::Busy, busylight::Busy, {}},
        {ContactStatus::Unavailable, busylight::Off, {dark}},
        {ContactStatus::Idle, busylight::Idle, {dark, green}},
    };
    for (const step& change : steps) {
        const char* label = QMetaEnum::fromType<ContactStatus::Enum>().valueToKey(change.status);
        // Empties each lamp's list but keeps the lists themselves, one for each lamp, so only the
        // coming change is compared.
        for (QList<QByteArray>& received : lamps.reports)
            received.clear();
        light->setStatus(change.status);
        QVERIFY2(light->state() == change.state, label);
        for (const QList<QByteArray>& received : std::as_const(lamps.reports))
            QVERIFY2(received == change.reports, label);
    }
    QCOMPARE(lamps.strayReports, 0);
}

// No lamp attached: the state is still kept, but no report is sent and no
// lamp is released at the end.
void tst_busylight::withoutLampsNothingIsSent()
{
    recordingBusylightBackend::record lamps;
    auto light = lightOn(lamps);
    light->init();
    QCOMPARE(light->deviceCount(), 0);
    light->setStatus(ContactStatus::Ringing);
    QCOMPARE(light->state(), busylight::Ringing);
    light.reset();
    // Looking for lamps counts as an opening even when none is found, but there is then nothing to
    // close.
    QCOMPARE(lamps.openings, 1);
    QCOMPARE(lamps.closings, 0);
    QCOMPARE(lamps.strayReports, 0);
}

// A lamp plugged in later is found by the next init, which darkens every
// lamp and forgets the state shown: the same state is then shown again.
void tst_busylight::initAgainFindsLampsAndStartsDark()
{
    recordingBusylightBackend::record lamps;
    lamps.attached = 1;
    const auto light = lightOn(lamps);
    light->init();
    light->setStatus(ContactStatus::InUse);
    // The first dark report comes from init(), the second dark and the red from the change to
    // InUse.
    QCOMPARE(lamps.reports, (QList<QList<QByteArray>>{{dark, dark, red}}));

    lamps.attached = 2;
    light->init();
    QCOMPARE(lamps.openings, 2);
    QCOMPARE(light->deviceCount(), 2);
    QCOMPARE(light->state(), busylight::Off);
    light->setStatus(ContactStatus::InUse);
    // Three reports for each lamp, the first one included: its earlier three are gone, as the
    // record starts over with the second opening. Had the light still held Busy, the second InUse
    // would have sent nothing.
    const QList<QByteArray> shown{dark, dark, red};
    QCOMPARE(lamps.reports, (QList<QList<QByteArray>>{shown, shown}));
}

void tst_busylight::destructionDarkensAndReleasesLamps()
{
    recordingBusylightBackend::record lamps;
    lamps.attached = 2;
    auto light = lightOn(lamps);
    light->init();
    light->setStatus(ContactStatus::Ringing);
    light.reset();
    // The lamps were flashing yellow, so a dark last report can only come from the destruction.
    // One closing covers both lamps.
    for (const QList<QByteArray>& received : std::as_const(lamps.reports))
        QCOMPARE(received.last(), dark);
    QCOMPARE(lamps.closings, 1);
    QCOMPARE(lamps.open, 0);
    QCOMPARE(lamps.strayReports, 0);
}

// The program's own backend on a machine without a lamp (this one: no
// Blynclight is attached here): hidapi loads, nothing is found and nothing fails.
void tst_busylight::realBackendWithoutLamp()
{
    // Static, so that the lambda can use it without a capture.
    static QStringList warnings;
    zuv::platformLog::setWarningSink([](const QObject*, const QString& description, const QString& data) {
        warnings << description + ' ' + data;
    });
    busylight light(std::make_unique<zuv::hidapiBusylight>());
    light.init();
    // Taken out before the checks, because a failing QVERIFY2 returns at once and would leave the
    // sink in place.
    zuv::platformLog::setWarningSink(nullptr);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    // Skips before the status is set, so a lamp that is attached is not turned red by the test.
    if (light.deviceCount() > 0)
        QSKIP("a Blynclight is attached to this machine");
    light.setStatus(ContactStatus::InUse);
    QCOMPARE(light.state(), busylight::Busy);
}

QTEST_GUILESS_MAIN(tst_busylight)
#include "tst_busylight.moc"
