#pragma once

#include <QProcess>

// A peer program run by a test (kamailio, sipp, baresip). It runs in a
// process group of its own, so that stop() also reaches the children it
// forks, and gets SIGTERM when the test's process dies, a crash included.
class peerProcess : public QProcess
{
    Q_OBJECT

public:
    explicit peerProcess(QObject* parent = nullptr);
    ~peerProcess() override;

    // SIGTERM to the group, then SIGKILL when it has not ended in time.
    void stop();
    // Waits for the end while the test's events run; false when still running.
    bool waitForEnd(int timeoutMs);

    // Keeps what the program prints on both channels in output(), anew at every start.
    void keepOutput();
    const QByteArray& output() const { return m_output; }
    // Waits while the test's events run until the output holds text or the
    // program ended; true when it holds it and the program still runs.
    bool waitForOutput(const QByteArray& text, int timeoutMs);

private:
    qint64 m_group = 0;
    QByteArray m_output;
};
