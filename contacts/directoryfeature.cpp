/*
 * Ties the directory together: it owns the lists, the model and the managers, and hands them a
 * context that refers back to this object. Views pass raw item pointers, which are resolved by
 * list id to the model's shared entries. Changes of search text, selection and own user go out as
 * signals to the model and managers connected during construction. The own user is looked up in
 * the directory, so its entry must be there before it is set.
 */
#include "contacts/directoryfeature.h"

#include "base/logger.h"
#include "base/qmlinstance.h"
#include "base/selection.h"
#include "contacts/profileentry.h"

namespace zuv {

directoryFeature::directoryFeature(const featureServices& shared, neighbours around, QObject* parent)
    : QObject(parent)
    , m_services(shared)
    , m_neighbours(std::move(around))
    , m_context(*this)
    , m_contactsModel(&m_context)
    , m_contactsManager(&m_context, &m_context, &m_contactsModel, shared.events)
    , m_schedulerManager(&m_context, &m_context, &m_contactsModel, shared.events)
    , m_contactCreatorManager(&m_context, &m_context)
    , m_userDetailsManager(&m_context, &m_contactsModel)
{
    m_profiles.setObjectName(QStringLiteral("profilesListModel"));
    m_colors.setObjectName(QStringLiteral("colorsListModel"));
    setUpOwnProfiles();
    connectManagers();
}

// The entries hold the context, which goes last; the selections let go of
// theirs before the directory does.
directoryFeature::~directoryFeature()
{
    // Reset directly rather than through the setters, so no change signal reaches the managers
    // during destruction.
    m_selectedContact.reset();
    m_draggingContact.reset();
    m_contactDragTarget.reset();
    m_ownUser.reset();
}

void directoryFeature::setQmlInstance(directoryFeature* feature)
{
    qmlInstance<directoryFeature>::set(feature);
}

directoryFeature* directoryFeature::create(QQmlEngine*, QJSEngine*)
{
    // Hands out the instance stored by setQmlInstance(), which therefore has to run before QML
    // first asks for it.
    return qmlInstance<directoryFeature>::get();
}

void directoryFeature::setUpOwnProfiles()
{
    m_ownProfiles.setSourceModel(&m_profiles);
    // Without an own user no row passes. The explicit m_ownUser test matters because
    // ownUserBaseId() is then empty and would equal the user id of a profile that has none.
    m_ownProfiles.setFilterFunction([this](int row) {
        const QSharedPointer<listItem> item = m_profiles.getAt(row);
        const auto* profile = qobject_cast<const profileEntry*>(item.data());
        return profile && m_ownUser && profile->userId() == ownUserBaseId();
    });
    // The filter reads m_ownUser, which is not part of the source model, so a change of user has
    // to make the proxy test its rows again.
    connect(this, &directoryFeature::ownUserChanged, &m_ownProfiles, &listProxy::invalidate);
}

void directoryFeature::connectManagers()
{
    connect(this, &directoryFeature::searchTextChanged, &m_contactsModel, &contactsModel::onSearchTextChanged);
    connect(this, &directoryFeature::selectedContactChanged, &m_contactsManager,
            &contacts::requestSelectedUserProfiles);
    // The contact form's "Remove Contact" follows the selected entry.
    connect(this, &directoryFeature::selectedContactChanged, &m_contactCreatorManager,
            &contactCreator::refreshCanRemove);
    connect(this, &directoryFeature::ownUserChanged, &m_contactCreatorManager, &contactCreator::refreshCanRemove);
    // The own avatars load once the directory and the own user are in place.
    connect(&m_contactsManager, &contacts::initialized, &m_userDetailsManager, &userDetails::init);
}

void directoryFeature::setSearchText(const QString& value)
{
    selection::store(this, m_searchText, value, &directoryFeature::searchTextChanged);
}

QSharedPointer<listItem> directoryFeature::contactOf(const listItem* value) const
{
    // The raw pointer serves only to read the id. Wrapping it in a new QSharedPointer would give
    // the object a second owner, so the model's own pointer is used; null or an unknown id gives
    // null.
    return value ? m_contactsModel.contactById(value->id()) : nullptr;
}

void directoryFeature::writeSelectedContact(listItem* value)
{
    selection::write(this, m_selectedContact, value, contactOf(value), &directoryFeature::selectedContactChanged);
}

void directoryFeature::writeDraggingContact(listItem* value)
{
    selection::write(this, m_draggingContact, value, contactOf(value), &directoryFeature::draggingContactChanged);
}

void directoryFeature::writeContactDragTarget(listItem* value)
{
    selection::write(this, m_contactDragTarget, value, contactOf(value), &directoryFeature::contactDragTargetChanged);
}

void directoryFeature::setSelectedContact(QSharedPointer<listItem> value)
{
    // Unlike writeSelectedContact(), this does no directory look-up: the caller already shares
    // ownership of the entry.
    selection::store(this, m_selectedContact, std::move(value), &directoryFeature::selectedContactChanged);
}

void directoryFeature::setDraggingContact(QSharedPointer<listItem> value)
{
    selection::store(this, m_draggingContact, std::move(value), &directoryFeature::draggingContactChanged);
}

void directoryFeature::setContactDragTarget(QSharedPointer<listItem> value)
{
    selection::store(this, m_contactDragTarget, std::move(value), &directoryFeature::contactDragTargetChanged);
}

bool directoryFeature::setOwnUserById(const QString& listId)
{
    const QSharedPointer<listItem> found = m_contactsModel.contactById(listId);
    QSharedPointer<contact> entry = found.objectCast<contact>();
    // The cast gives null both for a missing entry and for one of another type; only the second
    // case is logged.
    if (found && !entry)
        logger::instance()->warning(logger::classModule(this), QStringLiteral("own user is not a contact"), listId);
    // For example, with user A set and an id the directory lacks, A is replaced by null and the
    // result is false.
    if (!entry) {
        // A user who was set and is gone must not linger in bindings and
        // in ownProfiles, so that change is signalled.
        selection::store(this, m_ownUser, entry, &directoryFeature::ownUserChanged);
        return false;
    }
    // Assigned before the next two steps, as the tag and the slots behind ownUserChanged read the
    // new user. The signal goes out without comparing entries, so setting the same user again
    // still refreshes them.
    m_ownUser = std::move(entry);
    logger::instance()->reporter().setUserTag(ownUserBaseId());
    Q_EMIT ownUserChanged();
    return true;
}

QString directoryFeature::ownUserBaseId() const
{
    return m_ownUser ? m_ownUser->baseId() : QString();
}

} // namespace zuv
