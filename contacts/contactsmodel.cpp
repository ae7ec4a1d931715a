#include "contacts/contactsmodel.h"

namespace zuv {

contactsModel::contactsModel(QObject* parent)
    : QObject(parent)
{
}

QSharedPointer<listItem> contactsModel::contactById(const QString& listId) const
{
    return m_directory.getById(listId);
}

} // namespace zuv
