// Start-up, each start with a fresh HOME, the program beside a baseline in
// interleaved pairs:
// - start → first frame with content: the X DAMAGE extension reports each
//   frame the window receives; after each one a few rows of the window's
//   pixels are read back, and the first frame that is not one flat colour
//   counts (the sign-in screen; the bare window draws a text on a card). With
//   the default OpenGL scene graph (Mesa llvmpipe under Xvfb) and with the
//   software one (`-o soft`; QT_QUICK_BACKEND=software for the bare window).
// - the same with OpenGL as a user starts the program every day ("warm"):
//   each HOME first gets one unmeasured start of the same program, run until
//   its first frame and then ended, so that Qt's QML disk cache and the
//   settings are there; the bare window gets the same first start.
// - start → window mapped (MapNotify of the first top-level window of the
//   process), the resident memory 5 s after the map and the CPU the process
//   used over those 5 s (all its threads, llvmpipe's included).
// - start with a stored account and "Auto login" on → the dashboard's first
//   frame (the first in which the side menu shows, even through the loading
//   screen as it fades), beside the bare window's first frame; memory and CPU
//   over the 5 s after each of those frames.
// - Linphone desktop, where installed (scripts/install-deps bench-baselines),
//   as a second baseline for the map, the first frame, memory and CPU.
// The program talks to the local platform stand-in. Run by hand, Release
// build, on an X display of its own (all five sets, 8 pairs, by default):
//   xvfb-run -a -s "-screen 0 1600x1000x24" build-rel/bench/bench_startup [pairs] [gl] [warm] [soft] [dashboard] [linphone]
#include "settings/settings.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int settleMs = 5000;
// Only against a start that never draws; a busy machine stays far below it.
constexpr int giveUpMs = 180000;
constexpr int defaultPairs = 8;
// Rows of the window read back after a frame: enough to tell a drawn frame
// from a flat one without copying the whole window at every frame.
constexpr int sampledRows = 32;
// Set in the environment of the bench's own child that stores the account.
constexpr auto storeAccountVariable = "ZUV_BENCH_STORE_ACCOUNT";
const QString demoLogin = QStringLiteral("demo@example.com");

template<typename T>
using xcbReply = std::unique_ptr<T, decltype(&free)>;

template<typename T>
xcbReply<T> takeReply(T* reply)
{
    return xcbReply<T>(reply, &free);
}

// Rows of 0xRRGGBB pixels spread evenly over the window, top to bottom.
struct windowRows
{
    std::vector<std::vector<uint32_t>> rows;
};

using contentCheck = std::function<bool(const windowRows&)>;

// A drawn frame: more than one colour, and not a stray few pixels on a flat
// background (at least 1 % of the samples differ from the commonest colour).
bool drawnFrame(const windowRows& sample)
{
    QHash<uint32_t, int> counts;
    int total = 0;
    for (const auto& row : sample.rows) {
        for (const uint32_t pixel : row)
            ++counts[pixel];
        total += int(row.size());
    }
    int commonest = 0;
    for (const int count : std::as_const(counts))
        commonest = std::max(commonest, count);
    return total > 0 && counts.size() > 1 && total - commonest >= total / 100;
}

// The dashboard: the side menu runs down the window's left edge, where the
// sign-in and loading screens show their flat background. Its strip (the
// first 50 pixels of every sampled row) is not one colour from top to bottom.
bool dashboardFrame(const windowRows& sample)
{
    constexpr int stripWidth = 50;
    QHash<uint32_t, int> counts;
    for (const auto& row : sample.rows) {
        for (size_t x = 0; x < std::min<size_t>(stripWidth, row.size()); ++x)
            ++counts[row[x]];
    }
    return counts.size() > 1 && drawnFrame(sample);
}

// CPU time the process has used (user and system, all threads), in seconds.
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold spaces: state is the
    // first, utime the 12th and stime the 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// What a start waits for, and the clock's readings (ms) when it saw them.
struct windowTimes
{
    double mappedMs = -1;
    double frameMs = -1;
};

// The process whose window a start waits for, the frame it waits for, and
// what the wait tells on the way.
struct frameWait
{
    pid_t pid;
    contentCheck check;
    // When the window maps, and on the frame that passes the check.
    std::function<void()> mapped;
    std::function<void()> drawn;
    // Whether the process has ended (it is then reaped).
    std::function<bool()> ended;
};

