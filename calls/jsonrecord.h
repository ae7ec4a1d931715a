#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <optional>

class QObject;
struct QMetaObject;

namespace zuv {

// Reads the keys of one platform record into an item's fields with the
// shared lenient readers. A key is read only when the record has it; a value
// the reader cannot take gives the reader's default and a warning under the
// owner's class, so a malformed record is visible in the log but never stops
// the rest of the record from being read. A key warns once per owner class
// for the whole run, so a long list of alike records logs one line. Values
// are never logged: records carry names and numbers.
class jsonRecord
{
public:
    jsonRecord(const QJsonObject& object, const QObject* owner);
    // Warnings under the class, for a record read before any item holds it.
    jsonRecord(const QJsonObject& object, const QMetaObject& ownerClass);

    bool has(const char* key) const;
    QJsonValue value(const char* key) const;

    // Warns in one line, naming every key of keys the record lacks that no
    // earlier record of the class lacked; the reader still goes on with what
    // is there.
    void require(std::initializer_list<const char*> keys) const;

    // Each reads the key when present into field and returns whether it was.
    // Text: a string, a number or null (the null text); anything else gives
    // the empty text.
    bool readText(const char* key, QString& field) const;
    // Text as it stands, never decoded (tokens, codes, addresses): a string
    // or null (the null text); anything else gives the empty text.
    bool readVerbatim(const char* key, QString& field) const;
    // Integer: a whole number or a decimal string; anything else gives -1.
    bool readInt(const char* key, int& field) const;
    // Number: a number or a string that reads as one; anything else gives 0.
    bool readDouble(const char* key, double& field) const;
    // Flag: a boolean, a number (0 false) or a string ("" and "0" false);
    // anything else gives false.
    bool readBool(const char* key, bool& field) const;
    // Strict flag (utility::parseFlag): a string is true only as a whole
    // number other than 0, so words read as false.
    bool readFlag(const char* key, bool& field) const;
    // ISO 8601 date-time text; null and the empty text give an invalid
    // date-time silently, anything else unreadable with a warning.
    bool readDateTime(const char* key, QDateTime& field) const;

    // The same readers for a key that may be absent: no value then.
    std::optional<QString> text(const char* key) const;
    std::optional<QString> verbatim(const char* key) const;
    std::optional<int> integer(const char* key) const;
    std::optional<bool> flag(const char* key) const;
    std::optional<QDateTime> dateTime(const char* key) const;

    // The key's object or array; empty when absent, and with a warning when
    // present as something else.
    QJsonObject object(const char* key) const;
    QJsonArray array(const char* key) const;

    // Warns that key held a value of an unexpected type, unless it did so
    // for the owner's class before.
    void reportUnreadable(const char* key) const;
    // Lets every class and key warn again; for tests that read many
    // malformed records in one run.
    static void forgetReports();

private:
    // The owner's class as the logger names a module.
    QString ownerModule() const;
    // True the first time the owner's class reports what about key.
    bool firstReport(const char* what, const char* key) const;
    bool readFlagWith(const char* key, bool& field, bool (*parse)(const QJsonValue&, bool)) const;
    template <typename T>
    std::optional<T> optional(const char* key, bool (jsonRecord::*read)(const char*, T&) const) const
    {
        T field{};
        return (this->*read)(key, field) ? std::optional<T>(field) : std::nullopt;
    }

    QJsonObject m_object;
    const QMetaObject* m_ownerClass;
};

} // namespace zuv
