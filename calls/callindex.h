#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVarLengthArray>

namespace zuv {

class call;
class list;

// Rows of a call list by GUID, leg id, leg program call id and leg SIP
// Call-ID, so that each record of a snapshot finds its call without walking
// the whole list. The answer is call::findInList's without a number: the
// first matching call in row order. Appended rows are indexed as they come;
// any other row change rebuilds the index on the next look-up.
class callIndex : public QObject
{
    Q_OBJECT

public:
    explicit callIndex(const zuv::list* calls, QObject* parent = nullptr);

    // The first call with that GUID (when not empty), a leg matching the
    // given leg (its id, program call id and SIP Call-ID; empty, -1 and
    // empty for none), or, being a SIP call, that program call id; row gets
    // its row, -1 with a null result.
    QSharedPointer<call> find(const QString& guid, const QString& legId, int legSipCallId,
                              const QString& legDialogCallId, int sipCallId, int* row = nullptr);
    // Indexes the call at that row again: a merge may have changed its GUID
    // or legs.
    void refresh(int row);

private:
    using rows = QList<int>;
    // Most keys name one row: that one is kept without an allocation, as
    // the index is built anew for each snapshot.
    using keyRows = QVarLengthArray<int, 1>;

    void rebuild();
    void add(int row);
    void rowsAppended(int first, int last);
    rows candidates(const QString& guid, const QString& legId, int legSipCallId, const QString& legDialogCallId,
                    int sipCallId) const;

    const zuv::list* m_calls;
    // The call at each row; null where the row holds another kind of item.
    QList<call*> m_items;
    QHash<QString, keyRows> m_byGuid;
    QHash<QString, keyRows> m_byLegId;
    QHash<int, keyRows> m_byLegSipCallId;
    QHash<QString, keyRows> m_byLegDialogCallId;
    bool m_stale = true;
};

} // namespace zuv