// The display's top-level windows as they are mapped, and the frames the
// first one of a process receives, read as they arrive through the event
// loop.
class frameWatcher
{
public:
    frameWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const auto name = takeReply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr));
        m_pidAtom = name ? name->atom : xcb_atom_t(XCB_ATOM_NONE);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (damage && damage->present) {
            const auto version = takeReply(xcb_damage_query_version_reply(
                m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
                nullptr));
            if (version)
                m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        }
        xcb_flush(m_connection);
    }
    ~frameWatcher() { xcb_disconnect(m_connection); }
    frameWatcher(const frameWatcher&) = delete;
    frameWatcher& operator=(const frameWatcher&) = delete;

    bool ok() const
    {
        return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_ATOM_NONE && m_damageEvent >= 0;
    }

    // Runs the event loop until a top-level window of the process is mapped
    // and has received a frame that passes the check, or the process has
    // ended, or giveUpMs have passed.
    windowTimes waitForFrame(const frameWait& wait, const QElapsedTimer& clock)
    {
        windowTimes times;
        m_window = XCB_NONE;
        m_damage = XCB_NONE;
        QEventLoop loop;
        const auto look = [&] {
            if (wait.check(readRows())) {
                times.frameMs = clock.nsecsElapsed() / 1e6;
                wait.drawn();
                loop.quit();
            }
        };
        const auto read = [&] {
            while (auto* event = xcb_poll_for_event(m_connection)) {
                const int type = event->response_type & 0x7f;
                if (times.frameMs >= 0) {
                    // Done: what is left only drains.
                } else if (type == XCB_MAP_NOTIFY && m_window == XCB_NONE) {
                    const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                    if (windowPid(window) == wait.pid) {
                        times.mappedMs = clock.nsecsElapsed() / 1e6;
                        wait.mapped();
                        watch(window);
                        // What was drawn before the damage object existed.
                        look();
                    }
                } else if (type == XCB_CONFIGURE_NOTIFY) {
                    const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    if (configure->window == m_window) {
                        m_width = configure->width;
                        m_height = configure->height;
                    }
                } else if (type == m_damageEvent
                           && reinterpret_cast<xcb_damage_notify_event_t*>(event)->damage == m_damage) {
                    // Clears the damage, so the next frame reports again.
                    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                    look();
                }
                free(event);
            }
        };
        QSocketNotifier readable(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, read);
        QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (wait.ended())
                loop.quit();
        });
        poll.start(100);
        // Events that the connection read before the loop started come first.
        QTimer::singleShot(0, &loop, read);
        loop.exec();
        if (m_damage != XCB_NONE)
            xcb_damage_destroy(m_connection, m_damage);
        xcb_flush(m_connection);
        return times;
    }

    QString windowSize() const { return QStringLiteral("%1x%2").arg(m_width).arg(m_height); }

private:
    pid_t windowPid(xcb_window_t window) const
    {
        const auto reply = takeReply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
    }

    void watch(xcb_window_t window)
    {
        m_window = window;
        const auto geometry = takeReply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        m_width = geometry ? geometry->width : 0;
        m_height = geometry ? geometry->height : 0;
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
    }

    // The sampled rows, requested together and then answered in order.
    windowRows readRows() const
    {
        windowRows sample;
        if (m_width == 0 || m_height == 0)
            return sample;
        std::vector<xcb_get_image_cookie_t> cookies;
        for (int row = 0; row < sampledRows; ++row) {
            const auto y = int16_t((2 * row + 1) * m_height / (2 * sampledRows));
            cookies.push_back(
                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, y, m_width, 1, ~0u));
        }
        for (const xcb_get_image_cookie_t cookie : cookies) {
            const auto image = takeReply(xcb_get_image_reply(m_connection, cookie, nullptr));
            // 24-bit depth comes as 32 bits a pixel.
            if (!image || xcb_get_image_data_length(image.get()) < 4 * m_width)
                continue;
            const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
            std::vector<uint32_t> row(pixels, pixels + m_width);
            for (uint32_t& pixel : row)
                pixel &= 0xffffff;
            sample.rows.push_back(std::move(row));
        }
        return sample;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    int m_damageEvent = -1;
    xcb_window_t m_window = XCB_NONE;
    xcb_damage_damage_t m_damage = XCB_NONE;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};

// A program to start: its arguments and what its environment adds or drops
// (an empty value drops the variable).
struct launch
{
    QString name;
    QStringList arguments;
    QHash<QString, QString> environment;
};

