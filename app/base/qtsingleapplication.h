#pragma once

#include <QGuiApplication>
#include <QString>

#include <memory>

class QSharedMemory;
class QtLocalPeer;

// GUI application base that knows the other running instances of the same
// application id and user. Every instance registers its process id in a
// shared table (1024 bytes: 64-bit ids ended by 0) and listens on its own
// instance channel; a later start finds the first running one and can hand
// it a message. A table that cannot be set up leaves a sole instance.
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

    // The key of the table of this application id (the user's runtime
    // folder is part of it), and its lock file.
    static QString tableKeyPath(const QString& appId);
    static QString tableLockPath(const QString& appId);

Q_SIGNALS:
    void messageReceived(const QString& message, QObject* socket);
    void fileOpenRequest(const QString& file);

protected:
    bool event(QEvent* event) override;

private:
    bool attachTable();
    void findFirstRunningPeer();
    void registerThisProcess();
    void removeThisProcess();
    QString peerId(qint64 pid) const;

    QString m_appId;
    qint64 m_firstPeer = -1;
    std::unique_ptr<QSharedMemory> m_instances;
    QtLocalPeer* m_peer = nullptr;
};
