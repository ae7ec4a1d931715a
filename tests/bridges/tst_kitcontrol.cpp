// The stand-in kits' shared control: its answers to each op, its socket
// (user-only, stale sockets replaced, foreign files left alone, peers of
// another user refused, lines split or joined across reads, a bound on a
// line), the kit's callback thread, and mutated control lines.
#include "bridges/sdk/kitcontrol/kitcallbackthread.h"
#include "bridges/sdk/kitcontrol/kitcontrol.h"
#include "bridges/sdk/kitcontrol/kitcontrolserver.h"
#include "bridges/sdk/kitcontrol/kitdevices.h"
#include "bridges/sdk/kitcontrol/kitdriver.h"
#include "bridges/sdk/kitcontrol/kitstandin.h"
#include "kitcontrolclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuv;

namespace {

// Notes what the control asked of it; "press" with button "broken" fails.
class recordingDriver : public kitDriver
{
public:
    QString attached(int id, const QJsonObject&) override { return note(QStringLiteral("attached %1").arg(id)); }
    QString detached(int id) override { return note(QStringLiteral("detached %1").arg(id)); }
    QString press(int id, const QString& button, bool value, const QJsonObject&) override
    {
        // This returns before note(), so a refused press leaves nothing in m_notes; the row "press
        // refused by the kit" counts on that with its empty list.
        if (button == QLatin1String("broken"))
            return QStringLiteral("no such button");
        // The button and the value are filled in by one arg() call, so a button name holding "%3",
        // which the mutated lines could produce, is not expanded a second time.
        return note(QStringLiteral("press %1 %2 %3").arg(id).arg(button, kitDevices::argumentText(value)));
    }
    QString key(int id, const QString& key) override { return note(QStringLiteral("key %1 %2").arg(id).arg(key)); }

    // Hands over the notes and empties the list under one lock, so a note added from another
    // thread meanwhile lands either in this list or in the next, never in both.
    QStringList take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_notes, {});
    }

private:
    // The empty string returned means success, which kitControl answers with {"ok":true}; any text
    // returned instead goes out as the reply's "error".
    QString note(const QString& text)
    {
        std::lock_guard lock(m_mutex);
        m_notes.append(text);
        return {};
    }

    std::mutex m_mutex;
    // Holds the notes in the order of the calls; touch it only with m_mutex held.
    QStringList m_notes;
};

// Replies compared through this ignore spacing, key order and the closing newline. Text that does
// not parse, or is no object, gives an empty object, which mutatedLinesAlwaysGetAnAnswer takes as
// no answer.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// XDG_RUNTIME_DIR must be set when this is called; without it the path would be "/name", in the
// root folder.
QString runtimePath(const char* name)
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

class tst_kitcontrol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersEachOp_data();
    void answersEachOp();
    void recordsCallsAsText();
    void socketIsUserOnlyAndGoesWithTheServer();
    void replacesOnlyAStaleSocketOfItsOwn();
    void splitAndJoinedLinesAndTheLineBound();
    void refusesAPeerOfAnotherUser();
    void callbacksRunInOrderOnTheKitsThread();
    void standInListensWhereTheEnvironmentSays();
    void mutatedLinesAlwaysGetAnAnswer();
};

