// A burst of desktop notifications through the program's notification
// module, against one plain window doing the same work: 300 chat messages
// in 10 s and 500 queue callers in 10 s, the main window not in front.
// Each run is a process of its own (the bench starts itself), so the
// resident memory read from /proc/self/status is that run's alone:
// growth at the peak, what is still held once every notification has
// closed, what a second burst adds to that, the longest stalls of the GUI
// thread, and the windows open at the peak. Each side has a home of its own
// for each burst; its first run there starts with an empty shader cache (the
// graphics driver compiles the surface's pipelines in its first frame) and
// gives only the first-second stall "cold"; the runs after it are the pairs.
// Run it by hand from a Release
// build, best under an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_notifications [pairs]
// A run stops sending once its memory passes the cap (ZUV_BENCH_RSS_CAP_MB,
// 3000 by default), so that a runaway does not take the machine down.
#include "app/application.h"
#include "base/appinfo.h"
#include "benchfigures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

struct scenario
{
    const char* name;
    int notifications;
    const char* type;
    zuv::NotificationOrigin::Enum origin;
    int groups;
    int timeout;
};

const scenario scenarios[] = {
    {"300 chat messages in 10 rooms", 300, "withTextInput", zuv::NotificationOrigin::ChatMessage, 10, 7000},
    {"500 queue callers in 5 queues", 500, "default", zuv::NotificationOrigin::QueueCaller, 5, 10000},
};
constexpr int burstMs = 10000;
// After the last notification: its time-out, the fade and the deletions.
constexpr int settleMs = 2500;

const char* const programDocument = R"(
import QtQuick
import "qrc:/ui/Modules" as Modules
Modules.TrayNotifications {}
)";

// The same requests drawn the plainest way: one window, shown while it has
// something to show, the newest four texts, each gone after its time-out.
const char* const baselineDocument = R"(
import QtQuick
import QtQuick.Window
import zuv.shell
Window {
    width: 340
    height: 4 * 78
    visible: shown.count > 0
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    ListModel { id: shown }
    Connections {
        target: ZUVShell
        function onRequestShowNotification(id, type, timeout, data) {
            shown.append({ text: data.contentText ?? "", until: Date.now() + timeout })
            if (shown.count > 4)
                shown.remove(0)
        }
    }
    Timer {
        interval: 100
        repeat: true
        running: shown.count > 0
        onTriggered: {
            while (shown.count > 0 && shown.get(0).until <= Date.now())
                shown.remove(0)
        }
    }
    Column {
        spacing: 20
        Repeater {
            model: shown
            delegate: Rectangle {
                required property string text
                width: 340
                height: 58
                border.width: 1
                Text { anchors.centerIn: parent; text: parent.text }
            }
        }
    }
}
)";

void runEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What a run watches, every 5 ms of its event loop: the longest gap between
// two ticks (the first second of the first burst apart, where the first
// notification opens its window), the resident memory and the windows.
class watch
{
public:
    watch()
        : m_startKb(residentKiB())
        , m_peakKb(m_startKb)
        , m_windows(QGuiApplication::allWindows().size())
    {
        m_sinceTick.start();
        m_probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_probe, &QTimer::timeout, [this] { tick(); });
        m_probe.start(probeMs);
    }

    void burstStarts()
    {
        if (!m_sinceFirstBurst.isValid())
            m_sinceFirstBurst.start();
    }

    qint64 startKb() const { return m_startKb; }
    qint64 peakKb() const { return m_peakKb; }
    // Gaps beyond the probe's own period.
    qint64 firstStallMs() const { return std::max<qint64>(0, m_firstStallMs - probeMs); }
    qint64 stallMs() const { return std::max<qint64>(0, m_stallMs - probeMs); }
    qsizetype windows() const { return m_windows; }

private:
    static constexpr int probeMs = 5;

    void tick()
    {
        const bool first = m_sinceFirstBurst.isValid() && m_sinceFirstBurst.elapsed() < 1000;
        qint64& longest = first ? m_firstStallMs : m_stallMs;
        longest = std::max(longest, m_sinceTick.restart());
        m_peakKb = std::max(m_peakKb, residentKiB());
        m_windows = std::max(m_windows, QGuiApplication::allWindows().size());
    }

    qint64 m_startKb;
    qint64 m_peakKb;
    qsizetype m_windows;
    qint64 m_firstStallMs = 0;
    qint64 m_stallMs = 0;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceFirstBurst;
    QTimer m_probe;
};

// Sends one burst on its schedule, whatever the GUI does (a late tick sends
// all that are due), until all are sent or the memory passes capKb; then
// lets every notification close. Returns how many were sent.
int sendBurst(zuv::application& app, const scenario& burst, int round, watch& figures, qint64 capKb)
{
    int sent = 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    figures.burstStarts();
    QTimer sender;
    sender.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        const qint64 due = std::min<qint64>(burst.notifications, sinceStart.elapsed() * burst.notifications / burstMs + 1);
        for (; sent < due && figures.peakKb() <= capKb; ++sent) {
            const QJsonObject data{{"itemId", QString::number(sent)},
                                   {"origin", burst.origin},
                                   {"group", QString::number(sent % burst.groups)},
                                   {"headerText", "Burst"},
                                   {"subHeaderText", "Eve"},
                                   {"contentText", QStringLiteral("message %1").arg(sent)},
                                   {"iconName", "chat.svg"}};
            app.showNotification(QStringLiteral("burst%1-%2").arg(round).arg(sent), burst.type, burst.timeout, data);
        }
        if (sent == burst.notifications || figures.peakKb() > capKb)
            sender.stop();
    });
    sender.start(burstMs / burst.notifications);
    while (sender.isActive())
        runEventsFor(50);
    runEventsFor(burst.timeout + settleMs);
    return sent;
}

