#pragma once

#include "base/foldertype.h"
#include "base/listitem.h"

#include <QMetaObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class contact;

// One row of the contacts grid or the member picker: a section header (only
// header set), a department header (departmentName and departmentId) or a
// row of one or two entries. A row of entries tells dataChanged whenever one
// of its entries changes, so that a list holding it reports that row.
class contactRowItem : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString header READ header WRITE setHeader NOTIFY dataChanged)
    Q_PROPERTY(QString departmentName READ departmentName NOTIFY dataChanged)
    Q_PROPERTY(QString departmentId READ departmentId NOTIFY dataChanged)
    Q_PROPERTY(bool filteringEnabled READ filteringEnabled NOTIFY dataChanged)
    Q_PROPERTY(zuv::FolderType::Enum folderType READ folderType NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* contact READ contact1Item NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* contact1 READ contact1Item NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* contact2 READ contact2Item NOTIFY dataChanged)

public:
    // A row of entries (NonFolder) without any.
    contactRowItem();

    QString header() const { return m_header; }
    void setHeader(const QString& value);
    QString departmentName() const { return m_departmentName; }
    void setDepartmentName(const QString& value);
    QString departmentId() const { return m_departmentId; }
    void setDepartmentId(const QString& value);
    bool filteringEnabled() const { return m_filteringEnabled; }
    void setFilteringEnabled(bool value);
    FolderType::Enum folderType() const { return m_folderType; }
    void setFolderType(zuv::FolderType::Enum value);

    QSharedPointer<zuv::contact> contact1() const { return m_contact1; }
    zuv::contact* contact1Item() const { return m_contact1.data(); }
    void setContact1(const QSharedPointer<zuv::contact>& value);
    QSharedPointer<zuv::contact> contact2() const { return m_contact2; }
    zuv::contact* contact2Item() const { return m_contact2.data(); }
    void setContact2(const QSharedPointer<zuv::contact>& value);

    // Whether the row holds entries rather than a header.
    bool isEntryRow() const { return m_header.isEmpty() && m_departmentName.isEmpty(); }

    // The id the fields give, kept as the row's id() after every change:
    // "header_<header>_department_<departmentName>[_contact1_<id>][_contact2_<id>]".
    // The views remember the expanded row by it and the grid compares rows by it.
    QString rowId() const;

    // Rows are built by the grid, never read from the platform: true.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; false with a warning for a null item.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    void setEntry(QSharedPointer<zuv::contact>& member, QMetaObject::Connection& relay,
                  const QSharedPointer<zuv::contact>& value);
    // Tells the change once: through the new id when the id moved.
    void changed();
    // An entry changed: its presence and the like leave the row's id, which
    // is built again only when an entry's id moved.
    void entryChanged();

    QString m_header;
    QString m_departmentName;
    QString m_departmentId;
    bool m_filteringEnabled = false;
    FolderType::Enum m_folderType = FolderType::NonFolder;
    QSharedPointer<zuv::contact> m_contact1;
    QSharedPointer<zuv::contact> m_contact2;
    QMetaObject::Connection m_relay1;
    QMetaObject::Connection m_relay2;
    // The entries' ids that the row's id was built from.
    QString m_contact1Id;
    QString m_contact2Id;
};

} // namespace zuv
