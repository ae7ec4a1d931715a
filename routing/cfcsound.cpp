/*
 * Holds the data of one sound that belongs to a switch and builds the request path of its audio
 * from the switch id and its own id. Values come in through the JSON parser or the setters, and
 * dataChanged tells the views.
 */
#include "routing/cfcsound.h"

#include "base/logger.h"
#include "calls/jsonrecord.h"

namespace zuv {

cfcSound::cfcSound(const routingContext& context, const QString& switchId)
    : soundItem(context)
    , m_switchId(switchId)
{
}

void cfcSound::setName(const QString& name)
{
    // Signals only when store reports a change.
    if (store(m_name, name))
        Q_EMIT dataChanged();
}

void cfcSound::setAdded(const QDateTime& added)
{
    if (store(m_added, added))
        Q_EMIT dataChanged();
}

bool cfcSound::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("description", m_description);
    record.readDateTime("added", m_added);
    record.readDateTime("updated", m_updated);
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

QStringList cfcSound::audioPath() const
{
    // Switch 7 and sound 12 give cfc, 7, sound, 12, file, wav.
    return {QStringLiteral("cfc"), m_switchId, QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")};
}

QString cfcSound::cachePrefix() const
{
    // Differs from the prefix of soundFile, whose ids may be equal.
    return QStringLiteral("cfcSound");
}

} // namespace zuv
