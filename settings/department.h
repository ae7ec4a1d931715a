#pragma once

#include "settings/settingsitem.h"

namespace zuvPref {

// View state of one company department in the contact list of an account.
// Its list id is the department's id on the platform.
class department : public settingsItem
{
    Q_OBJECT
    // The department's name, also its display text.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    // The department's contacts are shown; the icon name follows it.
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY dataChanged)
    // The department's group is collapsed in the contact list.
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY dataChanged)

public:
    // Visible, not collapsed, icon name "visibility".
    department();

    QString displayText() const override { return m_name; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    bool visible() const { return m_visible; }
    // Also sets the icon name to "visibility.svg" or "visibility_off.svg".
    void setVisible(bool visible);
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // Reads "id", "name", "visible", "collapsed" when present (a missing
    // "visible" in a present object stays as it was).
    bool parseFromJSON(const QJsonObject& object) override;
    // True for any item, also null: departments take nothing from others.
    bool update(QSharedPointer<zuv::listItem> item) override;
    // "id" and "name" percent-encoded, the two flags as booleans.
    QJsonObject toJSON() const override;

private:
    void showVisibility();

    QString m_name;
    bool m_visible = true;
    bool m_collapsed = false;
};

} // namespace zuvPref
