#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <utility>

namespace QKeychain {
class Job;
}

namespace zuv {

// Keeps secrets (refresh tokens, connector tokens and keys) out of the
// settings files: in the desktop's credential store through QtKeychain or,
// where no credential store answers, in a user-only (0600) file. Every
// operation is asynchronous and ends in a signal, also with the file, so
// callers have one path; operations run one at a time in the order asked,
// except that a write or removal of a key whose last queued operation (not
// yet started) is a write or removal replaces that one, which then ends in
// no signal.
// An operation the credential store fails or does not answer in time is
// done on the file; the next one asks the credential store again.
class secretStore : public QObject
{
    Q_OBJECT
    // True while an operation is queued or running.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    // service: the name the credential store files the secrets under;
    // fallbackFile: the user-only file used where no credential store answers.
    secretStore(const QString& service, const QString& fallbackFile, QObject* parent = nullptr);
    // What is still queued or unanswered is done on the file (see
    // finishOnFile), without signals and without an event loop.
    ~secretStore() override;

    bool pending() const { return m_running || !m_queue.isEmpty(); }
    // How long a credential-store operation may take before the file takes
    // it instead (10000 ms unless set).
    void setJobTimeout(int ms) { m_jobTimer.setInterval(ms); }
    // Runs a local event loop until nothing is pending or ms have passed;
    // true when everything was done. It blocks, so only for the program's
    // shutdown step, never in a destructor.
    bool waitUntilDone(int ms);
    // Does at once on the file what is still queued or unanswered by the
    // credential store, each ending in its signal; the credential store's
    // late answers are ignored.
    void finishOnFile();

    // Ends in secretRead; an unknown key gives the empty text.
    void read(const QString& key);
    // Ends in secretWritten.
    void write(const QString& key, const QString& secret);
    // Removes the key from the file at once and from the credential store;
    // ends in secretRemoved.
    void remove(const QString& key);

Q_SIGNALS:
    void secretRead(const QString& key, const QString& secret);
    void secretWritten(const QString& key, bool ok);
    void secretRemoved(const QString& key, bool ok);
    void pendingChanged();

private:
    enum class kind { read, write, remove, migrate };
    struct operation
    {
        kind what;
        QString key;
        QString secret;
    };

    void enqueue(const operation& op);
    // Puts op in the place of a queued write or removal of its key that it
    // makes useless; false when there is none.
    bool replaceQueuedChange(const operation& op);
    void runNext();
    void startJob(const operation& op);
    void jobFinished(const operation& op, QKeychain::Job* job);
    void jobTimedOut();
    void fallBack(const operation& op, const QString& reason);
    // The operation done on the file: whether it worked, and the secret read.
    std::pair<bool, QString> doOnFile(const operation& op) const;
    void finish(const operation& op, bool ok, const QString& secret = QString());
    void emitDone(const operation& op, bool ok, const QString& secret);

    QJsonObject readFile() const;
    bool writeFile(const QJsonObject& secrets) const;
    QString fileSecret(const QString& key) const;
    bool setFileSecret(const QString& key, const QString& secret) const;
    bool removeFileSecret(const QString& key) const;

    QString m_service;
    QString m_fallbackFile;
    QList<operation> m_queue;
    // The operation whose credential-store job is running, and that job's
    // answer, which a time-out disconnects.
    std::optional<operation> m_current;
    QMetaObject::Connection m_jobAnswer;
    QTimer m_jobTimer;
    bool m_running = false;
    // The one warning about the file standing in has been logged.
    bool m_fallbackLogged = false;
};

} // namespace zuv
