// Test helper: puts itself among the programs the desktop session starts,
// so that a test can run it from a folder of any name.
#include "platform/osservices.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zuv::osServices services;
    services.addToStartup(true);
    return services.isInStartup() ? 0 : 1;
}
