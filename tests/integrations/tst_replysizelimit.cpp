// The reply-size limit on replies that arrive as a test hands them in: a
// reply over the limit is refused whether its length is declared, comes in
// progress, or is all there at once before any progress is reported (as a
// fast peer's is), and a reply within it is read whole.
#include "integrations/replysizelimit.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

constexpr qint64 limit = 1000;

// A reply whose body is all there when the test lets it arrive.
class arrivingReply : public QNetworkReply
{
public:
    arrivingReply(const QByteArray& body, std::optional<qint64> declared)
        : m_body(body)
    {
        open(QIODevice::ReadOnly);
        if (declared)
            setHeader(QNetworkRequest::ContentLengthHeader, *declared);
    }

    // The headers, then perhaps the progress so far, then the end.
    void arrive(bool withProgress)
    {
        Q_EMIT metaDataChanged();
        if (isFinished())
            return;
        Q_EMIT readyRead();
        if (withProgress)
            Q_EMIT downloadProgress(m_body.size(), -1);
        if (isFinished())
            return;
        setFinished(true);
        Q_EMIT finished();
    }

    void abort() override
    {
        m_body.clear();
        setError(OperationCanceledError, QStringLiteral("aborted"));
        close();
        setFinished(true);
        Q_EMIT errorOccurred(OperationCanceledError);
        Q_EMIT finished();
    }

    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_body.size()) - m_read);
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

} // namespace

class tst_replysizelimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReplyOverTheLimitIsRefused_data();
    void aReplyOverTheLimitIsRefused();
};

void tst_replysizelimit::aReplyOverTheLimitIsRefused_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<bool>("withProgress");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("read");
    QTest::newRow("within, declared") << limit << limit << false << false << true;
    QTest::newRow("within, undeclared") << limit << qint64(-1) << true << false << true;
    QTest::newRow("over, declared") << 10 * limit << 10 * limit << false << true << false;
    QTest::newRow("over, declared short") << 10 * limit << qint64(64) << false << false << false;
    QTest::newRow("over, in progress") << 10 * limit << qint64(-1) << true << true << false;
    QTest::newRow("over, all at once") << 10 * limit << qint64(-1) << false << false << false;
    QTest::newRow("one byte over, all at once") << limit + 1 << qint64(-1) << false << false << false;
}

void tst_replysizelimit::aReplyOverTheLimitIsRefused()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, declared);
    QFETCH(bool, withProgress);
    QFETCH(bool, aborted);
    QFETCH(bool, read);
    const QByteArray body(bytes, 'x');
    arrivingReply reply(body, declared < 0 ? std::nullopt : std::optional<qint64>(declared));
    zuv::limitReplySize(reply, limit);
    std::optional<std::optional<QByteArray>> atTheEnd;
    connect(&reply, &QNetworkReply::finished, this, [&] { atTheEnd = zuv::readWithinLimit(reply, limit); });
    QSignalSpy finished(&reply, &QNetworkReply::finished);

    reply.arrive(withProgress);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(reply.error() == QNetworkReply::OperationCanceledError, aborted);
    QVERIFY(atTheEnd);
    QCOMPARE(atTheEnd->has_value() && !atTheEnd->value().isEmpty(), read);
    if (read)
        QCOMPARE(atTheEnd->value(), body);
}

QTEST_GUILESS_MAIN(tst_replysizelimit)
#include "tst_replysizelimit.moc"
