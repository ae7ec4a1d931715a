/*
 * Answers the calls' look-ups by asking the directory feature or the queue list, then narrowing
 * the general list item to the class the calls work with. The two typed helpers do the narrowing,
 * one for shared and one for raw pointers, and turn an item of another class into null. ownUser
 * needs no such step and passes the feature's pointer on.
 */
#include "app/appcallsdirectory.h"

#include "base/logger.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"
#include "contacts/directoryfeature.h"

namespace zuv {

namespace {

QString contextModule()
{
    return QStringLiteral("appCallsDirectory");
}

// The item as class T; null, with a warning, for an item of another class,
// which would otherwise read as an entry without name or numbers.
template <typename T>
QSharedPointer<T> typed(const QSharedPointer<listItem>& item, const char* what)
{
    const QSharedPointer<T> found = item.objectCast<T>();
    // A null item is an ordinary miss and stays silent; the test also keeps item->id() from being
    // read through null.
    if (item && !found)
        logger::instance()->warning(contextModule(), QStringLiteral("not a %1").arg(QLatin1String(what)),
                                    item->id());
    return found;
}

// The same check for an item held by raw pointer: the result owns nothing and lasts only as long
// as the item does.
template <typename T>
T* typed(listItem* item, const char* what)
{
    T* found = qobject_cast<T*>(item);
    if (item && !found)
        logger::instance()->warning(contextModule(), QStringLiteral("not a %1").arg(QLatin1String(what)),
                                    item->id());
    return found;
}

} // namespace

appCallsDirectory::appCallsDirectory(directoryFeature& directory)
    : m_directory(directory)
{
}

QSharedPointer<directoryEntry> appCallsDirectory::contactById(const QString& listId) const
{
    return typed<directoryEntry>(m_directory.contactsModel()->contactById(listId), "directory entry");
}

QSharedPointer<directoryEntry> appCallsDirectory::contactByNumber(const QString& number) const
{
    return typed<directoryEntry>(m_directory.contactsModel()->contactByNumber(number), "directory entry");
}

QSharedPointer<queueEntry> appCallsDirectory::queueById(const QString& id) const
{
    // While no queue list is set, an id finds nothing and no warning is logged.
    return m_queues ? typed<queueEntry>(m_queues->getById(id), "queue") : nullptr;
}

directoryEntry* appCallsDirectory::ownUser() const
{
    return m_directory.ownUser();
}

directoryEntry* appCallsDirectory::selectedContact() const
{
    return typed<directoryEntry>(m_directory.selectedContact(), "directory entry");
}

} // namespace zuv
