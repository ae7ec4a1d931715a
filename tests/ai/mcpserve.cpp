// The context-protocol server with two test tools on a free loopback port,
// for the client library's test: prints "mcpserve ready <port> <token>"
// and runs until killed.
#include "ai/mcpserver.h"
#include "tests/ai/testtool.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zuv::mcpServer server;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    server.setToken(token);
    server.registerTool(new testTool(QStringLiteral("echo"), testTool::mode::echo));
    server.registerTool(new testTool(QStringLiteral("failing"), testTool::mode::failing));
    if (!server.start(0, false))
        return 1;
    std::printf("mcpserve ready %u %s\n", unsigned(server.port()), qPrintable(token));
    std::fflush(stdout);
    return app.exec();
}
