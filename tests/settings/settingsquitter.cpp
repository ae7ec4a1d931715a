// The quit test's child: opens the settings of the application name given
// as its first argument, does one thing on the first turn of the event loop
// and quits at once, without waiting for the credential store:
//   forget             removeCurrentAccount()
//   rotate <token>     a new refresh token on the selected record
//   removeFiles        removeFiles()
// It ends with 0, or 2 for arguments it does not know.

#include "settings/settings.h"

#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    QCoreApplication::setApplicationName(arguments.at(0));
    const QString action = arguments.at(1);
    const QString value = arguments.value(2);
    if (action != "forget" && action != "removeFiles" && (action != "rotate" || value.isEmpty()))
        return 2;

    zuv::settings store;
    QTimer::singleShot(0, &app, [&store, action, value] {
        if (action == "forget")
            store.removeCurrentAccount();
        else if (action == "rotate")
            store.selectedUserShared()->setRefreshToken(value);
        else
            store.removeFiles();
        QCoreApplication::quit();
    });
    return app.exec();
}
