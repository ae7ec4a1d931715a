#include "contacts/contactsmodel.h"

#include "contacts/contact.h"

namespace zuv {

contactsModel::contactsModel(QObject* parent)
    : QObject(parent)
{
}

QSharedPointer<listItem> contactsModel::contactById(const QString& listId) const
{
    return m_directory.getById(listId);
}

QSharedPointer<listItem> contactsModel::contactByNumber(const QString& number) const
{
    for (const QSharedPointer<listItem>& item : m_directory.items()) {
        const auto* entry = qobject_cast<const contact*>(item.data());
        if (entry && entry->hasNumber(number))
            return item;
    }
    return nullptr;
}

void contactsModel::clearAll()
{
    m_directory.clear();
}

void contactsModel::sortAndUpdate(bool)
{
}

} // namespace zuv
