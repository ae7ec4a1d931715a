#include "base/qtlocalpeer.h"
#include "base/qtlockedfile.h"
#include "base/qtsingleapplication.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

using SharedTools::QtLockedFile;

namespace {

constexpr auto childVariable = "TST_GUARD_CHILD";
const QString appId = QStringLiteral("tst-guard");
// Ids of instances the tests make up: above any pid the kernel hands out
// (pid_max is at most 2^22), so the guarded child never has one of them.
constexpr qint64 firstMadeUpPid = qint64(1) << 23;
constexpr int tableSlots = QtSingleApplication::tableBytes / 8;

QList<qint64> tableSlotsOnDisk()
{
    QFile file(QtSingleApplication::tableKeyPath(appId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<qint64> cells(bytes.size() / 8);
    std::memcpy(cells.data(), bytes.constData(), size_t(cells.size()) * 8);
    return cells;
}

// A guarded application in a process of its own: says whether it found a
// running instance, and what stands in the table's last slot meanwhile.
int runChild(int argc, char** argv)
{
    QtSingleApplication app(appId, argc, argv);
    const QList<qint64> cells = tableSlotsOnDisk();
    if (cells.size() != tableSlots)
        return 2;
    std::printf("%s %lld\n", app.isRunning() ? "running" : "alone", static_cast<long long>(cells.last()));
    return 0;
}

QString runGuardedChild()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(scaledMs(30000));
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

QList<qint64> tableIds()
{
    const QList<qint64> cells = tableSlotsOnDisk();
    return cells.first(cells.indexOf(0) == -1 ? cells.size() : cells.indexOf(0));
}

void writeTable(const QList<qint64>& ids)
{
    QList<qint64> cells(tableSlots, 0);
    std::copy(ids.begin(), ids.end(), cells.begin());
    QFile file(QtSingleApplication::tableKeyPath(appId));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(reinterpret_cast<const char*>(cells.constData()), QtSingleApplication::tableBytes),
             QtSingleApplication::tableBytes);
}

// What instances leave in the runtime folder besides their table.
QStringList leftInRuntimeFolder()
{
    return QDir(QtLocalPeer::runtimeFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression("lockfile$|instances$|^qtsingleapplication-tst-guard-\\d+-"));
}

QString peerId(qint64 pid)
{
    return appId + '-' + QString::number(pid);
}

QByteArray frame(const QByteArray& body, quint32 announced)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(announced, bytes.data());
    return bytes + body;
}

} // namespace

class tst_singleinstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lockedFileExcludesOtherHolders();
    void receiving_data();
    void receiving();
    void collidingChecksumsKeepTheirChannels();
    void killedInstanceCountsAsGone();
    void fullTableTakesNoMore();
};

void tst_singleinstance::init()
{
    writeTable({});
}

// Two holders in one process stand for two processes: each opens the file
// on its own. Letting a write lock go deletes the file; a holder whose open
// file was deleted meanwhile locks the new one, so exclusion holds.
void tst_singleinstance::lockedFileExcludesOtherHolders()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("lock");
    QtLockedFile notOpen(path);
    QVERIFY(!notOpen.lock(QtLockedFile::WriteLock, false));
    QtLockedFile one(path);
    QtLockedFile other(path);
    QVERIFY(one.openForLocking() && other.openForLocking());

    QVERIFY(one.lock(QtLockedFile::WriteLock, false));
    QVERIFY(!other.lock(QtLockedFile::WriteLock, false));
    QVERIFY(!other.lock(QtLockedFile::ReadLock, false));
    QVERIFY(one.unlock());
    QVERIFY(!QFile::exists(path));
    QVERIFY(other.lock(QtLockedFile::ReadLock, false));
    QVERIFY(QFile::exists(path));
    QVERIFY(one.lock(QtLockedFile::ReadLock, false));
    QVERIFY(!one.lock(QtLockedFile::WriteLock, false));
    QCOMPARE(one.lockMode(), QtLockedFile::NoLock);
    QVERIFY(other.unlock());
    QVERIFY(one.lock(QtLockedFile::WriteLock, false));
    QCOMPARE(one.lockMode(), QtLockedFile::WriteLock);
    QVERIFY(!other.lock(QtLockedFile::WriteLock, false));
    QVERIFY(one.unlock());
    QVERIFY(other.lock(QtLockedFile::WriteLock, false));
    QVERIFY(!one.lock(QtLockedFile::WriteLock, false));
    QVERIFY(QFile::exists(path));
}

void tst_singleinstance::receiving_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("pauseMs"); // of the manual clock, after each piece
    QTest::addColumn<QString>("message"); // null: none arrives and no "ack"

    const QByteArray whole = frame("{\"type\":\"hangup\"}", 17);
    QTest::newRow("whole") << QList<QByteArray>{whole} << 0 << "{\"type\":\"hangup\"}";
    QTest::newRow("in pieces within the time")
        << QList<QByteArray>{whole.left(2), whole.mid(2, 6), whole.mid(8)} << QtLocalPeer::receiveStallMs / 2 - 1
        << "{\"type\":\"hangup\"}";
    // Each piece comes well within the time since the last one.
    QTest::newRow("trickles past the time")
        << QList<QByteArray>{whole.left(2), whole.mid(2, 6)} << QtLocalPeer::receiveStallMs / 2 + 1 << QString();
    QTest::newRow("empty message") << QList<QByteArray>{frame("", 0)} << 0 << "";
    QTest::newRow("body stalls") << QList<QByteArray>{frame("abc", 10)} << QtLocalPeer::receiveStallMs << QString();
    QTest::newRow("length stalls") << QList<QByteArray>{whole.left(3)} << QtLocalPeer::receiveStallMs << QString();
    QTest::newRow("too long") << QList<QByteArray>{frame("abc", QtLocalPeer::maxMessageBytes + 1)} << 0 << QString();
}

