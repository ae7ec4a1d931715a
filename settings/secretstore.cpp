#include "settings/secretstore.h"

#include "app/logger.h"
#include "app/redaction.h"
#include "settings/jsonfile.h"

#include <qt6keychain/keychain.h>

namespace zuv {

namespace {

constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

secretStore::secretStore(const QString& service, const QString& fallbackFile, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_fallbackFile(fallbackFile)
{
}

secretStore::~secretStore()
{
    // No event loop will run the queue any more; the file can still take it.
    if (!m_useFallback)
        return;
    for (const operation& op : std::as_const(m_queue)) {
        if (op.what == kind::write || op.what == kind::migrate)
            setFileSecret(op.key, op.secret);
        else if (op.what == kind::remove)
            removeFileSecret(op.key);
    }
}

void secretStore::read(const QString& key)
{
    enqueue({kind::read, key, QString()});
}

void secretStore::write(const QString& key, const QString& secret)
{
    enqueue({kind::write, key, secret});
}

void secretStore::remove(const QString& key)
{
    enqueue({kind::remove, key, QString()});
}

void secretStore::enqueue(const operation& op)
{
    const bool wasPending = pending();
    m_queue.append(op);
    if (!m_running) {
        m_running = true;
        QMetaObject::invokeMethod(this, &secretStore::runNext, Qt::QueuedConnection);
    }
    if (!wasPending)
        Q_EMIT pendingChanged();
}

void secretStore::runNext()
{
    if (m_queue.isEmpty()) {
        m_running = false;
        Q_EMIT pendingChanged();
        return;
    }
    const operation op = m_queue.takeFirst();
    if (m_useFallback)
        runOnFile(op);
    else
        startJob(op);
}

void secretStore::startJob(const operation& op)
{
    QKeychain::Job* job = nullptr;
    switch (op.what) {
    case kind::read:
        job = new QKeychain::ReadPasswordJob(m_service);
        break;
    case kind::write:
    case kind::migrate: {
        auto* writeJob = new QKeychain::WritePasswordJob(m_service);
        writeJob->setTextData(op.secret);
        job = writeJob;
        break;
    }
    case kind::remove:
        job = new QKeychain::DeletePasswordJob(m_service);
        break;
    }
    // Jobs have no parent and delete themselves: a credential-store call
    // still running when this object ends must not find its job gone.
    job->setAutoDelete(true);
    job->setKey(op.key);
    connect(job, &QKeychain::Job::finished, this, [this, op](QKeychain::Job* finished) { jobFinished(op, finished); });
    job->start();
}

void secretStore::jobFinished(const operation& op, QKeychain::Job* job)
{
    switch (job->error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
        break;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::CouldNotDeleteEntry:
        // The store answered: the file must not stand in for the user's refusal.
        logger::instance()->warning(metaObject()->className(), "credential store refused the request",
                                    redaction::mask(job->errorString()));
        if (op.what == kind::remove)
            removeFileSecret(op.key);
        finish(op, false);
        return;
    default:
        switchToFallback(job->errorString());
        runOnFile(op);
        return;
    }

    QString secret;
    if (op.what == kind::read) {
        // A copy in the file was written while no credential store answered,
        // so it is newer than what the store holds: it moves over.
        secret = fileSecret(op.key);
        if (!secret.isEmpty())
            m_queue.prepend({kind::migrate, op.key, secret});
        else
            secret = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
    } else {
        // A copy from a time without a credential store must not outlive this.
        removeFileSecret(op.key);
    }
    finish(op, true, secret);
}

void secretStore::switchToFallback(const QString& reason)
{
    if (m_useFallback)
        return;
    m_useFallback = true;
    logger::instance()->warning(metaObject()->className(),
                                "no credential store answers; secrets are kept in a user-only file",
                                redaction::mask(reason));
}

void secretStore::runOnFile(const operation& op)
{
    switch (op.what) {
    case kind::read:
        finish(op, true, fileSecret(op.key));
        break;
    case kind::write:
    case kind::migrate:
        finish(op, setFileSecret(op.key, op.secret));
        break;
    case kind::remove:
        finish(op, removeFileSecret(op.key));
        break;
    }
}

void secretStore::finish(const operation& op, bool ok, const QString& secret)
{
    // One operation per event-loop turn, so a signal handler that asks for
    // more never runs inside this one.
    QMetaObject::invokeMethod(this, &secretStore::runNext, Qt::QueuedConnection);
    switch (op.what) {
    case kind::read:
        Q_EMIT secretRead(op.key, secret);
        break;
    case kind::write:
        Q_EMIT secretWritten(op.key, ok);
        break;
    case kind::remove:
        Q_EMIT secretRemoved(op.key, ok);
        break;
    case kind::migrate:
        break;
    }
}

QJsonObject secretStore::readFile() const
{
    const jsonFile::loaded file = jsonFile::load(m_fallbackFile);
    if (!file.problem.isEmpty())
        logger::instance()->warning(metaObject()->className(), "secret file unreadable, kept as .corrupt",
                                    file.problem);
    return file.object;
}

bool secretStore::writeFile(const QJsonObject& secrets) const
{
    if (secrets.isEmpty()) {
        jsonFile::remove(m_fallbackFile);
        return true;
    }
    if (m_fallbackFile.isEmpty() || jsonFile::save(m_fallbackFile, secrets, userOnly) != jsonFile::saveResult::saved) {
        logger::instance()->error(metaObject()->className(), "couldn't write the secret file");
        return false;
    }
    return true;
}

QString secretStore::fileSecret(const QString& key) const
{
    if (m_fallbackFile.isEmpty())
        return QString();
    return readFile().value(key).toString();
}

bool secretStore::setFileSecret(const QString& key, const QString& secret) const
{
    QJsonObject secrets = readFile();
    if (secrets.value(key).toString() == secret && secrets.contains(key))
        return true;
    secrets.insert(key, secret);
    return writeFile(secrets);
}

bool secretStore::removeFileSecret(const QString& key) const
{
    if (m_fallbackFile.isEmpty())
        return true;
    QJsonObject secrets = readFile();
    if (!secrets.contains(key))
        return true;
    secrets.remove(key);
    return writeFile(secrets);
}

} // namespace zuv
