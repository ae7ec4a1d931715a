#include "routing/soundfile.h"

#include "base/logger.h"
#include "base/utility.h"
#include "messaging/downloadfile.h"
#include "routing/sounddownload.h"

namespace zuv {

soundFile::soundFile(const routingContext& context)
    : m_context(context)
{
}

void soundFile::setDescription(const QString& value)
{
    if (store(m_description, value))
        Q_EMIT dataChanged();
}

void soundFile::setName(const QString& value)
{
    if (store(m_name, value))
        Q_EMIT dataChanged();
}

void soundFile::setLocked(bool value)
{
    if (store(m_locked, value))
        Q_EMIT dataChanged();
}

QString soundFile::displayText() const
{
    return m_name;
}

bool soundFile::parseFromJSON(const QJsonObject& object)
{
    const auto text = [&object](const char* key, QString& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseString(object.value(name));
    };
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    text("name", m_name);
    text("description", m_description);
    return true;
}

bool soundFile::update(QSharedPointer<listItem> other)
{
    return updateSource<soundFile>(other) != nullptr;
}

void soundFile::fail(const QString& data)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("downloading sound file failed"), data);
    setLocked(false);
    Q_EMIT downloadFailed(tr("The sound file could not be downloaded"));
}

void soundFile::download()
{
    if (m_locked)
        return;
    const QString fileName =
        downloadFile::cachePath(this, m_context.cacheDir(), QStringLiteral("sound"), id(), QStringLiteral(".wav"));
    if (fileName.isEmpty()) {
        fail(QStringLiteral("no file to write to"));
        return;
    }
    setLocked(true);
    soundDownload::start(
        this, m_context, {QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")}, fileName,
        [this, fileName] {
            setLocked(false);
            Q_EMIT downloadFinished(fileName);
        },
        [this](bool, const QString& data) { fail(data); });
}

} // namespace zuv
