#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace zuv {

// Notes what is wrong with one platform record while an item reads it
// leniently (a key it needs that is missing, a value of a type it does not
// take, null included), so that the item logs it once as a warning and goes
// on with its defaults.
class recordCheck
{
public:
    explicit recordCheck(const QJsonObject& record);

    // Notes the key when the record lacks it.
    void require(const QString& key);
    // Notes the key when the record has it with a type outside types.
    void expect(const QString& key, std::initializer_list<QJsonValue::Type> types);
    // Both of the above.
    void requireAs(const QString& key, std::initializer_list<QJsonValue::Type> types);

    bool clean() const { return m_problems.isEmpty(); }
    // One warning with item's class as module, naming every problem; nothing
    // when the record was clean.
    void report(const QObject* item) const;

private:
    const QJsonObject& m_record;
    QStringList m_problems;
};

} // namespace zuv
