#include "app/models.h"

#include "base/logger.h"
#include "base/selection.h"
#include "contacts/profileentry.h"


#include <functional>

namespace zuv {

namespace {

// A view's filter: the item at the list's row is there and passes.
listProxy::filterFunction itemFilter(const list& source, std::function<bool(const listItem&)> passes)
{
    return [&source, passes = std::move(passes)](int row) {
        const QSharedPointer<listItem> item = source.getAt(row);
        return item && passes(*item);
    };
}

} // namespace

models::models(QObject* parent)
    : QObject(parent)
{
    setUpViews();
    connectViews();
    setObjectNames();
}

void models::setUpViews()
{
    m_ownProfiles.setSourceModel(&m_profiles);
    m_ownProfiles.setFilterFunction(itemFilter(m_profiles, [this](const listItem& item) {
        const auto* profile = qobject_cast<const profileEntry*>(&item);
        return profile && m_ownUser && profile->userId() == ownUserBaseId();
    }));
}

void models::connectViews()
{
    connect(this, &models::ownUserChanged, &m_ownProfiles, &listProxy::invalidate);
}

void models::setObjectNames()
{
    m_profiles.setObjectName(QStringLiteral("profilesListModel"));
    m_colors.setObjectName(QStringLiteral("colorsListModel"));
    m_pendingCmdlActions.setObjectName(QStringLiteral("pendingCmdlActionsListModel"));
    m_assistantMessages.setObjectName(QStringLiteral("assistantMessagesListModel"));
}

template <typename V>
void models::store(V& member, V value, notifier changed)
{
    selection::store(this, member, std::move(value), changed);
}

template <typename T>
void models::writeSelection(QSharedPointer<T>& member, const T* value, QSharedPointer<T> found, notifier changed)
{
    selection::write(this, member, value, std::move(found), changed);
}

void models::setSearchText(const QString& value)
{
    store(m_searchText, value, &models::searchTextChanged);
}

QSharedPointer<listItem> models::contactOf(const listItem* value) const
{
    return value ? m_contactsModel.contactById(value->id()) : nullptr;
}

void models::writeSelectedContact(listItem* value)
{
    writeSelection(m_selectedContact, value, contactOf(value), &models::selectedContactChanged);
}

void models::writeDraggingContact(listItem* value)
{
    writeSelection(m_draggingContact, value, contactOf(value), &models::draggingContactChanged);
}

void models::writeContactDragTarget(listItem* value)
{
    writeSelection(m_contactDragTarget, value, contactOf(value), &models::contactDragTargetChanged);
}

void models::setSelectedContact(QSharedPointer<listItem> value)
{
    store(m_selectedContact, std::move(value), &models::selectedContactChanged);
}

void models::setDraggingContact(QSharedPointer<listItem> value)
{
    store(m_draggingContact, std::move(value), &models::draggingContactChanged);
}

void models::setContactDragTarget(QSharedPointer<listItem> value)
{
    store(m_contactDragTarget, std::move(value), &models::contactDragTargetChanged);
}

bool models::setOwnUserById(const QString& listId)
{
    const QSharedPointer<listItem> found = m_contactsModel.contactById(listId);
    QSharedPointer<directoryEntry> entry = found.objectCast<directoryEntry>();
    if (found && !entry)
        logger::instance()->warning(logger::classModule(this), QStringLiteral("own user is not a directory entry"),
                                    listId);
    if (!entry) {
        // A user who was set and is gone must not linger in bindings and
        // in ownProfiles, so that change is signalled.
        store(m_ownUser, entry, &models::ownUserChanged);
        return false;
    }
    m_ownUser = std::move(entry);
    logger::instance()->reporter().setUserTag(ownUserBaseId());
    Q_EMIT ownUserChanged();
    return true;
}

QString models::ownUserBaseId() const
{
    return m_ownUser ? m_ownUser->baseId() : QString();
}

} // namespace zuv