// One run of two bursts; prints "startKb peakKb afterFirstKb afterSecondKb
// firstStallMs stallMs windows sent".
int runChild(zuv::application& app, bool program, const scenario& burst)
{
    const int capMb = qEnvironmentVariableIntValue("ZUV_BENCH_RSS_CAP_MB");
    const qint64 capKb = (capMb > 0 ? capMb : 3000) * 1024LL;
    QQmlEngine engine;
    app.prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(program ? programDocument : baselineDocument, QUrl("qrc:/bench_notifications.qml"));
    std::unique_ptr<QObject> surface(component.create());
    if (!surface) {
        QTextStream(stderr) << component.errorString() << '\n';
        return 1;
    }
    runEventsFor(500);
    watch figures;
    int sent = sendBurst(app, burst, 1, figures, capKb);
    const qint64 afterFirstKb = residentKiB();
    sent += sendBurst(app, burst, 2, figures, capKb);
    QTextStream(stdout) << figures.startKb() << ' ' << figures.peakKb() << ' ' << afterFirstKb << ' ' << residentKiB()
                        << ' ' << figures.firstStallMs() << ' ' << figures.stallMs() << ' ' << figures.windows() << ' '
                        << sent << '\n';
    return 0;
}

struct figures
{
    benchFigure growth{"RSS growth at the peak", "MiB"};
    benchFigure kept{"RSS kept after all closed", "MiB"};
    benchFigure again{"RSS added by a second burst", "MiB"};
    benchFigure coldStall{"longest GUI stall, first second, empty shader cache", "ms"};
    benchFigure firstStall{"longest GUI stall, first second", "ms"};
    benchFigure stall{"longest GUI stall, after the first second", "ms"};
    benchFigure windows{"windows open at the peak", "windows"};
};

// A home of the runs' own, and no platform to reach.
QProcessEnvironment childEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    environment.insert("ZUV_API_URL", "http://127.0.0.1:9/v1");
    environment.insert("ZUV_EVENTS_URL", "ws://127.0.0.1:9/ws");
    return environment;
}

// cold: the home's first run, which counts only in the cold stall.
bool runPair(const QString& self, const QString& home, int index, bool program, figures& into, bool cold = false)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--child"), program ? QStringLiteral("program") : QStringLiteral("baseline"),
                       QString::number(index)});
    if (!child.waitForFinished(180000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split('\n').constLast().split(' ');
    if (values.size() != 8)
        return false;
    const double startKb = values.at(0).toDouble();
    const auto add = [program](benchFigure& figure, double value) {
        program ? figure.addProgram(value) : figure.addBaseline(value);
    };
    if (cold) {
        add(into.coldStall, values.at(4).toDouble());
        return true;
    }
    add(into.growth, (values.at(1).toDouble() - startKb) / 1024);
    add(into.kept, (values.at(2).toDouble() - startKb) / 1024);
    add(into.again, (values.at(3).toDouble() - values.at(2).toDouble()) / 1024);
    add(into.firstStall, values.at(4).toDouble());
    add(into.stall, values.at(5).toDouble());
    add(into.windows, values.at(6).toDouble());
    if (values.at(7).toInt() != 2 * scenarios[index].notifications) {
        QTextStream(stdout) << "  (" << (program ? "program" : "baseline") << " stopped at the memory cap after "
                            << values.at(7) << " notifications)\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (arguments.value(0) == QLatin1String("--child")) {
        zuv::application app(zuv::appInfo::instanceId + QStringLiteral("-bench"), argc, argv);
        return runChild(app, arguments.value(1) == QLatin1String("program"),
                        scenarios[std::clamp(arguments.value(2).toInt(), 0, int(std::size(scenarios)) - 1)]);
    }
    QCoreApplication core(argc, argv);
    const int pairs = std::max(1, arguments.value(0).toInt());
    const QString self = QCoreApplication::applicationFilePath();
    QTextStream out(stdout);
    for (int index = 0; index < int(std::size(scenarios)); ++index) {
        const QTemporaryDir programHome;
        const QTemporaryDir baselineHome;
        figures scenarioFigures;
        bool ok = true;
        // The first run of each side fills its home's shader cache.
        ok = runPair(self, programHome.path(), index, true, scenarioFigures, true) && ok;
        ok = runPair(self, baselineHome.path(), index, false, scenarioFigures, true) && ok;
        interleave(
            pairs, [&] { ok = runPair(self, programHome.path(), index, true, scenarioFigures) && ok; },
            [&] { ok = runPair(self, baselineHome.path(), index, false, scenarioFigures) && ok; });
        out << scenarios[index].name << (ok ? "" : " (a run failed)") << '\n';
        for (const benchFigure* figure :
             {&scenarioFigures.growth, &scenarioFigures.kept, &scenarioFigures.again, &scenarioFigures.coldStall,
              &scenarioFigures.firstStall, &scenarioFigures.stall, &scenarioFigures.windows}) {
            out << "  ";
            figure->print(out, 1);
        }
    }
    return 0;
}
