#include "tests/support/bridgedouble/bridgedouble.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

// The double of a headset bridge program; see bridgedouble.h. Started as
// "hsbridgeN <server name>" like the real bridges. The environment tells a
// program name (a list of them, comma-separated) to misbehave:
// BRIDGE_DOUBLE_FAIL_START: exit with code 1 at once, as a bridge whose
// server cannot listen. BRIDGE_DOUBLE_FOREIGN (root only): serve as the
// user nobody from a folder of its own, reached through a link at the
// server name.

namespace {

bool listed(const char* variable, const QString& program)
{
    return qEnvironmentVariable(variable).split(QLatin1Char(',')).contains(program);
}

// Returns the name to listen on after the switch; empty when it failed.
QString becomeNobody(const QString& serverName)
{
    const passwd* nobody = ::getpwnam("nobody");
    QByteArray folder = QDir::tempPath().toUtf8() + "/bridgedouble-XXXXXX";
    if (!nobody || !::mkdtemp(folder.data()) || ::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return QString();
    const QString target = QString::fromUtf8(folder) + QStringLiteral("/socket");
    QFile::remove(serverName);
    if (!QFile::link(target, serverName) || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
        return QString();
    return target;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = QFileInfo(arguments.first()).fileName();
    if (listed("BRIDGE_DOUBLE_FAIL_START", program))
        return 1;
    const QString serverName = arguments.value(1, QStringLiteral("zuv-headset-") + program);
    bridgeDouble bridge;
    if (!bridge.listenControl(serverName + QStringLiteral(".control")))
        return 1;
    const QString listenName = listed("BRIDGE_DOUBLE_FOREIGN", program) ? becomeNobody(serverName) : serverName;
    if (listenName.isEmpty() || !bridge.listen(listenName))
        return 1;
    return QCoreApplication::exec();
}
