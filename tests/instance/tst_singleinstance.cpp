#include "app/base/qtlocalpeer.h"
#include "app/base/qtlockedfile.h"
#include "app/base/qtsingleapplication.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

using SharedTools::QtLockedFile;

namespace {

constexpr auto childVariable = "TST_GUARD_CHILD";
const QString appId = QStringLiteral("tst-guard");
constexpr int tableSlots = QtSingleApplication::tableBytes / 8;

// A guarded application in a process of its own: says whether it found a
// running instance, and what stands in the table's last slot meanwhile.
int runChild(int argc, char** argv)
{
    QtSingleApplication app(appId, argc, argv);
    QSharedMemory table(QtSingleApplication::tableKeyPath(appId));
    if (!table.attach())
        return 2;
    const qint64 lastSlot = static_cast<const qint64*>(table.constData())[tableSlots - 1];
    std::printf("%s %lld\n", app.isRunning() ? "running" : "alone", static_cast<long long>(lastSlot));
    return 0;
}

QString runGuardedChild()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(30000);
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

QList<qint64> tableIds(QSharedMemory& table)
{
    QList<qint64> ids;
    const auto* slot = static_cast<const qint64*>(table.constData());
    for (int i = 0; i < tableSlots && slot[i] != 0; ++i)
        ids << slot[i];
    return ids;
}

void writeTable(QSharedMemory& table, const QList<qint64>& ids)
{
    auto* slot = static_cast<qint64*>(table.data());
    std::fill(slot, slot + tableSlots, 0);
    std::copy(ids.begin(), ids.end(), slot);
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
    void cleanup();
    void lockedFileExcludesOtherHolders();
    void receiving_data();
    void receiving();
    void killedInstanceCountsAsGone();
    void fullTableTakesNoMore();

private:
    QSharedMemory m_table;
};

void tst_singleinstance::init()
{
    m_table.setKey(QtSingleApplication::tableKeyPath(appId));
    QVERIFY(m_table.create(QtSingleApplication::tableBytes) || m_table.attach());
    writeTable(m_table, {});
}

void tst_singleinstance::cleanup()
{
    m_table.detach();
}

// Two holders in one process stand for two processes: each opens the file
// on its own. The file stays after every unlock.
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
    QVERIFY(QFile::exists(path));
    QVERIFY(other.lock(QtLockedFile::ReadLock, false));
    QVERIFY(one.lock(QtLockedFile::ReadLock, false));
    QVERIFY(!one.lock(QtLockedFile::WriteLock, false));
    QCOMPARE(one.lockMode(), QtLockedFile::NoLock);
    QVERIFY(other.unlock());
    QVERIFY(one.lock(QtLockedFile::WriteLock, false));
    QCOMPARE(one.lockMode(), QtLockedFile::WriteLock);
}

void tst_singleinstance::receiving_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("pauseMs"); // of the manual clock, after each piece
    QTest::addColumn<QString>("message"); // null: none arrives and no "ack"

    const QByteArray whole = frame("{\"type\":\"hangup\"}", 17);
    QTest::newRow("whole") << QList<QByteArray>{whole} << 0 << "{\"type\":\"hangup\"}";
    QTest::newRow("in pieces, none stalls")
        << QList<QByteArray>{whole.left(2), whole.mid(2, 6), whole.mid(8)} << QtLocalPeer::receiveStallMs - 1
        << "{\"type\":\"hangup\"}";
    QTest::newRow("empty message") << QList<QByteArray>{frame("", 0)} << 0 << "";
    QTest::newRow("body stalls") << QList<QByteArray>{frame("abc", 10)} << QtLocalPeer::receiveStallMs << QString();
    QTest::newRow("length stalls") << QList<QByteArray>{whole.left(3)} << QtLocalPeer::receiveStallMs << QString();
    QTest::newRow("too long") << QList<QByteArray>{frame("abc", QtLocalPeer::maxMessageBytes + 1)} << 0 << QString();
}

// The channel reads as bytes come, on the event loop; a message that stops
// coming is dropped after a while without an answer.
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
    QVERIFY(sender.waitForConnected(5000));
    qint64 sent = 0;
    for (const QByteArray& piece : pieces) {
        sender.write(piece);
        QVERIFY(sender.waitForBytesWritten(5000));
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

// A killed instance leaves its id and its lock file: the id counts as gone,
// and the next instance that ends normally takes it out of the table.
void tst_singleinstance::killedInstanceCountsAsGone()
{
    const qint64 gone = 999999;
    QtLockedFile leftOver(QtLocalPeer::socketPath(peerId(gone)) + "-lockfile");
    QVERIFY(leftOver.openForLocking());
    leftOver.close();
    writeTable(m_table, {gone});
    QCOMPARE(runGuardedChild(), QString("alone 0"));
    QCOMPARE(tableIds(m_table), QList<qint64>{});
}

// The instances of the table run (this process holds their locks); one more
// finds the first of them and is refused a place rather than written past
// the table's end.
void tst_singleinstance::fullTableTakesNoMore()
{
    std::vector<std::unique_ptr<QtLocalPeer>> running;
    QList<qint64> ids;
    for (qint64 pid = 1000; pid < 1000 + tableSlots - 1; ++pid) {
        running.push_back(std::make_unique<QtLocalPeer>(nullptr, peerId(pid)));
        QVERIFY(!running.back()->isClient());
        ids << pid;
    }
    writeTable(m_table, ids);
    const logTail log;
    QCOMPARE(runGuardedChild(), QString("running 0"));
    QCOMPARE(tableIds(m_table), ids);
    QVERIFY(log.text().contains("instance table full, process not registered"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_singleinstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
