/*
 * Finds a call's row from its identifiers without walking the list. Hash tables propose rows, and
 * each proposed call is then asked whether it really matches, so a table may hold a row too many
 * but must not lack one. Signals from the list keep the tables in step: rows added at the end go
 * in at once, while other changes just set m_stale, which find() settles before it looks anything
 * up.
 */
#include "calls/callindex.h"

#include "base/list.h"
#include "calls/call.h"
#include "calls/channel.h"

#include <algorithm>

namespace zuv {

namespace {

template<typename Key, typename Rows>
void addRow(QHash<Key, Rows>& index, const Key& key, int row)
{
    // Just the last row is compared, which drops the repeat when two legs of one call share a key.
    // A refreshed row can still come in twice: rows 2, 5 become 2, 5, 2 when row 2 is added again,
    // and candidates() sorts that out.
    Rows& rows = index[key];
    if (rows.isEmpty() || rows.last() != row)
        rows.append(row);
}

template<typename Key, typename Rows>
void addRowsOf(QList<int>& found, const QHash<Key, Rows>& index, const Key& key)
{
    const auto rows = index.constFind(key);
    if (rows == index.cend())
        return;
    for (const int row : *rows)
        found.append(row);
}

} // namespace

callIndex::callIndex(const zuv::list* calls, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
{
    const auto stale = [this] { m_stale = true; };
    connect(calls, &zuv::list::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsAppended(first, last); });
    // The tables store plain row numbers, so after a removal or a move they would point at other
    // calls.
    connect(calls, &zuv::list::rowsRemoved, this, stale);
    connect(calls, &zuv::list::rowsMoved, this, stale);
    connect(calls, &zuv::list::modelReset, this, stale);
    connect(calls, &zuv::list::layoutChanged, this, stale);
}

QSharedPointer<call> callIndex::find(const QString& guid, const QString& legId, int legSipCallId,
                                     const QString& legDialogCallId, int sipCallId, int* row)
{
    if (m_stale)
        rebuild();
    for (const int candidate : candidates(guid, legId, legSipCallId, legDialogCallId, sipCallId)) {
        const call* item = m_items.at(candidate);
        if (item && item->matches(guid, {}, legId, legSipCallId, sipCallId, legDialogCallId)) {
            if (row)
                *row = candidate;
            return m_calls->getAt(candidate).objectCast<call>();
        }
    }
    if (row)
        *row = -1;
    return {};
}

void callIndex::refresh(int row)
{
    // A stale index needs nothing here, as rebuild() reads the call's current keys anyway.
    if (!m_stale && row >= 0 && row < m_items.size())
        add(row);
}

void callIndex::rebuild()
{
    m_items.clear();
    m_byGuid.clear();
    m_byLegId.clear();
    m_byLegSipCallId.clear();
    m_byLegDialogCallId.clear();
    m_items.reserve(m_calls->count());
    m_byGuid.reserve(m_calls->count());
    m_byLegId.reserve(m_calls->count());
    for (int row = 0; row < m_calls->count(); ++row)
        add(row);
    m_stale = false;
}

// Keys a row had before stay: a look-up checks every candidate again.
void callIndex::add(int row)
{
    call* item = qobject_cast<call*>(m_calls->itemAt(row));
    // A new row must be exactly the next one, as m_items is addressed by row. Null is stored for
    // other kinds of item too, to keep the positions right.
    if (row == m_items.size())
        m_items.append(item);
    else
        m_items[row] = item;
    if (!item)
        return;
    if (!item->callGuid().isEmpty())
        addRow(m_byGuid, item->callGuid(), row);
    for (const QSharedPointer<listItem>& held : item->legs().items()) {
        const auto* leg = qobject_cast<const channel*>(held.data());
        if (!leg)
            continue;
        if (!leg->id().isEmpty())
            addRow(m_byLegId, leg->id(), row);
        if (leg->sipCallId() != -1)
            addRow(m_byLegSipCallId, leg->sipCallId(), row);
        if (!leg->dialogCallId().isEmpty())
            addRow(m_byLegDialogCallId, leg->dialogCallId(), row);
    }
}

void callIndex::rowsAppended(int first, int last)
{
    // With 3 rows indexed, an insert of rows 3 to 4 is appended; one at row 1 shifts the rows
    // after it, so the index goes stale.
    if (m_stale || first != m_items.size()) {
        m_stale = true;
        return;
    }
    for (int row = first; row <= last; ++row)
        add(row);
}

// Every row that may match, ascending, each once; a call's own program call
// id is one of its legs', so the leg index covers it.
callIndex::rows callIndex::candidates(const QString& guid, const QString& legId, int legSipCallId,
                                      const QString& legDialogCallId, int sipCallId) const
{
    rows found;
    if (!guid.isEmpty())
        addRowsOf(found, m_byGuid, guid);
    if (!legId.isEmpty())
        addRowsOf(found, m_byLegId, legId);
    if (legSipCallId != -1)
        addRowsOf(found, m_byLegSipCallId, legSipCallId);
    if (!legDialogCallId.isEmpty())
        addRowsOf(found, m_byLegDialogCallId, legDialogCallId);
    if (sipCallId != -1)
        addRowsOf(found, m_byLegSipCallId, sipCallId);
    // GUID row 4 and leg rows 2 and 4 give 4, 2, 4, which becomes 2, 4; find() needs this order to
    // return the first match.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace zuv
