/*
 * Reads typed values out of one JSON object so that a bad value never stops the rest. A reader
 * returns false and leaves the field alone when its key is absent; otherwise it stores the parsed
 * value or a default and returns true. The optional-returning forms wrap these readers. Warnings
 * pass through firstReport, whose set is shared by the whole process and guarded by a mutex, so
 * the first record with a given fault logs it and later ones stay silent.
 */
#include "calls/jsonrecord.h"

#include "base/logger.h"
#include "base/utility.h"

#include <QLatin1String>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace zuv {

namespace {

// Names the JSON type only, so that a warning can describe a value without revealing it.
QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    default:
        return QStringLiteral("undefined");
    }
}

// What warned so far, as "class\x1fwhat\x1fkey"; records are read on more
// than one thread.
struct reportedKeys
{
    QMutex mutex;
    QSet<QByteArray> keys;
};

reportedKeys& reported()
{
    // Built on first use, which the language makes thread-safe, so no static initialisation order
    // matters.
    static reportedKeys instance;
    return instance;
}

// Both texts serve as the log message and as part of the reported key, so one key can warn once as
// missing and once as unreadable.
const char* const missingKeys = "missing keys";
const char* const unreadableValue = "unreadable value";

} // namespace

// The owner must not be null. Its virtual metaObject gives the class of the actual object, so a
// subclass warns under its own name.
jsonRecord::jsonRecord(const QJsonObject& object, const QObject* owner)
    : jsonRecord(object, *owner->metaObject())
{
}

jsonRecord::jsonRecord(const QJsonObject& object, const QMetaObject& ownerClass)
    : m_object(object)
    , m_ownerClass(&ownerClass)
{
}

bool jsonRecord::has(const char* key) const
{
    // A key holding null counts as present.
    return m_object.contains(QLatin1String(key));
}

QJsonValue jsonRecord::value(const char* key) const
{
    return m_object.value(QLatin1String(key));
}

void jsonRecord::require(std::initializer_list<const char*> keys) const
{
    QStringList missing;
    for (const char* key : keys) {
        // has comes first: firstReport records what it is asked about, so the other order would
        // mark present keys as already reported. If one record lacks "id" and "label", both are
        // named; a later one lacking "id" and "type" names only "type".
        if (!has(key) && firstReport(missingKeys, key))
            missing.append(QLatin1String(key));
    }
    if (!missing.isEmpty())
        logger::instance()->warning(ownerModule(), QLatin1String(missingKeys),
                                    missing.join(QStringLiteral(", ")));
}

// Each reader looks its key up once: a record never holds an undefined
// value, so that stands for an absent key.
bool jsonRecord::readText(const char* key, QString& field) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    if (!v.isString() && !v.isDouble() && !v.isNull())
        reportUnreadable(key);
    field = utility::parseString(v);
    return true;
}

bool jsonRecord::readVerbatim(const char* key, QString& field) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    if (!v.isString() && !v.isNull())
        reportUnreadable(key);
    // toString does not convert: the number 12 gives the empty text here, not "12".
    field = v.toString();
    return true;
}

bool jsonRecord::readInt(const char* key, int& field) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    // -1 is also a value the platform sends; only a value that is not one
    // of the readable forms is reported.
    const int number = utility::parseInt(v, -1);
    // The second parse, with another default, tells a real -1 from a failure. The value -1 gives
    // -1 both times and is accepted; "abc" gives -1 and then 0 and is reported.
    if (number == -1 && utility::parseInt(v, 0) == 0)
        reportUnreadable(key);
    field = number;
    return true;
}

bool jsonRecord::readDouble(const char* key, double& field) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    bool readable = v.isDouble();
    // Parsed only for its success flag: "1.5" is readable, "abc" is not. Types other than number
    // and string stay unreadable, null included.
    if (v.isString())
        v.toString().toDouble(&readable);
    if (!readable)
        reportUnreadable(key);
    field = utility::parseDouble(v);
    return true;
}

bool jsonRecord::readBool(const char* key, bool& field) const
{
    return readFlagWith(key, field, &utility::parseBool);
}

bool jsonRecord::readFlag(const char* key, bool& field) const
{
    return readFlagWith(key, field, &utility::parseFlag);
}

// Shared body of readBool and readFlag; parse decides which strings count as true. Null is
// reported here, unlike in the text readers.
bool jsonRecord::readFlagWith(const char* key, bool& field, bool (*parse)(const QJsonValue&, bool)) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    if (!v.isBool() && !v.isDouble() && !v.isString())
        reportUnreadable(key);
    field = parse(v, false);
    return true;
}

bool jsonRecord::readDateTime(const char* key, QDateTime& field) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return false;
    // Stored even when invalid, so a present but blank key clears an earlier date-time.
    field = utility::parseDateTime(v);
    const bool blank = v.isNull() || (v.isString() && v.toString().isEmpty());
    if (!field.isValid() && !blank)
        reportUnreadable(key);
    return true;
}

// In this and the next four, no value means an absent key only. An unreadable one yields the
// reader's default, so a caller's value_or does not catch it.
std::optional<QString> jsonRecord::text(const char* key) const
{
    return optional<QString>(key, &jsonRecord::readText);
}

std::optional<QString> jsonRecord::verbatim(const char* key) const
{
    return optional<QString>(key, &jsonRecord::readVerbatim);
}

std::optional<int> jsonRecord::integer(const char* key) const
{
    return optional<int>(key, &jsonRecord::readInt);
}

std::optional<bool> jsonRecord::flag(const char* key) const
{
    // Uses the lenient readBool, not the strict readFlag that the name suggests.
    return optional<bool>(key, &jsonRecord::readBool);
}

std::optional<QDateTime> jsonRecord::dateTime(const char* key) const
{
    return optional<QDateTime>(key, &jsonRecord::readDateTime);
}

QJsonObject jsonRecord::object(const char* key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        reportUnreadable(key);
    return v.toObject();
}

QJsonArray jsonRecord::array(const char* key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        reportUnreadable(key);
    return v.toArray();
}

QString jsonRecord::ownerModule() const
{
    return QStringLiteral("class ") + QString::fromLatin1(m_ownerClass->className());
}

bool jsonRecord::firstReport(const char* what, const char* key) const
{
    // The separator keeps the parts apart, so that different class and key pairs cannot join into
    // the same text.
    const QByteArray name = QByteArray(m_ownerClass->className()) + '\x1f' + what + '\x1f' + key;
    reportedKeys& all = reported();
    const QMutexLocker lock(&all.mutex);
    // The set grows only when the name is new. Insertion and both size checks stay under one lock,
    // so of two threads reporting the same fault just one gets true.
    const qsizetype before = all.keys.size();
    all.keys.insert(name);
    return all.keys.size() != before;
}

void jsonRecord::reportUnreadable(const char* key) const
{
    // The lock is released when firstReport returns, so it is not held while logging.
    if (!firstReport(unreadableValue, key))
        return;
    logger::instance()->warning(ownerModule(), QLatin1String(unreadableValue),
                                QLatin1String(key) + QStringLiteral(": ") + typeName(value(key)));
}

void jsonRecord::forgetReports()
{
    reportedKeys& all = reported();
    const QMutexLocker lock(&all.mutex);
    all.keys.clear();
}

} // namespace zuv
