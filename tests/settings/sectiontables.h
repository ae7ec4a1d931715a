#pragma once

#include "settings/settingsitem.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <functional>

// The keys of each preference section as the settings files (or, for the
// platform-kept CRM sections, the platform's records) hold them: property,
// key, kind, default and a second value for round trips.
namespace sectionTables {

enum class kind { flag, number, text, texts };

struct keyRow
{
    QString property;
    QString path; // key, or "object/key" inside a nested object
    kind type;
    QVariant defaultValue; // invalid: no fixed default (an automation's id)
    QVariant otherValue;
    // What a value of the wrong JSON type reads as; invalid: the default.
    QVariant unreadableValue = {};
};

struct section
{
    QString name;
    std::function<QSharedPointer<zuvPref::settingsItem>()> make;
    QList<keyRow> rows;
    // A record exchanged with the platform: flags as 1 or 0, texts as they
    // are, and "crm_type" while the section is new.
    bool platformRecord = false;
};

// A text that percent-decoding would change, with blanks, slashes, colons,
// a placeholder and non-ASCII letters.
inline QString trickyText()
{
    return QString::fromUtf8("Åsa %41 a/b:c $(X) 100% +1");
}

inline QStringList trickyTexts()
{
    return {QStringLiteral("dev %41"), QStringLiteral("b/c:d")};
}

const QList<section>& all();

} // namespace sectionTables
