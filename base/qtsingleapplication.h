#pragma once

#include <QGuiApplication>
#include <QString>

class QtLocalPeer;

// GUI application base that knows the other running instances of the same
// application id and user. Every instance registers its process id in a
// table (1024 bytes: 64-bit ids ended by 0) and listens on its own instance
// channel; a later start finds the first running one and can hand it a
// message. The table is a file in the user's private runtime folder, read
// and written under its lock file there: nothing in a folder that other
// users share, or that depends on TMPDIR, decides who runs. A table that
// cannot be set up leaves a sole instance.
class QtSingleApplication : public QGuiApplication
{
    Q_OBJECT

public:
    // The table's size in bytes.
    static constexpr int tableBytes = 1024;

    QtSingleApplication(const QString& appId, int& argc, char** argv);
    ~QtSingleApplication() override;

    QString id() const { return m_appId; }
    // Whether the instance of pid runs; -1 stands for the first running
    // instance found at construction.
    bool isRunning(qint64 pid = -1);
    // Hands message to the instance of pid (-1 as above) and reports
    // whether it acknowledged it within timeout ms.
    bool sendMessage(const QString& message, int timeout, qint64 pid = -1);

    // The file of the table of this application id, in the user's runtime
    // folder, and its lock file.
    static QString tableKeyPath(const QString& appId);
    static QString tableLockPath(const QString& appId);

Q_SIGNALS:
    void messageReceived(const QString& message, QObject* socket);
    void fileOpenRequest(const QString& file);

protected:
    bool event(QEvent* event) override;

private:
    void findFirstRunningPeer(const QList<qint64>& ids);
    void registerThisProcess(QList<qint64> ids);
    void removeThisProcess();
    QList<qint64> readTable() const;
    void writeTable(const QList<qint64>& ids);
    QString peerId(qint64 pid) const;

    QString m_appId;
    qint64 m_firstPeer = -1;
    // False when the table could not be set up: no peer, nothing to remove.
    bool m_hasTable = false;
    QtLocalPeer* m_peer = nullptr;
};
