#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include <sys/types.h>
#include <time.h>

// Samples of one figure, taken for the program and for its baseline in
// interleaved pairs, so a machine that gets busier halfway through touches
// both sides alike. Prints min/median/max of each side and the ratio of the
// medians.
class benchFigure
{
public:
    // unit: printed after each value ("ms", "µs/event"); lowerIsBetter only
    // says which way the ratio reads in the printed line.
    benchFigure(QString name, QString unit, bool lowerIsBetter = true)
        : m_name(std::move(name))
        , m_unit(std::move(unit))
        , m_lowerIsBetter(lowerIsBetter)
    {
    }

    void addProgram(double value) { m_program << value; }
    void addBaseline(double value) { m_baseline << value; }

    static double median(QList<double> values)
    {
        if (values.isEmpty())
            return 0;
        std::sort(values.begin(), values.end());
        const qsizetype middle = values.size() / 2;
        return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
    }

    double programMedian() const { return median(m_program); }
    double baselineMedian() const { return median(m_baseline); }
    double ratio() const { return baselineMedian() > 0 ? programMedian() / baselineMedian() : 0; }

    // "name: program min/median/max unit | baseline min/median/max unit | ratio of medians R× (n pairs)"
    void print(QTextStream& out, int precision = 2) const
    {
        out << m_name << ": program " << spread(m_program, precision) << " | baseline "
            << spread(m_baseline, precision) << " | ratio of medians " << QString::number(ratio(), 'f', 2)
            << (m_lowerIsBetter ? "x (lower is better)" : "x (higher is better)") << " (" << m_program.size()
            << " + " << m_baseline.size() << " samples)\n";
        out.flush();
    }

private:
    QString spread(QList<double> values, int precision) const
    {
        if (values.isEmpty())
            return QStringLiteral("-");
        std::sort(values.begin(), values.end());
        auto number = [precision](double value) { return QString::number(value, 'f', precision); };
        return number(values.first()) + "/" + number(median(values)) + "/" + number(values.last()) + " " + m_unit;
    }

    QString m_name;
    QString m_unit;
    bool m_lowerIsBetter;
    QList<double> m_program;
    QList<double> m_baseline;
};

// CPU time of the whole process so far, every thread counted, in nanoseconds.
inline qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long one run of step took, in microseconds of wall-clock time.
inline double elapsedUs(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e3;
}

// Runs `pairs` rounds of program then baseline, swapping the order every
// other round so neither side always runs on a warmer cache.
inline void interleave(int pairs, const std::function<void()>& program, const std::function<void()>& baseline)
{
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            program();
            baseline();
        } else {
            baseline();
            program();
        }
    }
}

// Resident memory of a process (this one when pid is 0) in KiB, from
// /proc/<pid>/status; 0 when unknown.
inline qint64 residentKiB(pid_t pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return 0;
}
