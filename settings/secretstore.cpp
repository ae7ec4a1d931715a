#include "settings/secretstore.h"

#include "base/logger.h"
#include "base/redaction.h"
#include "settings/jsonfile.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace zuv {

namespace {

constexpr int defaultJobTimeoutMs = 10000;

} // namespace

secretStore::secretStore(const QString& service, const QString& fallbackFile, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_fallbackFile(fallbackFile)
{
    m_jobTimer.setSingleShot(true);
    m_jobTimer.setInterval(defaultJobTimeoutMs);
    connect(&m_jobTimer, &QTimer::timeout, this, &secretStore::jobTimedOut);
}

secretStore::~secretStore()
{
    // Whoever listens may be half destroyed already (the settings store
    // holds this as a member).
    blockSignals(true);
    finishOnFile();
}

bool secretStore::waitUntilDone(int ms)
{
    if (!pending())
        return true;
    QEventLoop loop;
    connect(this, &secretStore::pendingChanged, &loop, [this, &loop] {
        if (!pending())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !pending();
}

void secretStore::finishOnFile()
{
    if (!pending())
        return;
    // The running job may still end some time; its answer is no longer awaited.
    disconnect(m_jobAnswer);
    m_jobTimer.stop();
    QList<operation> left = std::exchange(m_queue, {});
    if (m_current)
        left.prepend(*std::exchange(m_current, std::nullopt));
    m_running = false;
    for (const operation& op : std::as_const(left)) {
        const auto [ok, secret] = doOnFile(op);
        emitDone(op, ok, secret);
    }
    // A listener may have asked for more meanwhile.
    if (!pending())
        Q_EMIT pendingChanged();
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
    // A process killed before the credential store answers must not leave
    // the secret in the file.
    removeFileSecret(key);
    enqueue({kind::remove, key, QString()});
}

void secretStore::enqueue(const operation& op)
{
    const bool wasPending = pending();
    if (!replaceQueuedChange(op))
        m_queue.append(op);
    if (!m_running) {
        m_running = true;
        QMetaObject::invokeMethod(this, &secretStore::runNext, Qt::QueuedConnection);
    }
    if (!wasPending)
        Q_EMIT pendingChanged();
}

// Changes of a key asked for in one event-loop turn, or while an earlier
// job waits, end in one job: with a credential store that does not answer
// each job costs the whole time-out.
bool secretStore::replaceQueuedChange(const operation& op)
{
    if (op.what != kind::write && op.what != kind::remove)
        return false;
    for (auto queued = m_queue.rbegin(); queued != m_queue.rend(); ++queued) {
        if (queued->key != op.key)
            continue;
        if (queued->what != kind::write && queued->what != kind::remove)
            return false;
        *queued = op;
        return true;
    }
    return false;
}

void secretStore::runNext()
{
    // A turn asked for before finishOnFile emptied the queue finds the job
    // that a later request started.
    if (m_current)
        return;
    if (m_queue.isEmpty()) {
        if (std::exchange(m_running, false))
            Q_EMIT pendingChanged();
        return;
    }
    startJob(m_queue.takeFirst());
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
    m_current = op;
    m_jobAnswer = connect(job, &QKeychain::Job::finished, this,
                          [this, op](QKeychain::Job* finished) { jobFinished(op, finished); });
    m_jobTimer.start();
    job->start();
}

void secretStore::jobFinished(const operation& op, QKeychain::Job* job)
{
    m_jobTimer.stop();
    m_current.reset();
    switch (job->error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
        break;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::CouldNotDeleteEntry:
        // The store answered: the file must not stand in for the user's refusal.
        logger::instance()->warning(logger::classModule(this), "credential store refused the request",
                                    redaction::mask(job->errorString()));
        if (op.what == kind::remove)
            removeFileSecret(op.key);
        finish(op, false);
        return;
    default:
        fallBack(op, job->errorString());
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

// The job may still end some time; its answer is no longer awaited.
void secretStore::jobTimedOut()
{
    disconnect(m_jobAnswer);
    const operation op = *std::exchange(m_current, std::nullopt);
    fallBack(op, QStringLiteral("no answer within %1 ms").arg(m_jobTimer.interval()));
}

// Only this operation goes to the file: a store that failed once (locked,
// starting, busy) may answer the next one.
void secretStore::fallBack(const operation& op, const QString& reason)
{
    if (!std::exchange(m_fallbackLogged, true))
        logger::instance()->warning(logger::classModule(this),
                                    "no credential store answers; secrets are kept in a user-only file",
                                    redaction::mask(reason));
    const auto [ok, secret] = doOnFile(op);
    finish(op, ok, secret);
}

std::pair<bool, QString> secretStore::doOnFile(const operation& op) const
{
    switch (op.what) {
    case kind::read:
        return {true, fileSecret(op.key)};
    case kind::write:
    case kind::migrate:
        return {setFileSecret(op.key, op.secret), QString()};
    case kind::remove:
        return {removeFileSecret(op.key), QString()};
    }
    return {false, QString()};
}

void secretStore::finish(const operation& op, bool ok, const QString& secret)
{
    // One operation per event-loop turn, so a signal handler that asks for
    // more never runs inside this one.
    QMetaObject::invokeMethod(this, &secretStore::runNext, Qt::QueuedConnection);
    emitDone(op, ok, secret);
}

void secretStore::emitDone(const operation& op, bool ok, const QString& secret)
{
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
        logger::instance()->warning(logger::classModule(this), "secret file unreadable, kept as .corrupt",
                                    file.problem);
    return file.object;
}

bool secretStore::writeFile(const QJsonObject& secrets) const
{
    if (secrets.isEmpty()) {
        jsonFile::remove(m_fallbackFile);
        return true;
    }
    if (m_fallbackFile.isEmpty() || jsonFile::save(m_fallbackFile, secrets) != jsonFile::saveResult::saved) {
        logger::instance()->error(logger::classModule(this), "couldn't write the secret file");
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