// The environment of a start: HOME as given, the XDG folders beneath it,
// the platform stand-in as the back end.
std::vector<QByteArray> startEnvironment(const QString& home, const fakePlatformProcess& platform,
                                         const QHash<QString, QString>& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(name);
    environment.insert("HOME", home);
    environment.insert("ZUV_API_URL", platform.apiUrl());
    environment.insert("ZUV_EVENTS_URL", platform.eventsUrl());
    for (auto entry = extra.cbegin(); entry != extra.cend(); ++entry) {
        if (entry.value().isEmpty())
            environment.remove(entry.key());
        else
            environment.insert(entry.key(), entry.value());
    }
    std::vector<QByteArray> storage;
    for (const QString& entry : environment.toStringList())
        storage.push_back(entry.toLocal8Bit());
    return storage;
}

// Starts the program with its output (which would bury the figures) on
// /dev/null; 0 when it could not be started.
pid_t spawn(const QString& program, const QStringList& arguments, std::vector<QByteArray> environment)
{
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<QByteArray> argumentStorage{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        argumentStorage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentStorage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    return spawned == 0 ? pid : 0;
}

// The figures of one start.
struct startSample
{
    windowTimes times;
    double rssMib = 0;
    double cpuPercent = 0;
    QString windowSize;
};

enum class settleFrom { map, frame };

// Whether a start finds its HOME fresh or left as a first start leaves it.
enum class homeState { fresh, primed };

// Tells, once asked, whether the process has ended, and reaps it then.
std::function<bool()> endedCheck(pid_t pid, bool& reaped)
{
    return [pid, &reaped] { return reaped || (reaped = waitpid(pid, nullptr, WNOHANG) == pid); };
}

// Ends a start the same way for every start and every program: killed.
void endStart(pid_t pid, bool reaped)
{
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The unmeasured first start in home: runs until the frame that check
// accepts, then ends; false when it showed none.
bool primeHome(frameWatcher& watcher, const launch& what, const QString& home, const fakePlatformProcess& platform,
               const contentCheck& check)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(what.name, what.arguments, startEnvironment(home, platform, what.environment));
    if (pid == 0)
        return false;
    bool reaped = false;
    const std::function<void()> nothing = [] {};
    const frameWait wait{pid, check, nothing, nothing, endedCheck(pid, reaped)};
    const bool drawn = watcher.waitForFrame(wait, clock).frameMs >= 0 && !reaped;
    endStart(pid, reaped);
    return drawn;
}

// Starts the program and waits for its window and the frame that check
// accepts; then, settleMs after the map (or after that frame), takes the
// resident memory and the CPU used since. Ends the process.
std::optional<startSample> startOnce(frameWatcher& watcher, const launch& what, const QString& home,
                                     const fakePlatformProcess& platform, const contentCheck& check,
                                     settleFrom anchor)
{
    const std::vector<QByteArray> environment = startEnvironment(home, platform, what.environment);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(what.name, what.arguments, environment);
    if (pid == 0)
        return std::nullopt;
    double anchorMs = 0;
    double anchorCpu = 0;
    const std::function<void()> mark = [&] {
        anchorMs = clock.nsecsElapsed() / 1e6;
        anchorCpu = cpuSeconds(pid);
    };
    const std::function<void()> nothing = [] {};
    bool reaped = false;
    const frameWait wait{pid, check, anchor == settleFrom::map ? mark : nothing,
                         anchor == settleFrom::frame ? mark : nothing, endedCheck(pid, reaped)};
    startSample sample;
    sample.times = watcher.waitForFrame(wait, clock);
    sample.windowSize = watcher.windowSize();
    const bool seen = sample.times.frameMs >= 0 && !reaped;
    if (seen) {
        QEventLoop settle;
        QTimer::singleShot(std::max(0, int(anchorMs + settleMs - clock.nsecsElapsed() / 1e6)), &settle,
                           &QEventLoop::quit);
        settle.exec();
        const double seconds = (clock.nsecsElapsed() / 1e6 - anchorMs) / 1000;
        sample.rssMib = double(residentKiB(pid)) / 1024;
        sample.cpuPercent = 100 * (cpuSeconds(pid) - anchorCpu) / seconds;
    }
    endStart(pid, reaped);
    // No memory: the process ended while it settled.
    if (!seen || sample.rssMib <= 0)
        return std::nullopt;
    return sample;
}

// The program's folders are named after its executable.
QString programName()
{
    return QFileInfo(QStringLiteral(ZUV_PROGRAM)).fileName();
}

// The bench's own child, started with HOME set to a fresh folder: stores the
// demo account with its refresh token as a first start leaves it after its
// sign-in and guided tour, with automatic sign-in on, through the program's
// settings store.
int storeAccount(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(programName());
    zuv::settings store;
    store.init(demoLogin, qEnvironmentVariable(storeAccountVariable), false);
    store.setAutoLogin(true);
    store.selectedUserShared()->setTutorialViewed(true);
    store.shutdown();
    return QFile::exists(zuv::settings::sharedFilePath()) ? 0 : 1;
}

// The refresh token the stand-in's fixtures give the demo account; every
// reset of the stand-in makes it valid again.
QString demoRefreshToken()
{
    QFile file(fakePlatformProcess::fixturesDir() + "/accounts.json");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QJsonValue& account : QJsonDocument::fromJson(file.readAll()).array()) {
        if (account["username"].toString() == demoLogin)
            return account["refresh_token"].toString();
    }
    return QString();
}

