#include "routing/cfcsound.h"

#include "base/logger.h"
#include "base/utility.h"
#include "messaging/downloadfile.h"
#include "routing/sounddownload.h"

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
    const auto time = [&object](const char* key, QDateTime& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseDateTime(object.value(name));
    };
    setId(utility::parseStringOrDefault(object, QStringLiteral("id"), id()));
    m_name = utility::parseStringOrDefault(object, QStringLiteral("name"), m_name);
    m_description = utility::parseStringOrDefault(object, QStringLiteral("description"), m_description);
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
    const QString target =
        downloadFile::cachePath(this, m_context.cacheDir(), QStringLiteral("cfcSound"), id(), QStringLiteral(".wav"));
    if (target.isEmpty()) {
        fail(QStringLiteral("no file to write to"));
        return;
    }
    setLocked(true);
    soundDownload::start(
        this, m_context,
        {QStringLiteral("cfc"), m_switchId, QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")},
        target,
        [this, target] {
            setLocked(false);
            Q_EMIT downloadFinished(target);
        },
        [this](bool, const QString& data) {
            setLocked(false);
            fail(data);
        });
}

} // namespace zuv
