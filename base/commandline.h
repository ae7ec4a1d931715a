#pragma once

#include "base/pendingcmdlaction.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSharedPointer>
#include <QStringList>

#include <optional>

class QIODevice;
class QUrl;
class QtSingleApplication;

namespace zuv {

class list;

// What a start asks of the program: the call, hang-up and sign-in of its
// command line, the links the desktop hands over, and the requests a later
// start sends over the instance channel. Each becomes a pending action in
// the list its consumers watch; a call or hang-up of a later start goes to
// the running instance instead. Records carry the application's module name.
class commandLine
{
    Q_DECLARE_TR_FUNCTIONS(commandLine)

public:
    // How long a later start waits for the running instance's answer.
    static constexpr int sendTimeoutMs = 5000;

    commandLine(QtSingleApplication& app, list& pendingActions);

    // Reads the program's arguments. Returns the exit code when the process
    // must end at once: 0 after the help or version text, 1 after a wrong
    // option or a password written on the command line. "-p -" reads the
    // password from input (one line). "--help-all" prints the help with
    // Qt's generic options and ends the process here, with 0.
    std::optional<int> process(const QStringList& arguments, QIODevice& input);
    // A tel:, callto:, sip: or sips: link that names a dialable number
    // becomes a pending call; any other is logged and dropped.
    void openLink(const QUrl& url);
    // A message of a later start: a "call" of a written number
    // (utility::writtenNumber) or a
    // "hangup" becomes a pending action; anything else is logged and dropped.
    void takeMessage(const QString& message);

private:
    void addOptions();
    std::optional<int> parse(const QStringList& arguments);
    QString numberArgument(const QStringList& arguments) const;
    QString linkNumber(const QString& link) const;
    QString login(QIODevice& input) const;
    void sendOrKeep(const QSharedPointer<pendingCmdlAction>& action);
    bool acceptable(const pendingCmdlAction& action) const;
    QString moduleName() const;

    QtSingleApplication& m_app;
    list& m_pending;
    QCommandLineParser m_parser;
    QSharedPointer<QCommandLineOption> m_help;
    QSharedPointer<QCommandLineOption> m_version;
    QSharedPointer<QCommandLineOption> m_call;
    QSharedPointer<QCommandLineOption> m_hangup;
    QSharedPointer<QCommandLineOption> m_user;
    QSharedPointer<QCommandLineOption> m_password;
    QSharedPointer<QCommandLineOption> m_opengl;
};

} // namespace zuv
