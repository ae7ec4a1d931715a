/*
 * Keeps a request's type, data and id in step. The two-argument constructor, the setters and the
 * JSON reader store the fields and then rebuild the id through updateId; the setters and the
 * reader signal dataChanged last, so listeners find all three already matching.
 */
#include "base/pendingcmdlaction.h"

#include "base/logger.h"
#include "base/utility.h"

namespace zuv {

pendingCmdlAction::pendingCmdlAction() = default;

pendingCmdlAction::pendingCmdlAction(const QString& type, const QString& data)
    : m_type(type)
    , m_data(data)
{
    updateId();
}

void pendingCmdlAction::setType(const QString& value)
{
    if (m_type == value)
        return;
    m_type = value;
    updateId();
    Q_EMIT dataChanged();
}

void pendingCmdlAction::setData(const QString& value)
{
    if (m_data == value)
        return;
    m_data = value;
    updateId();
    Q_EMIT dataChanged();
}

bool pendingCmdlAction::parseFromJSON(const QJsonObject& object)
{
    // A key that is absent leaves its field as it was, so the id may combine a new type with the
    // old data. Unlike the setters, this signals even when nothing changed.
    if (object.contains(QLatin1String("type")))
        m_type = utility::parseString(object.value(QLatin1String("type")));
    if (object.contains(QLatin1String("data")))
        m_data = utility::parseString(object.value(QLatin1String("data")));
    updateId();
    Q_EMIT dataChanged();
    return true;
}

bool pendingCmdlAction::update(QSharedPointer<zuv::listItem> other)
{
    if (other)
        return true;
    logger::instance()->warning(logger::classModule(this), "update: item pointer is null");
    return false;
}

QJsonObject pendingCmdlAction::toJSON() const
{
    return {{QStringLiteral("type"), m_type}, {QStringLiteral("data"), QString::fromLatin1(utility::escape(m_data))}};
}

// setId signals on its own only when the id changes; the callers signal
// once for the whole change.
void pendingCmdlAction::updateId()
{
    // Blocks every signal of this object until the return, so dataChanged has to be emitted after
    // this call, not inside it.
    const QSignalBlocker quiet(this);
    // Type "login" with data "anna__sep__pw" gives the id "loginanna"; "call" with "123" gives
    // "call123".
    const QString shown = m_type == QLatin1String("login") ? m_data.section(QLatin1String(loginSeparator), 0, 0) : m_data;
    setId(m_type + shown);
}

} // namespace zuv