// The channel reads as bytes come, on the event loop; a message that is not
// whole a while after its connection began is dropped without an answer.
void tst_singleinstance::receiving()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, pauseMs);
    QFETCH(QString, message);

    const logTail log;
    manualClock time;
    QtLocalPeer receiver(nullptr, peerId(1), &time);
    QVERIFY(!receiver.isClient());
    QVERIFY(QtLocalPeer(nullptr, peerId(1)).isClient());
    QStringList received;
    connect(&receiver, &QtLocalPeer::messageReceived, this, [&received](const QString& text) { received << text; });

    const auto heldByReceiver = [&receiver] {
        const auto* socket = receiver.findChild<QLocalSocket*>();
        return socket ? socket->bytesAvailable() : -1;
    };
    QLocalSocket sender;
    sender.connectToServer(QtLocalPeer::socketPath(peerId(1)));
    QVERIFY(sender.waitForConnected(scaledMs(5000)));
    qint64 sent = 0;
    for (const QByteArray& piece : pieces) {
        sender.write(piece);
        QVERIFY(sender.waitForBytesWritten(scaledMs(5000)));
        sent += piece.size();
        // The receiver has read the piece once its side holds it, or took the message.
        QTRY_VERIFY(!received.isEmpty() || sender.state() != QLocalSocket::ConnectedState
                    || heldByReceiver() == sent);
        time.advance(pauseMs);
    }
    if (message.isNull()) {
        QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(sender.readAll(), QByteArray());
        QVERIFY(received.isEmpty());
        QVERIFY(log.text().contains("QtLocalPeer: Message reception failed"));
        return;
    }
    QTRY_COMPARE(sender.bytesAvailable(), 3);
    QCOMPARE(sender.readAll(), QByteArray("ack"));
    QCOMPARE(received, QStringList{message});
}

// Process ids whose names once had the same checksum: each instance
// listens on a channel of its own, and each hears only its own messages.
void tst_singleinstance::collidingChecksumsKeepTheirChannels()
{
    const qint64 first = 1000;
    qint64 second = first + 1;
    while (qChecksum(peerId(second).toUtf8()) != qChecksum(peerId(first).toUtf8()))
        ++second;
    std::map<qint64, QStringList> received;
    std::vector<std::unique_ptr<QtLocalPeer>> receivers;
    for (const qint64 pid : {first, second}) {
        receivers.push_back(std::make_unique<QtLocalPeer>(nullptr, peerId(pid)));
        QVERIFY2(!receivers.back()->isClient(), qPrintable(peerId(pid)));
        connect(receivers.back().get(), &QtLocalPeer::messageReceived, this,
                [&received, pid](const QString& text) { received[pid] << text; });
    }
    for (const qint64 pid : {first, second}) {
        QLocalSocket sender;
        sender.connectToServer(QtLocalPeer::socketPath(peerId(pid)));
        QVERIFY(sender.waitForConnected(scaledMs(5000)));
        const QByteArray body = QByteArray::number(pid);
        sender.write(frame(body, quint32(body.size())));
        QTRY_COMPARE(sender.bytesAvailable(), 3);
    }
    QCOMPARE(received[first], QStringList{QString::number(first)});
    QCOMPARE(received[second], QStringList{QString::number(second)});
}

// A killed instance leaves its id, its lock file and its socket: the id
// counts as gone, what it left is removed, and the next instance that ends
// normally takes it out of the table and leaves nothing behind either.
void tst_singleinstance::killedInstanceCountsAsGone()
{
    const qint64 gone = firstMadeUpPid;
    QFile leftOverLock(QtLocalPeer::socketPath(peerId(gone)) + "-lockfile");
    QVERIFY(leftOverLock.open(QIODevice::WriteOnly));
    leftOverLock.close();
    QFile leftOverSocket(QtLocalPeer::socketPath(peerId(gone)));
    QVERIFY(leftOverSocket.open(QIODevice::WriteOnly));
    leftOverSocket.close();
    writeTable({gone});
    QCOMPARE(runGuardedChild(), QString("alone 0"));
    QCOMPARE(tableIds(), QList<qint64>{});
    QCOMPARE(leftInRuntimeFolder(), QStringList{});
}

// The instances of the table run (this process holds their locks); one more
// finds the first of them and is refused a place rather than written past
// the table's end.
void tst_singleinstance::fullTableTakesNoMore()
{
    std::vector<std::unique_ptr<QtLocalPeer>> running;
    QList<qint64> ids;
    for (qint64 pid = firstMadeUpPid; pid < firstMadeUpPid + tableSlots - 1; ++pid) {
        running.push_back(std::make_unique<QtLocalPeer>(nullptr, peerId(pid)));
        QVERIFY(!running.back()->isClient());
        ids << pid;
    }
    writeTable(ids);
    const logTail log;
    QCOMPARE(runGuardedChild(), QString("running 0"));
    QCOMPARE(tableIds(), ids);
    QVERIFY(log.text().contains("instance table full, process not registered"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    // Short, so that socket names stay within the system's limit wherever
    // the build folder is; the children inherit it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    tst_singleinstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