// Each row sends the "setup" lines first, then "line". The "notes" are only what the driver was
// asked because of "line", so an op that fails before it reaches the driver, or only reads, has an
// empty list.
void tst_kitcontrol::answersEachOp_data()
{
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("notes");

    const QByteArrayList none;
    const QByteArrayList one{R"({"op":"attach","id":7,"name":"Desk"})"};
    // The order matters: 7 is attached before 9, so an op without an "id" must pick 7, while
    // "id":9 shows that the id is heeded.
    const QByteArrayList two{R"({"op":"attach","id":7})", R"({"op":"attach","id":9})"};
    QTest::newRow("attach") << none << QByteArray(R"({"op":"attach","id":7,"name":"Desk"})") << QByteArray(R"({"ok":true})")
                            << QStringList{"attached 7"};
    QTest::newRow("attach twice") << one << QByteArray(R"({"op":"attach","id":7})")
                                  << QByteArray(R"({"error":"device 7 is attached already"})") << QStringList{};
    QTest::newRow("attach without id") << none << QByteArray(R"({"op":"attach"})")
                                       << QByteArray(R"({"error":"\"id\" must be a number from 0 to 65535"})") << QStringList{};
    // 65536 is one past the end of the range; cut to 16 bits it would become 0, a valid id, so it
    // has to be refused before any such narrowing.
    QTest::newRow("attach id too big") << none << QByteArray(R"({"op":"attach","id":65536})")
                                       << QByteArray(R"({"error":"\"id\" must be a number from 0 to 65535"})") << QStringList{};
    // A fraction must be refused and not rounded down to device 1.
    QTest::newRow("attach id not whole") << none << QByteArray(R"({"op":"attach","id":1.5})")
                                         << QByteArray(R"({"error":"\"id\" must be a number from 0 to 65535"})") << QStringList{};
    // A device starts with all four flags false, and reading the state does not call the driver.
    QTest::newRow("state") << one << QByteArray(R"({"op":"state"})")
                           << QByteArray(R"({"devices":[{"id":7,"name":"Desk","ringer":false,"hook":false,"mute":false,"online":false}]})")
                           << QStringList{};
    QTest::newRow("default name") << none << QByteArray(R"({"op":"attach","id":3})") << QByteArray(R"({"ok":true})")
                                  << QStringList{"attached 3"};
    QTest::newRow("detach") << two << QByteArray(R"({"op":"detach","id":9})") << QByteArray(R"({"ok":true})")
                            << QStringList{"detached 9"};
    QTest::newRow("detach first by default") << two << QByteArray(R"({"op":"detach"})") << QByteArray(R"({"ok":true})")
                                             << QStringList{"detached 7"};
    QTest::newRow("detach unknown") << one << QByteArray(R"({"op":"detach","id":8})") << QByteArray(R"({"error":"no device 8"})")
                                    << QStringList{};
    QTest::newRow("press") << two << QByteArray(R"({"op":"press","id":9,"button":"mute","value":false})")
                           << QByteArray(R"({"ok":true})") << QStringList{"press 9 mute false"};
    // Two defaults at once: without "id" the first device, 7, is meant, and without "value" the
    // button counts as pressed.
    QTest::newRow("press pressed by default") << one << QByteArray(R"({"op":"press","button":"answer"})")
                                              << QByteArray(R"({"ok":true})") << QStringList{"press 7 answer true"};
    QTest::newRow("press without a device") << none << QByteArray(R"({"op":"press","button":"answer"})")
                                            << QByteArray(R"({"error":"no device is attached"})") << QStringList{};
    QTest::newRow("press without button") << one << QByteArray(R"({"op":"press","id":7})")
                                          << QByteArray(R"({"error":"\"button\" must name a button"})") << QStringList{};
    // The number 1 is not accepted as true, and the driver is not called.
    QTest::newRow("press value not bool") << one << QByteArray(R"({"op":"press","button":"mute","value":1})")
                                          << QByteArray(R"({"error":"\"value\" must be true or false"})") << QStringList{};
    // The driver's own text comes back unchanged as the error.
    QTest::newRow("press refused by the kit") << one << QByteArray(R"({"op":"press","button":"broken"})")
                                              << QByteArray(R"({"error":"no such button"})") << QStringList{};
    QTest::newRow("key") << one << QByteArray(R"({"op":"key","key":"#"})") << QByteArray(R"({"ok":true})")
                         << QStringList{"key 7 #"};
    // Both characters are valid keys by themselves; the row shows that "key" must hold exactly
    // one.
    QTest::newRow("key not a key") << one << QByteArray(R"({"op":"key","key":"55"})")
                                   << QByteArray(R"({"error":"\"key\" must be one of 0-9, * and #"})") << QStringList{};
    QTest::newRow("unknown op") << none << QByteArray(R"({"op":"dance"})") << QByteArray(R"({"error":"unknown op \"dance\""})")
                                << QStringList{};
    // Valid JSON of the wrong kind gets its own error, apart from the "not JSON" that malformed
    // text gets in splitAndJoinedLinesAndTheLineBound.
    QTest::newRow("not an object") << none << QByteArray(R"([1,2])") << QByteArray(R"({"error":"not a JSON object"})")
                                   << QStringList{};
}

void tst_kitcontrol::answersEachOp()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, notes);

    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    // Compared as raw bytes, unlike the reply below, so this also pins the framing: an answer is
    // compact JSON with one newline at its end.
    for (const QByteArray& step : setup)
        QCOMPARE(control.answer(step), QByteArray(R"({"ok":true})" "\n"));
    // Drops the "attached" notes of the setup, which would otherwise come before those of the
    // tested line.
    driver.take();
    QCOMPARE(object(control.answer(line)), object(reply));
    QCOMPARE(driver.take(), notes);
}