// Puts the stored demo account into home (through this program started as
// the settings' writer); false when that failed.
bool storeDemoAccount(const QString& home, const fakePlatformProcess& platform, const QString& refreshToken)
{
    const pid_t pid = spawn(QCoreApplication::applicationFilePath(), {},
                            startEnvironment(home, platform, {{storeAccountVariable, refreshToken}}));
    int status = 0;
    return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The figures of one comparison, program against baseline.
struct comparison
{
    benchFigure mapped;
    benchFigure frame;
    benchFigure rss;
    benchFigure cpu;
    // Of the last start of each side.
    QString programSize = {};
    QString baselineSize = {};

    void add(const startSample& sample, bool program)
    {
        (program ? programSize : baselineSize) = sample.windowSize;
        const auto into = [program](benchFigure& figure, double value) {
            program ? figure.addProgram(value) : figure.addBaseline(value);
        };
        into(mapped, sample.times.mappedMs);
        into(frame, sample.times.frameMs);
        into(rss, sample.rssMib);
        into(cpu, sample.cpuPercent);
    }

    // withMap: the time to the map too.
    void print(QTextStream& out, bool withMap) const
    {
        frame.print(out, 0);
        if (withMap)
            mapped.print(out, 0);
        rss.print(out, 1);
        cpu.print(out, 0);
        out << "window: program " << programSize << ", baseline " << baselineSize << "\n";
    }
};

class startupBench
{
public:
    startupBench(frameWatcher& watcher, fakePlatformProcess& platform, QTextStream& err)
        : m_watcher(watcher)
        , m_platform(platform)
        , m_err(err)
    {
    }

    // Runs pairs of starts of the two, alternately; false when one failed
    // (said on the error stream).
    bool compare(int pairs, comparison& figures, const launch& program, const launch& baseline,
                 const contentCheck& programCheck, settleFrom programAnchor, homeState state = homeState::fresh,
                 const QString& refreshToken = {})
    {
        bool ok = true;
        const auto one = [&](const launch& what, bool isProgram) {
            if (!ok)
                return;
            QTemporaryDir home;
            if (isProgram && !refreshToken.isEmpty()) {
                // The refresh token is used up by each sign-in; a reset brings it back.
                if (!m_platform.reset() || !storeDemoAccount(home.path(), m_platform, refreshToken)) {
                    m_err << "bench_startup: could not store the demo account\n";
                    ok = false;
                    return;
                }
            }
            const contentCheck check = isProgram ? programCheck : contentCheck(drawnFrame);
            if (state == homeState::primed && !primeHome(m_watcher, what, home.path(), m_platform, check)) {
                m_err << "bench_startup: the first start of " << what.name << " in its HOME showed no frame\n";
                ok = false;
                return;
            }
            const auto sample = startOnce(m_watcher, what, home.path(), m_platform, check,
                                          isProgram ? programAnchor : settleFrom::map);
            if (!sample) {
                m_err << "bench_startup: " << what.name << " " << what.arguments.join(' ')
                      << " ended or showed no frame within " << giveUpMs / 1000 << " s\n";
                ok = false;
                return;
            }
            figures.add(*sample, isProgram);
        };
        interleave(pairs, [&] { one(program, true); }, [&] { one(baseline, false); });
        return ok;
    }

private:
    frameWatcher& m_watcher;
    fakePlatformProcess& m_platform;
    QTextStream& m_err;
};

comparison figuresFor(const QString& frameName, const QString& settleName, const QString& baselineName)
{
    const QString against = " (baseline: " + baselineName + ")";
    return {benchFigure("start -> window mapped" + against, "ms"),
            benchFigure("start -> " + frameName + against, "ms"),
            benchFigure("RSS " + settleName + against, "MiB"),
            benchFigure("CPU over those 5 s" + against, "% of a core")};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(storeAccountVariable))
        return storeAccount(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    bool pairsOk = true;
    const int pairs = arguments.isEmpty() ? defaultPairs : arguments.takeFirst().toInt(&pairsOk);
    const QStringList sets =
        arguments.isEmpty() ? QStringList{"gl", "warm", "soft", "dashboard", "linphone"} : arguments;
    QTextStream out(stdout);
    QTextStream err(stderr);
    frameWatcher watcher;
    if (!watcher.ok() || !pairsOk || pairs < 1) {
        err << "bench_startup: needs an X display with the DAMAGE extension (run it under xvfb-run), then\n"
               "  bench_startup [pairs (default 8)] [gl] [warm] [soft] [dashboard] [linphone]\n";
        return 1;
    }
    fakePlatformProcess platform;
    if (!platform.start()) {
        err << platform.errorString() << "\n";
        return 1;
    }
    startupBench bench(watcher, platform, err);
    const launch bare{QStringLiteral(ZUV_STARTUP_WINDOW), {}, {}};
    const launch program{QStringLiteral(ZUV_PROGRAM), {}, {}};
    out << pairs << " interleaved pairs, a fresh HOME for each start; min/median/max\n";
    for (const QString& set : sets) {
        if (set == "gl") {
            out << "\nOpenGL scene graph; the sign-in screen beside a bare Qt Quick window\n";
            comparison figures = figuresFor("first frame", "5 s after the map", "bare window");
            if (!bench.compare(pairs, figures, program, bare, drawnFrame, settleFrom::map))
                return 1;
            figures.print(out, true);
        } else if (set == "warm") {
            out << "\nOpenGL, each HOME after one first start of the same program (QML disk cache and settings "
                   "there); the sign-in screen beside a bare Qt Quick window\n";
            comparison figures = figuresFor("first frame", "5 s after the map", "bare window");
            if (!bench.compare(pairs, figures, program, bare, drawnFrame, settleFrom::map, homeState::primed))
                return 1;
            figures.print(out, true);
        } else if (set == "soft") {
            out << "\nSoftware scene graph (-o soft; QT_QUICK_BACKEND=software for the bare window)\n";
            comparison figures = figuresFor("first frame", "5 s after the map", "bare window");
            const launch softProgram{program.name, {"-o", "soft"}, {}};
            const launch softBare{bare.name, {}, {{"QT_QUICK_BACKEND", "software"}}};
            if (!bench.compare(pairs, figures, softProgram, softBare, drawnFrame, settleFrom::map))
                return 1;
            figures.print(out, true);
        } else if (set == "dashboard") {
            out << "\nA stored account with automatic sign-in (OpenGL): the dashboard's first frame beside the bare "
                   "window's first frame; RSS and CPU from each of those frames on\n";
            const QString token = demoRefreshToken();
            if (token.isEmpty()) {
                err << "bench_startup: no refresh token for " << demoLogin << " in the stand-in's fixtures\n";
                return 1;
            }
            comparison figures = figuresFor("dashboard's first frame", "5 s after that frame", "bare window");
            if (!bench.compare(pairs, figures, program, bare, dashboardFrame, settleFrom::frame, homeState::fresh,
                               token))
                return 1;
            figures.print(out, false);
        } else if (set == "linphone") {
            const QString linphone = QStandardPaths::findExecutable("linphone");
            if (linphone.isEmpty()) {
                out << "\nLinphone desktop is not installed (scripts/install-deps bench-baselines): left out\n";
                continue;
            }
            // Linphone desktop ends at once without a session bus: a private
            // one for its starts only, the program's stay as in the other sets.
            QProcess bus;
            bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
            const QString address = bus.waitForReadyRead(giveUpMs) ? QString(bus.readLine().trimmed()) : QString();
            if (address.isEmpty()) {
                err << "bench_startup: no private session bus for Linphone desktop (dbus-daemon)\n";
                return 1;
            }
            out << "\nOpenGL; the sign-in screen beside Linphone desktop's first window (its assistant)\n";
            comparison figures = figuresFor("first frame", "5 s after the map", "Linphone desktop");
            const launch linphoneStart{linphone, {}, {{"DBUS_SESSION_BUS_ADDRESS", address}}};
            const bool ok = bench.compare(pairs, figures, program, linphoneStart, drawnFrame, settleFrom::map);
            bus.kill();
            bus.waitForFinished();
            if (!ok)
                return 1;
            figures.print(out, true);
        } else {
            err << "bench_startup: unknown set " << set << " (gl, warm, soft, dashboard, linphone)\n";
            return 1;
        }
        out.flush();
    }
    return 0;
}
