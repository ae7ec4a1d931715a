/*
 * Moves values between a section's members and its JSON object, with texts either percent-encoded
 * or plain. Readers touch the caller's member only after checking the key or the JSON type, so a
 * section can be parsed over its defaults, and the field-list methods repeat the single-value step
 * through a table of keys and member pointers.
 */
#include "settings/sectionjson.h"

#include "base/utility.h"

using zuv::utility;

namespace zuvPref {

namespace {

bool isText(const QJsonValue& value)
{
    return value.isString() || value.isDouble();
}

QString textOf(const QJsonValue& value, sectionJson::textForm form)
{
    // A number goes through parseString() even in the plain form, since QJsonValue::toString()
    // gives an empty string for a double.
    if (form == sectionJson::textForm::plain && value.isString())
        return value.toString();
    return utility::parseString(value);
}

QString encodedText(const QString& text)
{
    return QString::fromLatin1(utility::escape(text));
}

} // namespace

void sectionJson::readBool(const QJsonObject& object, const QString& key, bool& field)
{
    if (object.contains(key))
        field = utility::parseBool(object.value(key), field);
}

void sectionJson::readInt(const QJsonObject& object, const QString& key, int& field)
{
    if (object.contains(key))
        field = utility::parseInt(object.value(key), field);
}

void sectionJson::readText(const QJsonObject& object, const QString& key, QString& field, textForm form)
{
    // An absent key gives an undefined value, which isText() rejects, so no contains() check is
    // needed.
    const QJsonValue value = object.value(key);
    if (isText(value))
        field = textOf(value, form);
}

void sectionJson::readTexts(const QJsonObject& object, const QString& key, QStringList& field)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return;
    // Filled aside and then assigned whole, so an empty array clears the field.
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        if (isText(element))
            texts.append(utility::parseString(element));
    }
    field = texts;
}

QJsonArray sectionJson::encodedTexts(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(encodedText(text));
    return array;
}

void sectionJson::readFields(const QJsonObject& object, const QList<textField>& fields, textForm form)
{
    for (const textField& text : fields)
        readText(object, text.key, *text.field, form);
}

void sectionJson::writeFields(QJsonObject& object, const QList<textField>& fields, textForm form)
{
    for (const textField& text : fields)
        object.insert(text.key, form == textForm::encoded ? encodedText(*text.field) : *text.field);
}

} // namespace zuvPref
