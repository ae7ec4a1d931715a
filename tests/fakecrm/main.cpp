// The outside CRM and helpdesk services that the connectors use, faked for
// tests and the local demo. Prints one line when it listens:
//   fakecrm ready admin=<port> hubspot=<port> pipedrive=<port> salesforce=<port>
//   supportpal=<port> freshdesk=<port> zendesk=<port> ca=<path>

#include "tests/fakecrm/crmadminserver.h"
#include "tests/fakecrm/fakecrm.h"
#include "tests/support/stdinwatch.h"
#include "tests/support/testcertificates.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Writes to stderr, so that stdout carries nothing but the ready line, and returns 1, so that main
// can end with "return fail(...)" at a start-up error.
int fail(const QString& message)
{
    QTextStream(stderr) << "fakecrm: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("fakecrm");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local fakes of the CRM and helpdesk services, over HTTPS.");
    parser.addHelpOption();
    const QCommandLineOption certDir("cert-dir",
                                     "Folder of the test CA and the server certificate (made there when missing).",
                                     "dir");
    const QCommandLineOption firstPort("first-port", "Port of the first service, the others follow (0: free ports).",
                                       "port", "0");
    const QCommandLineOption adminPort("admin-port", "Port of the admin interface (0: a free one).", "port", "0");
    const QCommandLineOption autoApprove("auto-approve", "Consent pages approve without asking.");
    const QCommandLineOption stdinWatch("exit-with-stdin", "Quit when standard input closes.");
    parser.addOptions({certDir, firstPort, adminPort, autoApprove, stdinWatch});
    parser.process(app);
    if (!parser.isSet(certDir))
        return fail("--cert-dir is needed");

    const QDir folder(parser.value(certDir));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return fail("cannot make " + folder.path());
    testCertificates certificates;
    // Certificates are made only when server.pem is missing. A folder used before keeps its CA, so
    // a client that already trusts ca.pem from there goes on working after a restart.
    if (!QFileInfo::exists(folder.filePath("server.pem"))
        && !certificates.create(folder.path(), {"127.0.0.1", "localhost"}))
        return fail(certificates.errorString());
    QString error;
    QSslConfiguration tls;
    if (!testCertificates::serverConfiguration(folder.filePath("server.pem"), folder.filePath("server.key"), &tls,
                                               &error))
        return fail(error);

    fakeCrm crm(tls);
    crmAdminServer admin(&crm);
    // Set before the services listen, so that even the first consent request finds auto-approval
    // on.
    if (parser.isSet(autoApprove) && !crm.configure(QJsonObject{{"autoApprove", true}}, &error))
        return fail(error);
    // toUShort yields 0 for text that is not a number from 0 to 65535, and 0 asks for free ports.
    if (!crm.listen(parser.value(firstPort).toUShort(), &error))
        return fail(error);
    // The result is the port in use, which differs from the requested one when that is 0; a result
    // of 0 means failure.
    const quint16 adminListens = admin.listen(parser.value(adminPort).toUShort());
    if (adminListens == 0)
        return fail("admin port: cannot listen");
    if (parser.isSet(stdinWatch))
        quitWhenStdinCloses(app);

    // Printed last, once the services and the admin interface listen, so that a test can connect
    // as soon as it reads the line. Qt::endl flushes it; otherwise it could stay in the buffer
    // while the event loop runs.
    QTextStream out(stdout);
    out << "fakecrm ready admin=" << adminListens;
    for (const QString& family : fakeCrm::families)
        out << ' ' << family << '=' << crm.port(family);
    out << " ca=" << QFileInfo(folder.filePath("ca.pem")).absoluteFilePath() << Qt::endl;
    return app.exec();
}
