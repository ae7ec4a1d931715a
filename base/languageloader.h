#pragma once

#include "base/language.h"

#include <QLocale>
#include <QSharedPointer>
#include <QString>

class QTranslator;

namespace zuv {

class list;

// Lists the translation files (".qm") of a folder as interface languages,
// chooses one (the stored choice, else the system's language, else English),
// loads it into the translator and makes its locale Qt's default.
class languageLoader
{
public:
    // Records go out under moduleName.
    languageLoader(list& languages, QTranslator& translator, QString moduleName);

    // Appends every language of the folder in name order; returns the chosen
    // one, or null when none fits (the default locale then stays as it is).
    // preferred matches a name exactly, system ignoring case.
    QSharedPointer<language> load(const QString& folder, const QString& preferred, const QString& system);

    // The name the files give the locale's language ("Swedish"): Qt's name,
    // except that both written forms of Norwegian are "Norwegian".
    static QString systemLanguageName(const QLocale& locale);

private:
    void loadFile(const language& item, const QString& description);

    list& m_languages;
    QTranslator& m_translator;
    QString m_moduleName;
};

} // namespace zuv
