/*
 * Keeps a language's name, id and file path in step and signals dataChanged when they are set to
 * something new. The static table that maps names to locales uses no item state.
 */
#include "base/language.h"

namespace zuv {

void language::setName(const QString& name)
{
    if (m_name == name)
        return;
    // Stored before the id is touched, so whoever reacts to the id change already reads the new
    // display text.
    m_name = name;
    // setId tells the lists when the id changes with it.
    if (id() == name)
        Q_EMIT dataChanged();
    else
        setId(name);
}

void language::setFilePath(const QString& filePath)
{
    if (m_filePath == filePath)
        return;
    m_filePath = filePath;
    Q_EMIT dataChanged();
}

bool language::parseFromJSON(const QJsonObject&)
{
    // The object is ignored, yet the call succeeds and signals.
    Q_EMIT dataChanged();
    return true;
}

bool language::update(QSharedPointer<listItem> other)
{
    if (!updateSource<listItem>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

QString language::localeForLanguage(const QString& name)
{
    static const std::pair<QLatin1String, QLatin1String> locales[] = {
        {QLatin1String("Swedish"), QLatin1String("sv_SE")},
        {QLatin1String("Norwegian"), QLatin1String("nb_NO")},
        {QLatin1String("German"), QLatin1String("de_DE")},
        {QLatin1String("Polish"), QLatin1String("pl_PL")},
    };
    for (const auto& [language, locale] : locales) {
        // "swedish" gives "sv_SE"; "English" is not in the table and gets the final "en_US".
        if (name.compare(language, Qt::CaseInsensitive) == 0)
            return locale;
    }
    return QStringLiteral("en_US");
}

} // namespace zuv
