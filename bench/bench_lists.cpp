// Times a server refresh of a list in place under a sorted and filtered view,
// and a re-sort, at several list sizes. Prints one line per measurement.

#include "base/list.h"
#include "base/listproxy.h"

#include "tests/app/listtestitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using zuv::list;
using zuv::listItem;

namespace {

constexpr int rounds = 5;
constexpr int changedPerRound = 10;

QString nameOf(int serial)
{
    // Names in another order than the serials, so that sorting has work to do.
    return QString("name%1").arg(serial * 7919 % 100003, 6, 10, QChar('0'));
}

// A list of items under a view that hides a few names and sorts by name.
struct viewedList
{
    explicit viewedList(int size)
    {
        view.setSourceModel(&model);
        view.setFilterFunction([this](int row) { return !nameAt(model, row).name().endsWith('7'); });
        view.setSortFunction([this](const QModelIndex& left, const QModelIndex& right) {
            return nameAt(model, left.row()).name() < nameAt(model, right.row()).name();
        });
        QList<QSharedPointer<listItem>> batch;
        for (int serial = 0; serial < size; ++serial) {
            batch << nameItem::make(QString::number(serial), nameOf(serial), 0);
            serials << serial;
        }
        model.insert(0, batch);
        nextSerial = size;
    }

    // The next server reply: every item again with a new number, except a
    // few spread over the list, and a few new ones.
    QList<QSharedPointer<nameItem>> nextReply(int round)
    {
        const qsizetype step = serials.size() / changedPerRound;
        for (int gone = changedPerRound - 1; gone >= 0; --gone)
            serials.removeAt(gone * step + round % step);
        for (int added = 0; added < changedPerRound; ++added)
            serials << nextSerial++;
        QList<QSharedPointer<nameItem>> reply;
        for (int serial : std::as_const(serials))
            reply << nameItem::make(QString::number(serial), nameOf(serial), round);
        return reply;
    }

    list model;
    zuv::listProxy view;
    QList<int> serials;
    int nextSerial = 0;
};

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void benchRefresh(int size)
{
    viewedList fixture(size);
    QList<double> times;
    for (int round = 1; round <= rounds; ++round) {
        const QList<QSharedPointer<nameItem>> reply = fixture.nextReply(round);
        QElapsedTimer timer;
        timer.start();
        refreshList(fixture.model, reply);
        times << milliseconds(timer);
    }
    std::printf("refresh %6d items (%d updated, %d new, %d removed): %9.2f ms (median of %d)\n", size,
                size - changedPerRound, changedPerRound, changedPerRound, median(times), rounds);
}

void benchResort(int size)
{
    viewedList fixture(size);
    QElapsedTimer timer;
    timer.start();
    fixture.model.sort(false, [](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
        return left->id().size() > right->id().size()
            || (left->id().size() == right->id().size() && left->id() > right->id());
    });
    std::printf("list re-sort %6d rows under the view: %9.2f ms\n", size, milliseconds(timer));

    timer.start();
    fixture.view.setSortFunction([&fixture](const QModelIndex& left, const QModelIndex& right) {
        return nameAt(fixture.model, left.row()).name() > nameAt(fixture.model, right.row()).name();
    });
    std::printf("view re-sort %6d rows by a new comparator: %9.2f ms\n", size, milliseconds(timer));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int size : {1000, 5000, 20000})
        benchRefresh(size);
    benchResort(5000);
    return 0;
}
