/*
 * Holds the id, name and description of one sound file and builds the request path of its audio.
 * Parsing fills the fields without a signal, while the setters signal a change.
 */
#include "routing/soundfile.h"

#include "calls/jsonrecord.h"

namespace zuv {

soundFile::soundFile(const routingContext& context)
    : soundItem(context)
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

QString soundFile::displayText() const
{
    return m_name;
}

bool soundFile::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // A record without an id leaves the current one in place.
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("description", m_description);
    return true;
}

bool soundFile::update(QSharedPointer<listItem> other)
{
    // Succeeds when updateSource returns a source; no field is copied here.
    return updateSource<soundFile>(other) != nullptr;
}

QStringList soundFile::audioPath() const
{
    // Id 12 gives sound, 12, file, wav.
    return {QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")};
}

QString soundFile::cachePrefix() const
{
    return QStringLiteral("sound");
}

} // namespace zuv
