#include "base/commandline.h"

#include "base/list.h"
#include "base/logger.h"
#include "base/qtsingleapplication.h"
#include "base/utility.h"

#include <QJsonDocument>
#include <QUrl>

#include <cstdio>

namespace zuv {

namespace {

const QString passwordFromInput = QStringLiteral("-");
// Added with the help option: the help with Qt's generic options.
const QString helpAllOption = QStringLiteral("help-all");

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString lengthOf(const QString& text)
{
    return QString::number(text.size()) + QStringLiteral(" characters");
}

void printError(const QString& text)
{
    print(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + text + '\n');
}

} // namespace

commandLine::commandLine(QtSingleApplication& app, list& pendingActions)
    : m_app(app)
    , m_pending(pendingActions)
{
    addOptions();
}

void commandLine::addOptions()
{
    // "-ha" and "-opengl" are whole option names, not bundles of letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(tr("Ulmora - solves your communication needs"));
    m_help = QSharedPointer<QCommandLineOption>::create(m_parser.addHelpOption());
    m_version = QSharedPointer<QCommandLineOption>::create(m_parser.addVersionOption());
    m_call = QSharedPointer<QCommandLineOption>::create(QStringList{"c", "call"}, tr("Call a number"), "call");
    m_hangup = QSharedPointer<QCommandLineOption>::create(QStringList{"ha", "hangup"}, tr("Hangup active call"));
    m_user = QSharedPointer<QCommandLineOption>::create(QStringList{"u", "user"}, tr("Set username"), "user");
    m_password = QSharedPointer<QCommandLineOption>::create(QStringList{"p", "password"}, tr("Set password"), "password");
    m_opengl = QSharedPointer<QCommandLineOption>::create(
        QStringList{"o", "opengl"}, tr("Type of OpenGL API used [system | angle | soft]"), "opengl");
    for (const auto& option : {m_call, m_hangup, m_user, m_password, m_opengl})
        m_parser.addOption(*option);
}

std::optional<int> commandLine::process(const QStringList& arguments, QIODevice& input)
{
    if (arguments.size() <= 1)
        return std::nullopt;
    if (const std::optional<int> code = parse(arguments))
        return code;
    const QString number = linkNumber(numberArgument(arguments));
    if (!number.isEmpty())
        sendOrKeep(QSharedPointer<pendingCmdlAction>::create(QStringLiteral("call"), number));
    const QString loginData = login(input);
    if (!loginData.isEmpty())
        m_pending.append(QSharedPointer<pendingCmdlAction>::create(QStringLiteral("login"), loginData));
    if (m_parser.isSet(*m_hangup))
        sendOrKeep(QSharedPointer<pendingCmdlAction>::create(QStringLiteral("hangup"), QString()));
    return std::nullopt;
}

// The parser's own texts and exit codes; the process ends through the
// caller, so the application object is taken down in order. A password
// value is refused before anything is sent: other users read the
// arguments of every process.
std::optional<int> commandLine::parse(const QStringList& arguments)
{
    if (!m_parser.parse(arguments)) {
        printError(m_parser.errorText());
        return 1;
    }
    if (m_parser.isSet(*m_help)) {
        print(stdout, m_parser.helpText());
        return 0;
    }
    if (m_parser.isSet(helpAllOption)) {
        // Only Qt's own handler writes the generic Qt options of the full
        // help; it ends the process with 0 itself.
        m_parser.process(arguments);
        return 0;
    }
    if (m_parser.isSet(*m_version)) {
        print(stdout, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    }
    const QString password = m_parser.value(*m_password);
    if (!password.isEmpty() && password != passwordFromInput) {
        printError(tr("A password is not taken from the command line, where other users can read it. "
                      "Give \"-p -\" and write the password to standard input."));
        return 1;
    }
    return std::nullopt;
}

QString commandLine::numberArgument(const QStringList& arguments) const
{
    const QString value = m_parser.value(*m_call);
    if (!value.isEmpty() || arguments.size() < 2)
        return value;
    const QString& first = arguments.at(1);
    return utility::linkScheme(first).isEmpty() ? QString() : first;
}

// User name, separator and password, or empty unless both are given. The
// password is read only when a user name makes it useful.
QString commandLine::login(QIODevice& input) const
{
    const QString user = m_parser.value(*m_user);
    if (user.isEmpty() || m_parser.value(*m_password) != passwordFromInput)
        return QString();
    QString password = QString::fromUtf8(input.readLine());
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    return password.isEmpty() ? QString() : user + pendingCmdlAction::loginSeparator + password;
}

void commandLine::sendOrKeep(const QSharedPointer<pendingCmdlAction>& action)
{
    if (!m_app.isRunning()) {
        m_pending.append(action);
        return;
    }
    const QByteArray message = QJsonDocument(action->toJSON()).toJson(QJsonDocument::Compact);
    const bool sent = m_app.sendMessage(QString::fromUtf8(message), sendTimeoutMs);
    logger::instance()->info(moduleName(), "sending message to other app instance",
                             sent ? QStringLiteral("result: ok") : QStringLiteral("result: failed"));
}

void commandLine::openLink(const QUrl& url)
{
    const QString number = linkNumber(url.toString());
    if (!number.isEmpty())
        m_pending.append(QSharedPointer<pendingCmdlAction>::create(QStringLiteral("call"), number));
}

void commandLine::takeMessage(const QString& message)
{
    auto action = QSharedPointer<pendingCmdlAction>::create();
    // A text that is no JSON object gives an action without a type.
    action->parseFromJSON(QJsonDocument::fromJson(message.toUtf8()).object());
    if (!acceptable(*action))
        return;
    logger::instance()->info(moduleName(), "app message received", "type: " + action->type());
    m_pending.append(action);
}

// The sender is a process of the same user, but any such process may
// write to the channel: only a hang-up or a call of a dialable number is run.
bool commandLine::acceptable(const pendingCmdlAction& action) const
{
    const QString type = action.type();
    if (type != QLatin1String("call") && type != QLatin1String("hangup")) {
        logger::instance()->warning(moduleName(), "rejected ipc action type", type);
        return false;
    }
    if (type == QLatin1String("call") && utility::writtenNumber(action.data()).isEmpty()) {
        logger::instance()->warning(moduleName(), "rejected ipc call number", lengthOf(action.data()));
        return false;
    }
    return true;
}

// The number a link names; a link that names none is refused with a record
// of its scheme and length, never of its digits.
QString commandLine::linkNumber(const QString& link) const
{
    const QString number = utility::numberFromLink(link);
    if (number.isEmpty() && !link.isEmpty()) {
        const QLatin1String scheme = utility::linkScheme(link);
        logger::instance()->warning(moduleName(), "link refused: it names no dialable number",
                                    (scheme.isEmpty() ? QStringLiteral("no link scheme") : QString(scheme)) + QStringLiteral(", ")
                                        + lengthOf(link));
    }
    return number;
}

QString commandLine::moduleName() const
{
    return logger::classModule(&m_app);
}

} // namespace zuv