void tst_kitcontrol::recordsCallsAsText()
{
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    // The arguments may differ in number and type. A number is written in decimal, a flag as true
    // or false and a string without quotes, so SetRinger with 1 and true becomes
    // "SetRinger(1,true)".
    devices.record(QStringLiteral("SetRinger"), ushort(1), true);
    devices.record(QStringLiteral("SetSoftphoneReady"), false);
    devices.record(QStringLiteral("Uninitialize"));
    devices.record(QStringLiteral("incomingCall"), QStringLiteral("101"));
    QCOMPARE(object(control.answer(R"({"op":"calls"})")).value("calls").toArray(),
             QJsonArray({"SetRinger(1,true)", "SetSoftphoneReady(false)", "Uninitialize()", "incomingCall(101)"}));
    // Cleared once read with "clear".
    QCOMPARE(object(control.answer(R"({"op":"calls","clear":true})")).value("calls").toArray().size(), 4);
    // The first read left the four calls in place; the read with "clear" still returned all four
    // and only then emptied the list, so this third one finds nothing.
    QCOMPARE(object(control.answer(R"({"op":"calls"})")).value("calls").toArray(), QJsonArray());

    // A flag set by the kit shows in the state; one for an unknown device is dropped.
    QVERIFY(devices.attach(1, QStringLiteral("One")));
    QVERIFY(devices.set(1, QStringLiteral("ringer"), true));
    // set() reports whether the device is known. The state's size of 1 below shows that a flag for
    // device 2 did not create it.
    QVERIFY(!devices.set(2, QStringLiteral("ringer"), true));
    QCOMPARE(devices.state().at(0).toObject().value("ringer"), QJsonValue(true));
    QCOMPARE(devices.state().size(), 1);
}

void tst_kitcontrol::socketIsUserOnlyAndGoesWithTheServer()
{
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    const QString path = runtimePath("mode");
    {
        // The inner block ends the server's life before the check that its socket file is gone.
        kitControlServer server(control);
        QVERIFY(server.start(path));
        struct stat info;
        // lstat does not follow a symbolic link, so the path itself has to be the socket, not a
        // link to one.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // The mask drops the file type from st_mode and keeps the permission bits: read and write
        // for the owner, nothing for group and others.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        kitControlClient client;
        QVERIFY(client.connectTo(path));
        QCOMPARE(client.ask(R"({"op":"state"})"), object(R"({"devices":[]})"));
    }
    QVERIFY(!QFile::exists(path));

    // A second server on a live socket is refused and leaves it be.
    kitControlServer first(control);
    QVERIFY(first.start(path));
    kitControlServer second(control);
    // The start must find out that somebody listens before it removes anything. Had it unlinked
    // the path first, the client below could no longer reach the first server.
    QVERIFY(!second.start(path));
    kitControlClient client;
    QVERIFY(client.connectTo(path));
    QCOMPARE(client.ask(R"({"op":"state"})"), object(R"({"devices":[]})"));
}

void tst_kitcontrol::replacesOnlyAStaleSocketOfItsOwn()
{
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);

    // A socket nobody listens on any more.
    const QString stale = runtimePath("stale");
    // Closing a bound socket does not remove its file, so the path stays behind with no one
    // listening and a connect to it is refused. That is what a server that died without cleaning
    // up leaves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    {
        kitControlServer server(control);
        QVERIFY(server.start(stale));
        kitControlClient client;
        QVERIFY(client.connectTo(stale));
    }

    // A file that is no socket stays as it was, and the server does not start.
    const QString taken = runtimePath("taken");
    QFile file(taken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    // One server makes both refused starts, so a failed start must leave it fit for another try.
    // The second path adds 200 characters to the folder's, more than the 108 bytes that sun_path
    // holds on Linux.
    kitControlServer server(control);
    QVERIFY(!server.start(taken));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));

    // Nor does a path too long for a socket.
    QVERIFY(!server.start(runtimePath("x") + QString(200, QLatin1Char('x'))));
}

