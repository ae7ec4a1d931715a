#include "base/logmodulename.h"

namespace zuv {

logModuleName::logModuleName(const QString& name)
{
    setName(name);
}

void logModuleName::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    setId(name); // the id is the name, and its change signal tells of both

}

void logModuleName::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT dataChanged();
}

bool logModuleName::parseFromJSON(const QJsonObject&)
{
    return true;
}

// Nothing to take over: the item only checks that the other one is usable.
bool logModuleName::update(QSharedPointer<listItem> other)
{
    return updateSource<logModuleName>(other) != nullptr;
}

} // namespace zuv
