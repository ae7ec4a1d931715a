#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace zuvPref {

// Readers and writers shared by the preference sections. A reader takes a
// key only when the object has it and its value is of a readable JSON type,
// so an absent key or a value of the wrong type leaves the field as it was
// (a fresh section's default).
class sectionJson
{
public:
    // How a section keeps its texts: percent-encoded (settings files) or as
    // they are (records exchanged with the platform).
    enum class textForm { encoded, plain };

    // One text member of a section and the key it is kept under.
    struct textField
    {
        QString key;
        QString* field;
    };

    // Booleans, numbers and strings read leniently (a string is false only
    // for "0" and the empty string).
    static void readBool(const QJsonObject& object, const QString& key, bool& field);
    // Whole numbers as numbers or base-10 strings.
    static void readInt(const QJsonObject& object, const QString& key, int& field);
    // Strings (decoded once when encoded) and numbers (as decimal text).
    static void readText(const QJsonObject& object, const QString& key, QString& field,
                         textForm form = textForm::encoded);
    // An array replaces the list; each readable element is decoded once and
    // elements of other types are skipped.
    static void readTexts(const QJsonObject& object, const QString& key, QStringList& field);
    // Each text percent-encoded.
    static QJsonArray encodedTexts(const QStringList& texts);

    // readText for each field.
    static void readFields(const QJsonObject& object, const QList<textField>& fields, textForm form);
    // Each field under its key, in the given form.
    static void writeFields(QJsonObject& object, const QList<textField>& fields, textForm form);
};

} // namespace zuvPref
