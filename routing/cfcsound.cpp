#include "routing/cfcsound.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "messaging/downloadfile.h"

#include <QDir>

namespace zuv {

cfcSound::cfcSound(const routingContext& context, const QString& switchId)
    : m_context(context)
    , m_switchId(switchId)
{
}

void cfcSound::setName(const QString& name)
{
    if (store(m_name, name))
        Q_EMIT dataChanged();
}

void cfcSound::setAdded(const QDateTime& added)
{
    if (store(m_added, added))
        Q_EMIT dataChanged();
}

void cfcSound::setLocked(bool locked)
{
    if (store(m_locked, locked))
        Q_EMIT dataChanged();
}

bool cfcSound::parseFromJSON(const QJsonObject& object)
{
    const auto text = [&object](const char* key, QString& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseString(object.value(name));
    };
    const auto time = [&object](const char* key, QDateTime& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseDateTime(object.value(name));
    };
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    text("name", m_name);
    text("description", m_description);
    time("added", m_added);
    time("updated", m_updated);
    Q_EMIT dataChanged();
    return true;
}

bool cfcSound::update(QSharedPointer<listItem> other)
{
    if (!other) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("update: item pointer is null"));
        return false;
    }
    Q_EMIT dataChanged();
    return true;
}

void cfcSound::fail(const QString& data)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("downloading cfc sound failed"), data);
    Q_EMIT downloadFailed(tr("The sound could not be downloaded"));
}

void cfcSound::download()
{
    if (m_locked)
        return;
    const QString cacheDir = m_context.cacheDir();
    const QString target = downloadFile::cachePath(this, cacheDir, QStringLiteral("cfcSound"), id(), QStringLiteral(".wav"));
    if (target.isEmpty()) {
        fail(QStringLiteral("no file to write to"));
        return;
    }
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("download"), QNetworkAccessManager::GetOperation,
        {QStringLiteral("cfc"), m_switchId, QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")},
        {}, [this, cacheDir, target](networkRequest& reply) {
            setLocked(false);
            QDir().mkpath(cacheDir);
            const QString error = downloadFile::write(target, reply.readAll());
            if (!error.isEmpty()) {
                fail(QStringLiteral("fileName: ") + target + QStringLiteral(", ") + error);
                return;
            }
            Q_EMIT downloadFinished(target);
        });
    if (!sent) {
        fail(QStringLiteral("fileName: ") + target);
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this, target] {
        setLocked(false);
        fail(QStringLiteral("fileName: ") + target);
    });
    setLocked(true);
}

} // namespace zuv
