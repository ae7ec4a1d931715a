// The quit test's child, wired as the program is: the store's shutdown()
// runs at aboutToQuit. It opens the settings of the application name given
// as its first argument, does one thing on the first turn of the event loop
// and quits at once, without waiting for the credential store:
//   forget             removeCurrentAccount()
//   rotate <token>     a new refresh token on the selected record
//   removeFiles        removeFiles()
//   signIn <login>     a sign-in of the login (the softphone would register next)
// With "stall" as the last argument it quits not at all: it prints the
// softphone's instance id ("sipInstanceId <id>") and "done" once the thing is done and then runs nothing (no events, no shutdown)
// until it is killed. It ends with 0, or 2 for arguments it does not know.

#include "settings/settings.h"

#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool stall = arguments.size() > 2 && arguments.last() == "stall";
    if (stall)
        arguments.removeLast();
    if (arguments.size() < 2)
        return 2;
    QCoreApplication::setApplicationName(arguments.at(0));
    const QString action = arguments.at(1);
    const QString value = arguments.value(2);
    const bool needsValue = action == "rotate" || action == "signIn";
    if (action != "forget" && action != "removeFiles" && (!needsValue || value.isEmpty()))
        return 2;

    zuv::settings store;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, &zuv::settings::shutdown);
    QTimer::singleShot(0, &app, [&store, action, value, stall] {
        if (action == "forget")
            store.removeCurrentAccount();
        else if (action == "rotate")
            store.selectedUserShared()->setRefreshToken(value);
        else if (action == "signIn")
            store.init(value, "signed-in-token", false);
        else
            store.removeFiles();
        if (stall) {
            std::printf("sipInstanceId %s\ndone\n", qPrintable(store.sipInstanceId()));
            std::fflush(stdout);
            // Ends by itself, as killed, should the test not kill it.
            ::sleep(30);
            ::_exit(3);
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
