/*
 * Reads a group from the platform's JSON and copies a newer object's state into an existing one.
 * Parsing changes only what the reply contains, while update() replaces every field and then
 * signals once.
 */
#include "contactcentre/omnigroup.h"

#include "base/utility.h"

#include <QSignalBlocker>

namespace zuv {

omnigroup::omnigroup()
{
    setObjectName(QStringLiteral("omnigroup"));
}

bool omnigroup::parseFromJSON(const QJsonObject& object)
{
    if (object.contains(QLatin1String("id"))) {
        // Parsing tells nothing: the group is new, no view holds it yet.
        const QSignalBlocker quiet(this);
        setId(utility::parseString(object.value(QLatin1String("id"))));
    }
    if (object.contains(QLatin1String("name")))
        m_name = utility::parseString(object.value(QLatin1String("name")));
    const QJsonObject channels = object.value(QLatin1String("channels")).toObject();
    // The platform spells the key with two t.
    const QJsonValue webchat = channels.value(QLatin1String("webchatt"));
    // The channel comes as a plain flag or as an object. An object counts as a web chat channel
    // even without an id; any other value leaves the fields as they were.
    if (webchat.isBool()) {
        m_hasWebchat = webchat.toBool();
    } else if (webchat.isObject()) {
        m_hasWebchat = true;
        const QJsonObject channel = webchat.toObject();
        if (channel.contains(QLatin1String("id")))
            m_webchatChannelId = utility::parseString(channel.value(QLatin1String("id")));
    }
    return true;
}

bool omnigroup::update(QSharedPointer<listItem> other)
{
    const omnigroup* source = updateSource<omnigroup>(other);
    if (!source)
        return false;
    {
        // Silences the setters, so views hear of the change only when all fields are in place. The
        // block must close before dataChanged is emitted, or that signal would be lost too.
        const QSignalBlocker quiet(this);
        setDeprecated(source->deprecated());
        setId(source->id());
    }
    m_name = source->m_name;
    m_webchatChannelId = source->m_webchatChannelId;
    m_hasWebchat = source->m_hasWebchat;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
