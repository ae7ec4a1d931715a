// A server refresh of a list under a sorted and filtered view, at several list
// sizes: every item comes again with a new number (updated in place), a few
// are new (appended), a few are gone (removed); then the view re-sorted by a
// new order, and the list re-sorted under it. The program's zuv::list with
// its items and listProxy, against a bare QAbstractListModel of plain rows
// with an index by id under a QSortFilterProxyModel with the same filter and
// order, sending the same model signals. Both sides take the same parsed
// replies, and each step ends with the view's row count read, as a view
// would (the bare proxy sorts lazily, the program's at once). Another way of refreshing the program's list is one more row of
// programWays.
// Run by hand: build-rel/bench/bench_lists [pairs]

#include "base/list.h"
#include "base/listproxy.h"

#include "benchfigures.h"
#include "tests/app/listtestitem.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QTextStream>

#include <algorithm>
#include <numeric>

using zuv::list;
using zuv::listItem;

namespace {

constexpr int changedPerRound = 10;

using reply = QList<QSharedPointer<nameItem>>;
using refreshWay = void (*)(list&, const reply&);

// The ways the program refreshes a list from a full reply.
const struct
{
    const char* name;
    refreshWay refresh;
} programWays[] = {
    {"refreshList", &refreshList},
};

QString nameOf(int serial)
{
    // Names in another order than the serials, so that sorting has work to do.
    return QString("name%1").arg(serial * 7919 % 100003, 6, 10, QChar('0'));
}

bool hidden(const QString& name)
{
    return name.endsWith('7');
}

// The server's side: the items it lists, and the next reply.
class serverList
{
public:
    explicit serverList(int size)
    {
        m_serials.resize(size);
        std::iota(m_serials.begin(), m_serials.end(), 0);
        m_nextSerial = size;
    }

    reply current(int number) const
    {
        reply items;
        items.reserve(m_serials.size());
        for (int serial : m_serials)
            items << nameItem::make(QString::number(serial), nameOf(serial), number);
        return items;
    }

    // Every item again with a new number, except a few spread over the list,
    // and a few new ones.
    reply next(int round)
    {
        const qsizetype step = m_serials.size() / changedPerRound;
        for (int gone = changedPerRound - 1; gone >= 0; --gone)
            m_serials.removeAt(gone * step + round % step);
        for (int added = 0; added < changedPerRound; ++added)
            m_serials << m_nextSerial++;
        return current(round);
    }

private:
    QList<int> m_serials;
    int m_nextSerial = 0;
};

// The program: its list of items under a listProxy.
struct programList
{
    explicit programList(const reply& first)
    {
        view.setSourceModel(&model);
        view.setFilterFunction([this](int row) { return !hidden(nameAt(model, row).name()); });
        sortView(false);
        model.insert(0, QList<QSharedPointer<listItem>>(first.cbegin(), first.cend()));
    }

    void sortView(bool descending)
    {
        view.setSortFunction([this, descending](const QModelIndex& left, const QModelIndex& right) {
            return (nameAt(model, left.row()).name() < nameAt(model, right.row()).name()) != descending;
        });
    }

    void sortList(bool descending)
    {
        model.sort(false, [descending](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
            return (left->id().size() < right->id().size()
                    || (left->id().size() == right->id().size() && left->id() < right->id()))
                   != descending;
        });
    }

