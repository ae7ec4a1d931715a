// The language-model services of the AI engine, faked for tests and the
// local demo. Prints one line when it listens:
//   fakemodel ready admin=<port> openai=<port> anthropic=<port> gemini=<port> ollama=<port>
// The OpenAI key it takes comes from FAKEMODEL_OPENAI_KEY when set (not from
// the command line, where other users read it); otherwise any key passes.

#include "tests/fakemodel/fakemodel.h"
#include "tests/fakemodel/modeladminserver.h"
#include "tests/support/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <QTextStream>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "fakemodel: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("fakemodel");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local fakes of the OpenAI, Anthropic, Gemini and Ollama model services.");
    parser.addHelpOption();
    const QCommandLineOption firstPort("first-port", "Port of OpenAI; Anthropic, Gemini and Ollama follow (0: free ports).",
                                       "port", "0");
    const QCommandLineOption adminPort("admin-port", "Port of the admin interface (0: a free one).", "port", "0");
    const QCommandLineOption stdinWatch("exit-with-stdin", "Quit when standard input closes.");
    parser.addOptions({firstPort, adminPort, stdinWatch});
    parser.process(app);

    fakeModel model;
    modelAdminServer admin(&model);
    QString error;
    const QString openaiKey = qEnvironmentVariable("FAKEMODEL_OPENAI_KEY");
    if (!openaiKey.isEmpty() && !model.configure(QJsonObject{{"keys", QJsonObject{{"openai", openaiKey}}}}, &error))
        return fail(error);
    if (!model.listen(parser.value(firstPort).toUShort(), &error))
        return fail(error);
    const quint16 adminListens = admin.listen(parser.value(adminPort).toUShort());
    if (adminListens == 0)
        return fail("admin port: cannot listen");
    if (parser.isSet(stdinWatch))
        quitWhenStdinCloses(app);

    QTextStream out(stdout);
    out << "fakemodel ready admin=" << adminListens;
    for (const QString& provider : fakeModel::providers)
        out << ' ' << provider << '=' << model.port(provider);
    out << Qt::endl;
    return app.exec();
}
