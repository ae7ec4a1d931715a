// The month view's expansion of planned-presence series: 50 daily series that
// started three years before the viewed month, expanded for each of the 42
// day cells (each cell one local day, each expansion over all 50 series).
// The program jumps to the first occurrence that can meet the cell
// (zuv::schedule::occurrencesIn); the baseline walks each series copy by copy
// from its first occurrence, a new entry per step, as the calendar was
// first described. Both sides give each cell its own entry per occurrence.
// Local time is Europe/Berlin unless TZ says otherwise, so the walk crosses
// daylight-saving changes. Budget: 5 ms per month view (Release).
// Run by hand: taskset -c 6,7 build-rel/bench/bench_schedules [pairs]

#include "contacts/schedule.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>

namespace {

constexpr int seriesCount = 50;
constexpr int cells = 42;
constexpr double budgetMs = 5.0;

using entries = QList<QSharedPointer<zuv::schedule>>;

// Daily series from December 2023 at staggered hours, one or two hours long.
entries makeSeries()
{
    entries made;
    for (int serial = 0; serial < seriesCount; ++serial) {
        const QDateTime start(QDate(2023, 12, 1 + serial % 28), QTime(6 + serial % 12, serial % 4 * 15));
        auto entry = zuv::schedule::create();
        entry->parseFromJSON({{"id", QString::number(serial)},
                              {"start", start.toUTC().toString(Qt::ISODate)},
                              {"end", start.addSecs(3600 * (1 + serial % 2)).toUTC().toString(Qt::ISODate)},
                              {"repeat", "daily"},
                              {"repeat_every", 1}});
        made.append(entry);
    }
    return made;
}

// The baseline's walk: a copy of the entry, then one new entry per period from
// the first occurrence on, each met one copied into the cell.
void walkInto(entries& cell, const QSharedPointer<zuv::schedule>& source, const QDateTime& rangeStart,
              const QDateTime& rangeEnd)
{
    QSharedPointer<zuv::schedule> step = zuv::schedule::create();
    step->update(source);
    while (step && step->start() <= rangeEnd) {
        if (zuv::scheduleSeries::overlaps(step->start(), step->end(), rangeStart, rangeEnd)) {
            auto shown = zuv::schedule::create();
            shown->update(step);
            cell.append(shown);
        }
        step = step->nextOccurrence();
    }
}

// The program: straight to the occurrences that meet the cell.
void jumpInto(entries& cell, const QSharedPointer<zuv::schedule>& source, const QDateTime& rangeStart,
              const QDateTime& rangeEnd)
{
    cell.append(source->occurrencesIn(rangeStart, rangeEnd));
}

using expansion = void (*)(entries&, const QSharedPointer<zuv::schedule>&, const QDateTime&, const QDateTime&);

// Every cell of the month view, each one local day, over all series; the
// number of occurrences shown.
qsizetype monthView(const entries& series, const QDate& firstCell, expansion expand)
{
    qsizetype shown = 0;
    for (int day = 0; day < cells; ++day) {
        const QDate date = firstCell.addDays(day);
        const QDateTime rangeStart(date, QTime(0, 0));
        const QDateTime rangeEnd(date, QTime(23, 59, 59, 999));
        entries cell;
        for (const QSharedPointer<zuv::schedule>& entry : series)
            expand(cell, entry, rangeStart, rangeEnd);
        shown += cell.size();
    }
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? qMax(8, QString(argv[1]).toInt()) : 10;
    QTextStream out(stdout);

    const entries series = makeSeries();
    // The month view of December 2026: Monday 30 November to Sunday 10 January.
    const QDate firstCell(2026, 11, 30);
    qsizetype programShown = 0;
    qsizetype baselineShown = 0;

    benchFigure figure("month view, 42 cells x 50 daily series of three years", "ms");
    auto timed = [&](expansion expand, qsizetype& shown, void (benchFigure::*add)(double)) {
        QElapsedTimer timer;
        timer.start();
        shown = monthView(series, firstCell, expand);
        (figure.*add)(double(timer.nsecsElapsed()) / 1e6);
    };
    interleave(
        pairs, [&] { timed(&jumpInto, programShown, &benchFigure::addProgram); },
        [&] { timed(&walkInto, baselineShown, &benchFigure::addBaseline); });

    out << "local time zone: " << QTimeZone::systemTimeZoneId() << "\n";
    out << "occurrences shown per month view: program " << programShown << ", baseline " << baselineShown << "\n";
    figure.print(out, 3);
    out << "baseline median / program median: "
        << QString::number(figure.baselineMedian() / figure.programMedian(), 'f', 0) << "\n";
    const bool sameResult = programShown == baselineShown;
    const bool withinBudget = figure.programMedian() < budgetMs;
    out << "budget " << budgetMs << " ms per month view: " << (withinBudget ? "met" : "NOT met")
        << (sameResult ? "" : "; the two sides showed different occurrences") << "\n";
    return sameResult && withinBudget ? 0 : 1;
}
