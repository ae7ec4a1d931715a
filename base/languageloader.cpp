/*
 * Fills the list from a folder and picks the language in the same pass, remembering the English
 * and system candidates as fallbacks. The preferred language is loaded as soon as it is met; the
 * fallbacks are tried only after the loop, when all names are known. The chosen item then sets the
 * default locale, and each load is logged with its result.
 */
#include "base/languageloader.h"

#include "base/list.h"
#include "base/logger.h"

#include <QDir>
#include <QTranslator>

namespace zuv {

languageLoader::languageLoader(list& languages, QTranslator& translator, QString moduleName)
    : m_languages(languages)
    , m_translator(translator)
    , m_moduleName(std::move(moduleName))
{
}

QSharedPointer<language> languageLoader::load(const QString& folder, const QString& preferred, const QString& system)
{
    QSharedPointer<language> english;
    QSharedPointer<language> systemItem;
    QSharedPointer<language> selected;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The comparison is case-sensitive: "Swedish.qm" is listed, "Swedish.QM" is not.
        if (entry.suffix() != QLatin1String("qm"))
            continue;
        auto item = QSharedPointer<language>::create();
        // completeBaseName() cuts only the last suffix, so "a.b.qm" is named "a.b".
        item->setName(entry.completeBaseName());
        item->setFilePath(entry.filePath());
        // Appended after name and path are set, so views told of the new row find it filled in.
        m_languages.append(item);
        if (item->name().compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
            english = item;
        if (item->name().compare(system, Qt::CaseInsensitive) == 0)
            systemItem = item;
        if (item->name() == preferred) {
            selected = item;
            loadFile(*item, QStringLiteral("loading translation"));
        }
    }
    // Reached without a preferred match, for instance when the stored name differs in case or its
    // file is gone.
    if (!selected && systemItem) {
        selected = systemItem;
        loadFile(*selected, QStringLiteral("loading os translation"));
    }
    if (!selected && english) {
        selected = english;
        loadFile(*selected, QStringLiteral("loading translation"));
    }
    // The locale follows the choice, not the outcome of loadFile(), which is only logged.
    if (selected)
        QLocale::setDefault(QLocale(language::localeForLanguage(selected->name())));
    return selected;
}

QString languageLoader::systemLanguageName(const QLocale& locale)
{
    // languageToString() has separate names for the two written forms, and neither would match a
    // file called "Norwegian.qm".
    switch (locale.language()) {
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("Norwegian");
    default:
        return QLocale::languageToString(locale.language());
    }
}

// Exactly the listed file: no ".qm" added, no shorter name tried when it fails.
void languageLoader::loadFile(const language& item, const QString& description)
{
    const bool loaded = m_translator.load(item.filePath(), QString(), QStringLiteral(""), QStringLiteral(""));
    logger::instance()->info(m_moduleName, description,
                             "name: " + item.name() + " result: " + (loaded ? "ok" : "failed"));
}

} // namespace zuv