void tst_kitcontrol::splitAndJoinedLinesAndTheLineBound()
{
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    kitControlServer server(control);
    const QString path = runtimePath("lines");
    QVERIFY(server.start(path));
    kitControlClient client;
    QVERIFY(client.connectTo(path));

    // Every byte is written by itself, so the server may get the line in many reads and has to
    // keep the unfinished part until the newline comes.
    for (char byte : QByteArray(R"({"op":"attach","id":4})" "\n"))
        client.write(QByteArray(1, byte));
    QCOMPARE(object(client.readLine()), object(R"({"ok":true})"));
    // One write with two ops and a blank line between them. Only two replies follow: an answer to
    // the blank line would be read as the second one and fail the comparison.
    client.write(R"({"op":"press","button":"mute"})" "\n\n" R"({"op":"key","key":"1"})" "\n");
    QCOMPARE(object(client.readLine()), object(R"({"ok":true})"));
    QCOMPARE(object(client.readLine()), object(R"({"ok":true})"));
    // The notes can be taken without waiting, as the reply to each op depends on what the driver
    // returned and so comes after its note. The attach is still among them, as nothing took it
    // before.
    QCOMPARE(driver.take(), (QStringList{"attached 4", "press 4 mute true", "key 4 1"}));
    // Malformed JSON is answered and the connection stays.
    QVERIFY(client.ask("{\"op\":").value("error").toString().startsWith("not JSON"));

    // No newline is sent, so the bound has to act on the unfinished line; waiting for its end
    // would let the buffer grow without limit. The error goes out first, then the connection is
    // closed.
    client.write(QByteArray(kitControlServer::maxLine + 10, 'x'));
    QCOMPARE(object(client.readLine()), object(R"({"error":"line too long"})"));
    QVERIFY(client.closedByPeer());

    // Another client is still served.
    kitControlClient next;
    QVERIFY(next.connectTo(path));
    // The device attached by the first client is still there: devices belong to kitDevices, not to
    // a connection.
    QCOMPARE(next.ask(R"({"op":"state"})").value("devices").toArray().size(), 1);
}

void tst_kitcontrol::refusesAPeerOfAnotherUser()
{
    // Changing to another user id, which the child does below, needs root.
    if (::geteuid() != 0)
        QSKIP("only root can connect as another user here");
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    kitControlServer server(control);
    // A folder and socket that another user could reach, so that only the peer check stands in the way.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // QTemporaryDir makes a folder that only its owner can enter, so it is opened here to let the
    // other user reach the socket.
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString path = folder.filePath(QStringLiteral("control"));
    QVERIFY(server.start(path));
    // Must come after start(), which creates the socket with mode 0600; otherwise the child's
    // connect would already fail on the permissions.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);

    const pid_t child = ::fork();
    // The child reports through its exit code: 0 nothing was served, 1 an answer came, 2 the user
    // could not be changed, 3 no connection. It leaves by _exit so that destructors and exit
    // handlers copied from the parent do not run twice. The group is changed first, since after
    // setuid the right to do so is gone.
    if (child == 0) {
        // The other user asks for the state; it is served nothing.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        // The size less one leaves out the closing zero byte. The server may have hung up by the
        // time this is sent; MSG_NOSIGNAL turns the SIGPIPE that would kill the child into a plain
        // error.
        const char request[] = "{\"op\":\"state\"}\n";
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        char answer[64];
        ::_exit(::read(fd, answer, sizeof answer) <= 0 ? 0 : 1);
    }
    int status = 0;
    // The test's thread blocks here until the child ends, so the server has to turn the peer away
    // without the help of this thread's event loop.
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to hold before WEXITSTATUS means
    // anything.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void tst_kitcontrol::callbacksRunInOrderOnTheKitsThread()
{
    kitCallbackThread callbacks;
    std::mutex mutex;
    QList<int> order;
    bool elsewhere = true;
    const std::thread::id testThread = std::this_thread::get_id();
    // Should this run after all, its -1 would stand in the list and break the comparison with 0 to
    // 99.
    callbacks.post([&] { order.append(-1); }); // before start: dropped
    callbacks.start();
    // i is captured by value, as the loop has moved on by the time a callback runs; the rest is
    // shared by reference and used under the mutex.
    for (int i = 0; i < 100; ++i)
        callbacks.post([&, i] {
            std::lock_guard lock(mutex);
            order.append(i);
            // Once false it stays false, so a single callback on the wrong thread fails the test.
            elsewhere = elsewhere && std::this_thread::get_id() != testThread && callbacks.isCurrent();
        });
    // Polls for up to ten seconds, taking the mutex each time because the callbacks may still be
    // appending.
    QTRY_VERIFY_WITH_TIMEOUT(([&] { std::lock_guard lock(mutex); return order.size() == 100; }()), 10000);
    // The list and the flag are read below without the mutex, which relies on no callback running
    // once stop() has returned.
    callbacks.stop();
    callbacks.post([&] { order.append(-1); }); // after stop: dropped
    QList<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.append(i);
    QCOMPARE(order, expected);
    QVERIFY(elsewhere);
    QVERIFY(!callbacks.isCurrent());
}

void tst_kitcontrol::standInListensWhereTheEnvironmentSays()
{
    recordingDriver driver;
    const QString path = runtimePath("chosen");
    qputenv("ZUV_KIT_CONTROL", QFile::encodeName(path));
    kitStandIn kit(QStringLiteral("test"));
    QVERIFY(kit.start(driver));
    // A running kit refuses a second start and keeps its path and its socket.
    QVERIFY(!kit.start(driver));
    QCOMPARE(kit.controlPath(), path);
    kitControlClient client;
    QVERIFY(client.connectTo(path));
    QCOMPARE(client.ask(R"({"op":"attach","id":2})"), object(R"({"ok":true})"));
    kit.stop();
    QVERIFY(!kit.isRunning());
    QVERIFY(!QFile::exists(path));
    // The devices stay while the kit is down.
    QCOMPARE(kit.devices().state().size(), 1);

    // Without the variable: the runtime folder and the vendor's name.
    qunsetenv("ZUV_KIT_CONTROL");
    // The same object starts again at another path, so the variable is read at each start and not
    // once in the constructor.
    QVERIFY(kit.start(driver));
    QCOMPARE(kit.controlPath(), runtimePath("zuv-kit-test"));
    kit.stop();

    // Without a runtime folder either: the user-only one Qt makes; named
    // for this process, as test runs in parallel share that folder.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // This is the path Qt builds for its runtime location when XDG_RUNTIME_DIR is not set: the
    // temporary folder and "runtime-" with the user's login name.
    const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    kitStandIn own(QStringLiteral("test-%1").arg(QCoreApplication::applicationPid()));
    // The result is kept and checked only after the variable is back. A failing QVERIFY returns at
    // once, and the tests after this one would then run without a runtime folder.
    const bool started = own.start(driver);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(started);
    QCOMPARE(QFileInfo(own.controlPath()).path(), fallback);
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(fallback).constData(), &folder), 0);
    // The mask keeps the bits of group and others: 0700 gives 0, while 0755 would give 055 and
    // fail.
    QCOMPARE(folder.st_mode & 077, 0u);
    kitControlClient ownClient;
    QVERIFY(ownClient.connectTo(own.controlPath()));
    // The list is empty although the other kit still holds device 2: each kitStandIn has its own
    // devices.
    QCOMPARE(ownClient.ask(R"({"op":"state"})"), object(R"({"devices":[]})"));
    own.stop();
}

