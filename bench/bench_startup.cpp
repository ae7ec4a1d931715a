// Start-up: from exec to the first window of the process mapped (the X
// server's MapNotify, seen through SubstructureNotify on the root window),
// and the resident memory 5 s later; the median of several starts, each with
// a fresh HOME, for the program and for an empty Qt Quick window of the same
// size, and their ratio. The program talks to the local platform stand-in.
// Run by hand on an X display of its own:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build-release/bench/bench_startup [starts]
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int rssDelayMs = 5000;
constexpr int mapTimeoutMs = 60000;

struct sample
{
    double mapMs = 0;
    double rssMb = 0;
    int width = 0;
    int height = 0;
};

// The display's map events, read as they arrive through the event loop.
class mapWatcher
{
public:
    mapWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const auto name = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)>(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr), &free);
        m_pidAtom = name ? name->atom : xcb_atom_t(XCB_ATOM_NONE);
        xcb_flush(m_connection);
    }
    ~mapWatcher() { xcb_disconnect(m_connection); }
    mapWatcher(const mapWatcher&) = delete;
    mapWatcher& operator=(const mapWatcher&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_ATOM_NONE; }

    // Runs the event loop until a window of that process is mapped; the
    // clock's reading at that moment and the window's size.
    std::optional<sample> waitForMap(pid_t pid, const QElapsedTimer& clock)
    {
        std::optional<sample> result;
        QEventLoop loop;
        QSocketNotifier readable(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        const auto read = [&] {
            while (auto* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && !result && windowPid(window) == pid) {
                    result = sample{clock.nsecsElapsed() / 1e6, 0, 0, 0};
                    setSize(window, *result);
                    loop.quit();
                }
            }
        };
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, read);
        QTimer::singleShot(mapTimeoutMs, &loop, &QEventLoop::quit);
        // Events that the connection read before the loop started come first.
        QTimer::singleShot(0, &loop, read);
        loop.exec();
        return result;
    }

private:
    pid_t windowPid(xcb_window_t window) const
    {
        const auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&free)>(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            &free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
    }

    void setSize(xcb_window_t window, sample& result) const
    {
        const auto reply = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)>(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &free);
        if (reply) {
            result.width = reply->width;
            result.height = reply->height;
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// The environment of a first start: HOME in a new folder, the XDG folders
// beneath it.
QStringList freshEnvironment(const QString& home, const QString& apiUrl)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(name);
    environment.insert("HOME", home);
    environment.insert("ZUV_API_URL", apiUrl);
    return environment.toStringList();
}

double residentMb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

std::optional<sample> startOnce(mapWatcher& watcher, const QString& program, const QString& apiUrl)
{
    QTemporaryDir home;
    const QStringList environment = freshEnvironment(home.path(), apiUrl);
    std::vector<QByteArray> storage;
    for (const QString& entry : environment)
        storage.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : storage)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray path = program.toLocal8Bit();
    char* argv[] = {path.data(), nullptr};

    QElapsedTimer clock;
    clock.start();
    // The program's own log lines would bury the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return std::nullopt;
    std::optional<sample> result = watcher.waitForMap(pid, clock);
    if (result) {
        QEventLoop settle;
        QTimer::singleShot(rssDelayMs, &settle, &QEventLoop::quit);
        settle.exec();
        result->rssMb = residentMb(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Medians; the size is that of the last start.
sample summary(const std::vector<sample>& samples)
{
    std::vector<double> maps;
    std::vector<double> rss;
    for (const sample& one : samples) {
        maps.push_back(one.mapMs);
        rss.push_back(one.rssMb);
    }
    return {median(maps), median(rss), samples.back().width, samples.back().height};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    QTextStream out(stdout);
    QTextStream err(stderr);
    mapWatcher watcher;
    if (!watcher.ok() || starts < 1) {
        err << "bench_startup: needs an X display (run it under xvfb-run) and a positive number of starts\n";
        return 1;
    }
    fakePlatformProcess platform;
    if (!platform.start()) {
        err << platform.errorString() << "\n";
        return 1;
    }

    const QStringList programs = {QStringLiteral(ZUV_PROGRAM), QStringLiteral(ZUV_STARTUP_WINDOW)};
    std::vector<std::vector<sample>> samples(programs.size());
    // Alternated, so that both see the same state of the machine.
    for (int start = 0; start < starts; ++start) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            const auto one = startOnce(watcher, programs.at(i), platform.apiUrl());
            if (!one) {
                err << "bench_startup: " << programs.at(i) << " mapped no window\n";
                return 1;
            }
            samples[size_t(i)].push_back(*one);
        }
    }

    const sample program = summary(samples[0]);
    const sample window = summary(samples[1]);
    out << "median of " << starts << " starts, fresh HOME each      mapped (ms)   RSS after 5 s (MB)   window\n";
    const auto row = [&](const char* name, const sample& f) {
        out << qSetFieldWidth(42) << Qt::left << name << qSetFieldWidth(0) << qSetFieldWidth(12) << Qt::right
            << QString::number(f.mapMs, 'f', 1) << qSetFieldWidth(21) << QString::number(f.rssMb, 'f', 1)
            << qSetFieldWidth(0) << "   " << f.width << "x" << f.height << "\n";
    };
    row("program", program);
    row("empty Qt Quick window", window);
    out << qSetFieldWidth(42) << Qt::left << "ratio" << qSetFieldWidth(12) << Qt::right
        << QString::number(program.mapMs / window.mapMs, 'f', 2) << qSetFieldWidth(21)
        << QString::number(program.rssMb / window.rssMb, 'f', 2) << qSetFieldWidth(0) << "\n";
    return 0;
}
