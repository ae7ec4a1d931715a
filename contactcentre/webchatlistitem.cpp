/*
 * Holds the times and view states shared by the web chat items and reports their changes. A setter
 * stores first and stops if nothing changed; where a hook exists it runs next, and the signal
 * comes last, so a listener sees whatever the subclass did in its hook. The agent look-up at the
 * end serves subclasses that have a user id and need its directory entry.
 */
#include "contactcentre/webchatlistitem.h"

#include "base/logger.h"
#include "contactcentre/contactcentrecontext.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"

namespace zuv {

webchatListItem::webchatListItem() = default;

void webchatListItem::setCreatedWhen(const QDateTime& value)
{
    if (!store(m_createdWhen, value))
        return;
    onCreatedWhenChanged();
    Q_EMIT dataChanged();
}

void webchatListItem::setEndedWhen(const QDateTime& value)
{
    if (!store(m_endedWhen, value))
        return;
    // Done before the hook, so that onEndedWhenChanged already sees the matching isEnded. An
    // invalid time sets isEnded back to false. When the flag flips, dataChanged is emitted here
    // and again below.
    setIsEnded(value.isValid());
    onEndedWhenChanged();
    Q_EMIT dataChanged();
}

void webchatListItem::setIsEnded(bool value)
{
    if (store(m_isEnded, value))
        Q_EMIT dataChanged();
}

void webchatListItem::setEndedReasonText(const QString& value)
{
    if (store(m_endedReasonText, value))
        Q_EMIT dataChanged();
}

void webchatListItem::setEndedBy(const QString& value)
{
    if (store(m_endedBy, value))
        Q_EMIT dataChanged();
}

void webchatListItem::setIsSelected(bool value)
{
    if (!store(m_isSelected, value))
        return;
    onIsSelectedChanged(value);
    Q_EMIT isSelectedChanged();
}

void webchatListItem::setIsExpanded(bool value)
{
    if (!store(m_isExpanded, value))
        return;
    onIsExpandedChanged(value);
    Q_EMIT isExpandedChanged();
}

void webchatListItem::setIsLoading(bool value)
{
    if (!store(m_isLoading, value))
        return;
    onIsLoadingChanged(value);
    Q_EMIT isLoadingChanged();
}

void webchatListItem::setIsUnloaded(bool value)
{
    if (store(m_isUnloaded, value))
        Q_EMIT isUnloadedChanged();
}

QSharedPointer<contact> webchatListItem::findAgent(contactCentreContext& context, const QString& userId) const
{
    // The own user is needed even for a colleague's id, because the comparison below decides which
    // form of list id applies.
    const contact* ownUser = context.ownUser();
    if (!ownUser) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("findAgent: own user is null"));
        return nullptr;
    }
    const contactsModel* directory = context.directory();
    if (!directory)
        return nullptr;
    // With own base id "12", "12" gives the own entry's list id and "34" gives "34_user".
    const QString listId = ownUser->baseId() == userId ? ownUser->id() : userId + QStringLiteral("_user");
    return directory->contactById(listId).objectCast<contact>();
}

void webchatListItem::onCreatedWhenChanged() {}
void webchatListItem::onEndedWhenChanged() {}
void webchatListItem::onIsSelectedChanged(bool) {}
void webchatListItem::onIsExpandedChanged(bool) {}
void webchatListItem::onIsLoadingChanged(bool) {}

} // namespace zuv