    list model;
    zuv::listProxy view;
};

struct plainName
{
    QString id;
    QString name;
    int number = 0;
};

// A bare model of plain rows, indexed by id, refreshed with the signals the
// program's list sends: a change per updated row, an insertion per new row,
// a removal per run of gone rows.
class plainNameList : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const plainName& row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return row.name;
        case Qt::UserRole:
            return row.id;
        case Qt::UserRole + 1:
            return row.number;
        default:
            return {};
        }
    }

    const plainName& at(int row) const { return m_rows.at(row); }

    void load(const reply& items)
    {
        beginResetModel();
        m_rows.clear();
        for (const QSharedPointer<nameItem>& item : items)
            m_rows.append({item->id(), item->name(), item->number()});
        reindex();
        endResetModel();
    }

    void refresh(const reply& items)
    {
        QList<bool> seen(m_rows.size(), false);
        for (const QSharedPointer<nameItem>& fresh : items) {
            const auto found = m_rowOfId.constFind(fresh->id());
            if (found == m_rowOfId.cend()) {
                append(fresh);
                seen << true;
                continue;
            }
            plainName& row = m_rows[*found];
            row.name = fresh->name();
            row.number = fresh->number();
            seen[*found] = true;
            const QModelIndex changed = index(*found);
            Q_EMIT dataChanged(changed, changed);
        }
        removeUnseen(seen);
    }

    // Stable, announced as a layout change that carries persistent indexes.
    void sort(bool descending)
    {
        QList<int> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        const auto before = [this, descending](int left, int right) {
            const QString& a = m_rows.at(left).id;
            const QString& b = m_rows.at(right).id;
            return (a.size() < b.size() || (a.size() == b.size() && a < b)) != descending;
        };
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::stable_sort(order.begin(), order.end(), before);
        QList<plainName> sorted;
        sorted.reserve(m_rows.size());
        QList<int> newRow(m_rows.size());
        for (int row = 0; row < order.size(); ++row) {
            newRow[order.at(row)] = row;
            sorted << m_rows.at(order.at(row));
        }
        m_rows.swap(sorted);
        reindex();
        QModelIndexList to;
        const QModelIndexList from = persistentIndexList();
        for (const QModelIndex& old : from)
            to << index(newRow.at(old.row()));
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    void append(const QSharedPointer<nameItem>& fresh)
    {
        const int row = int(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append({fresh->id(), fresh->name(), fresh->number()});
        m_rowOfId.insert(fresh->id(), row);
        endInsertRows();
    }

    void removeUnseen(const QList<bool>& seen)
    {
        bool removed = false;
        for (int last = int(m_rows.size()) - 1; last >= 0; --last) {
            if (seen.at(last))
                continue;
            int first = last;
            while (first > 0 && !seen.at(first - 1))
                --first;
            beginRemoveRows(QModelIndex(), first, last);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            removed = true;
            last = first;
        }
        if (removed)
            reindex();
    }

    void reindex()
    {
        m_rowOfId.clear();
        for (int row = 0; row < m_rows.size(); ++row)
            m_rowOfId.insert(m_rows.at(row).id, row);
    }

    QList<plainName> m_rows;
    QHash<QString, int> m_rowOfId;
};

// The same filter and order as the program's view.
class plainNameView : public QSortFilterProxyModel
{
public:
    explicit plainNameView(plainNameList* rows)
        : m_rows(rows)
    {
        setSourceModel(rows);
        sort(0);
    }

    void sortDescending(bool descending)
    {
        m_descending = descending;
        invalidate();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override { return !hidden(m_rows->at(row).name); }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        return (m_rows->at(left.row()).name < m_rows->at(right.row()).name) != m_descending;
    }

private:
    plainNameList* m_rows;
    bool m_descending = false;
};

struct baselineList
{
    explicit baselineList(const reply& first) { model.load(first); }

    plainNameList model;
    plainNameView view{&model};
};

double elapsedMs(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

void benchRefresh(QTextStream& out, const char* way, refreshWay refresh, int size, int pairs)
{
    serverList server(size);
    const reply first = server.current(0);
    programList program(first);
    baselineList baseline(first);
    QList<reply> replies;
    for (int round = 1; round <= pairs; ++round)
        replies << server.next(round);

    benchFigure figure(QStringLiteral("%1 %2 items (%3 updated, %4 new, %4 removed)")
                           .arg(way)
                           .arg(size)
                           .arg(size - changedPerRound)
                           .arg(changedPerRound),
                       "ms");
    int programRound = 0;
    int baselineRound = 0;
    interleave(
        pairs,
        [&] {
            figure.addProgram(elapsedMs([&] {
                refresh(program.model, replies.at(programRound++));
                program.view.count();
            }));
        },
        [&] {
            figure.addBaseline(elapsedMs([&] {
                baseline.model.refresh(replies.at(baselineRound++));
                baseline.view.rowCount();
            }));
        });
    figure.print(out);
    if (program.view.count() != baseline.view.rowCount())
        out << "  visible rows differ: " << program.view.count() << " and " << baseline.view.rowCount() << "\n";
}

void benchResort(QTextStream& out, int size, int pairs)
{
    serverList server(size);
    const reply first = server.current(0);
    programList program(first);
    baselineList baseline(first);

    benchFigure viewFigure(QStringLiteral("view re-sort %1 rows by a new order").arg(size), "ms");
    benchFigure listFigure(QStringLiteral("list re-sort %1 rows under the view").arg(size), "ms");
    bool programDescending = false;
    bool baselineDescending = false;
    interleave(
        pairs,
        [&] {
            programDescending = !programDescending;
            viewFigure.addProgram(elapsedMs([&] {
                program.sortView(programDescending);
                program.view.count();
            }));
            listFigure.addProgram(elapsedMs([&] {
                program.sortList(programDescending);
                program.view.count();
            }));
        },
        [&] {
            baselineDescending = !baselineDescending;
            viewFigure.addBaseline(elapsedMs([&] {
                baseline.view.sortDescending(baselineDescending);
                baseline.view.rowCount();
            }));
            listFigure.addBaseline(elapsedMs([&] {
                baseline.model.sort(baselineDescending);
                baseline.view.rowCount();
            }));
        });
    viewFigure.print(out);
    listFigure.print(out);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
    QTextStream out(stdout);
    for (const auto& way : programWays) {
        for (int size : {1000, 5000, 20000})
            benchRefresh(out, way.name, way.refresh, size, pairs);
    }
    benchResort(out, 5000, pairs);
    return 0;
}