void tst_kitcontrol::mutatedLinesAlwaysGetAnAnswer()
{
    const QByteArrayList corpus{
        R"({"op":"attach","id":7,"name":"Desk"})", R"({"op":"detach","id":7})",
        R"({"op":"press","id":7,"button":"answer","value":true})", R"({"op":"key","id":7,"key":"5"})",
        R"({"op":"state"})", R"({"op":"calls","clear":true})"};
    kitDevices devices;
    recordingDriver driver;
    kitControl control(devices, driver);
    // The fixed seed gives the same sequence of lines on every run; the clock only decides how
    // many of them a slow machine gets through.
    QRandomGenerator random(70);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 20000 && clock.elapsed() < 5000; ++round) {
        QByteArray line = corpus.at(random.bounded(int(corpus.size())));
        // The upper bound is exclusive, so a line gets one to four changes.
        for (int change = random.bounded(1, 5); change > 0; --change) {
            // The position may equal the size. Inserting there appends and removing there does
            // nothing, but overwriting has no byte to change, hence the check in the default case.
            const int at = random.bounded(int(line.size()) + 1);
            switch (random.bounded(4)) {
            case 0: line.insert(at, char(random.bounded(256))); break;
            case 1: line.remove(at, random.bounded(1, 4)); break;
            case 2: line.insert(at, corpus.at(random.bounded(int(corpus.size()))).mid(random.bounded(10))); break;
            default: if (at < line.size()) line[at] = char(random.bounded(256)); break;
            }
        }
        // The line goes straight to the control, so a newline put in by a change stays part of it
        // and is not split off as it would be on the socket. Devices live on from round to round,
        // so lines meet ever different states.
        const QJsonObject reply = object(control.answer(line));
        // Every reply holds at least "ok", "error", "devices" or "calls", so an empty object means
        // none came or it did not parse. The line is shown percent-encoded because it may hold any
        // byte.
        if (reply.isEmpty())
            QFAIL(qPrintable(QStringLiteral("no answer to %1").arg(QString::fromLatin1(line.toPercentEncoding()))));
        // Without this the notes would pile up over up to 20000 rounds.
        driver.take();
    }
}

QTEST_GUILESS_MAIN(tst_kitcontrol)
#include "tst_kitcontrol.moc"
