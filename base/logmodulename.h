#pragma once

#include "base/listitem.h"

namespace zuv {

// One module name of the log viewer's filter; its id is the name.
class logModuleName : public zuv::listItem
{
    Q_OBJECT
    // Whether records of this module are shown.
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY dataChanged)

public:
    explicit logModuleName(const QString& name);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString displayText() const override { return m_name; }

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<listItem> other) override;

private:
    QString m_name;
    bool m_checked = true;
};

} // namespace zuv
