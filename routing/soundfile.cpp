#include "routing/soundfile.h"

#include "base/utility.h"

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

QStringList soundFile::audioPath() const
{
    return {QStringLiteral("sound"), id(), QStringLiteral("file"), QStringLiteral("wav")};
}

QString soundFile::cachePrefix() const
{
    return QStringLiteral("sound");
}

} // namespace zuv
