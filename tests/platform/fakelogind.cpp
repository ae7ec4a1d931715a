// Test helper: the logind of the tests. Owns org.freedesktop.login1 on the
// bus whose address is its argument and announces suspend and resume when
// told, one command a line on stdin: "<sender> sleep" or "<sender> wake",
// where the sender is "logind" (the name's owner), "stranger" (a client of
// the bus without the name) or "elsewhere" (the owner, from another object
// path). Writes "ready" once it owns the name, then "done" once the bus has
// passed a signal on ("failed" when it could not); ends with its stdin.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString otherPath = QStringLiteral("/org/freedesktop/login1/session/auto");

void reply(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool announce(QDBusConnection bus, const QString& path, bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, service + ".Manager", QStringLiteral("PrepareForSleep"));
    signal << start;
    if (!bus.send(signal))
        return false;
    // The bus answers a call in the order it was sent: once the answer is
    // here, the signal has been passed on to its listeners.
    return bus.interface()->isServiceRegistered(service).isValid();
}

bool run(const QByteArray& command, const QDBusConnection& owner, const QDBusConnection& stranger)
{
    const QList<QByteArray> words = command.trimmed().split(' ');
    if (words.size() != 2 || (words[1] != "sleep" && words[1] != "wake"))
        return false;
    const bool start = words[1] == "sleep";
    if (words[0] == "logind")
        return announce(owner, managerPath, start);
    if (words[0] == "stranger")
        return announce(stranger, managerPath, start);
    if (words[0] == "elsewhere")
        return announce(owner, otherPath, start);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: fakelogind <bus address>\n", stderr);
        return 2;
    }
    const QString address = QString::fromLocal8Bit(argv[1]);
    QDBusConnection owner = QDBusConnection::connectToBus(address, QStringLiteral("logind"));
    const QDBusConnection stranger = QDBusConnection::connectToBus(address, QStringLiteral("stranger"));
    if (!owner.isConnected() || !stranger.isConnected() || !owner.registerService(service)) {
        std::fputs("fakelogind: no bus, or the name is taken\n", stderr);
        return 1;
    }
    reply("ready");

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, size);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            reply(run(pending.left(end), owner, stranger) ? "done" : "failed");
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
