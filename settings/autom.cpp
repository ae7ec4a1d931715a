#include "settings/autom.h"

#include "settings/sectionjson.h"

#include <QSignalBlocker>

#include <limits>

namespace zuvPref {

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString actionTypeKey = QStringLiteral("actionType");
const QString actionTargetKey = QStringLiteral("actionTarget");
const QString actionTargetArgsKey = QStringLiteral("actionTargetArgs");
const QString clipboardKey = QStringLiteral("clipboardContentTemplate");

// Rules are created and read on the GUI thread only.
quint64 lastRuleNumber = 0;

QString nextRuleId()
{
    return QString::number(++lastRuleNumber);
}

// New ids are decimal numbers from the counter; a stored id in that form is
// kept behind the counter so that no later rule takes it again.
void reserveRuleId(const QString& id)
{
    bool isNumber = false;
    const quint64 number = id.toULongLong(&isNumber);
    if (isNumber && QString::number(number) == id && number > lastRuleNumber
        && number < std::numeric_limits<quint64>::max())
        lastRuleNumber = number;
}

} // namespace

autom::autom()
    : callTriggers(false)
    , m_clipboardContentTemplate(QStringLiteral("$(REMOTE_NUMBER)"))
{
    setIdQuietly(nextRuleId());
}

void autom::setName(const QString& value)
{
    if (assignIfChanged(m_name, value))
        Q_EMIT dataChanged();
}

void autom::setActionType(int value)
{
    if (assignIfChanged(m_actionType, value))
        Q_EMIT dataChanged();
}

void autom::setActionTarget(const QString& value)
{
    if (assignIfChanged(m_actionTarget, value))
        Q_EMIT dataChanged();
}

void autom::setActionTargetArgs(const QString& value)
{
    if (assignIfChanged(m_actionTargetArgs, value))
        Q_EMIT dataChanged();
}

void autom::setClipboardContentTemplate(const QString& value)
{
    if (assignIfChanged(m_clipboardContentTemplate, value))
        Q_EMIT dataChanged();
}

QString autom::displayText() const
{
    return m_name;
}

bool autom::parseFromJSON(const QJsonObject& object)
{
    {
        const QSignalBlocker quiet(this);
        QString storedId = id();
        sectionJson::readText(object, idKey, storedId);
        setId(storedId);
        reserveRuleId(storedId);
        readTriggers(object);
        sectionJson::readText(object, clipboardKey, m_clipboardContentTemplate);
        sectionJson::readText(object, nameKey, m_name);
        sectionJson::readInt(object, actionTypeKey, m_actionType);
        sectionJson::readText(object, actionTargetKey, m_actionTarget);
        sectionJson::readText(object, actionTargetArgsKey, m_actionTargetArgs);
    }
    Q_EMIT dataChanged();
    return true;
}

bool autom::update(QSharedPointer<zuv::listItem> other)
{
    if (!other)
        return settingsItem::update(other);
    const autom* source = updateSource<autom>(other);
    if (!source)
        return false;
    {
        const QSignalBlocker quiet(this);
        setId(source->id());
        setDeprecated(source->deprecated());
        copyTriggers(*source);
        m_clipboardContentTemplate = source->m_clipboardContentTemplate;
        m_name = source->m_name;
        m_actionType = source->m_actionType;
        m_actionTarget = source->m_actionTarget;
        m_actionTargetArgs = source->m_actionTargetArgs;
    }
    Q_EMIT dataChanged();
    return true;
}

QJsonObject autom::toJSON() const
{
    QJsonObject object;
    object.insert(idKey, encoded(id()));
    writeTriggers(object);
    object.insert(clipboardKey, encoded(m_clipboardContentTemplate));
    object.insert(nameKey, encoded(m_name));
    object.insert(actionTypeKey, m_actionType);
    object.insert(actionTargetKey, encoded(m_actionTarget));
    object.insert(actionTargetArgsKey, encoded(m_actionTargetArgs));
    return object;
}

} // namespace zuvPref
