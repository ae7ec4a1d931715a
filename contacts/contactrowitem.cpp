/*
 * Keeps a grid row's id in step with what the row shows. A setter goes on to changed() only when
 * store() returns true or the entry pointer differs; changed() then builds the id again and
 * announces the row once, through setId() or dataChanged. Each entry is also relayed over its own
 * connection, so a change inside it reaches entryChanged() and from there the row's listeners.
 */
#include "contacts/contactrowitem.h"

#include "base/logger.h"
#include "contacts/contact.h"

#include <QStringBuilder>

namespace zuv {

contactRowItem::contactRowItem()
{
    // A row without content already has an id: both texts are empty, which gives
    // "header__department_".
    setId(rowId());
}

void contactRowItem::setHeader(const QString& value)
{
    if (store(m_header, value))
        changed();
}

void contactRowItem::setDepartmentName(const QString& value)
{
    if (store(m_departmentName, value))
        changed();
}

void contactRowItem::setDepartmentId(const QString& value)
{
    if (store(m_departmentId, value))
        changed();
}

void contactRowItem::setFilteringEnabled(bool value)
{
    if (store(m_filteringEnabled, value))
        changed();
}

void contactRowItem::setFolderType(FolderType::Enum value)
{
    if (store(m_folderType, value))
        changed();
}

void contactRowItem::setContact1(const QSharedPointer<contact>& value)
{
    setEntry(m_contact1, m_relay1, value);
}

void contactRowItem::setContact2(const QSharedPointer<contact>& value)
{
    setEntry(m_contact2, m_relay2, value);
}

void contactRowItem::setEntry(QSharedPointer<contact>& member, QMetaObject::Connection& relay,
                              const QSharedPointer<contact>& value)
{
    if (member == value)
        return;
    // The old entry's relay is cut before the pointer and the connection are replaced; otherwise
    // an entry that has left the row would go on calling entryChanged().
    disconnect(relay);
    member = value;
    if (member)
        relay = connect(member.data(), &listItem::dataChanged, this, &contactRowItem::entryChanged);
    changed();
}

// Built in one allocation: the grid makes a row per entry.
QString contactRowItem::rowId() const
{
    const QString none;
    const QString& first = m_contact1 ? m_contact1->id() : none;
    const QString& second = m_contact2 ? m_contact2->id() : none;
    return QLatin1String("header_") % m_header % QLatin1String("_department_") % m_departmentName
           % (m_contact1 ? QLatin1String("_contact1_") : QLatin1String()) % first
           % (m_contact2 ? QLatin1String("_contact2_") : QLatin1String()) % second;
}

void contactRowItem::changed()
{
    // Remembered on each change, so that entryChanged() can tell a moved entry id from a mere
    // content change without building the row's id.
    m_contact1Id = m_contact1 ? m_contact1->id() : QString();
    m_contact2Id = m_contact2 ? m_contact2->id() : QString();
    const QString next = rowId();
    if (next != id())
        setId(next);
    else
        Q_EMIT dataChanged();
}

void contactRowItem::entryChanged()
{
    const bool sameIds = (!m_contact1 || m_contact1->id() == m_contact1Id)
                         && (!m_contact2 || m_contact2->id() == m_contact2Id);
    if (sameIds)
        Q_EMIT dataChanged();
    else
        changed();
}

bool contactRowItem::parseFromJSON(const QJsonObject&)
{
    return true;
}

bool contactRowItem::update(QSharedPointer<listItem> other)
{
    if (!other) {
        logger::instance()->warning(logger::classModule(this), "update: item pointer is null");
        return false;
    }
    return true;
}

} // namespace zuv
