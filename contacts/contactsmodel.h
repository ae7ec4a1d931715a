#pragma once

#include "base/list.h"
#include "base/listitem.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// The company directory: every user and contact, one shared entry each,
// filled by the directory manager and found by list id everywhere else.
// The model hub holds the one instance.
class contactsModel : public QObject
{
    Q_OBJECT

public:
    explicit contactsModel(QObject* parent = nullptr);

    zuv::list& directory() { return m_directory; }

    // The first entry, in directory order, whose list id is exactly listId;
    // null when none. A caller that keeps it keeps the entry alive after it
    // left the directory.
    QSharedPointer<zuv::listItem> contactById(const QString& listId) const;
    QSharedPointer<zuv::listItem> contactByNumber(const QString& number) const;
    void clearAll();
    void sortAndUpdate(bool initDepartments = false);

private:
    zuv::list m_directory;
};

} // namespace zuv
