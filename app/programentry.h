#pragma once

#include <QStringList>

#include <functional>

namespace zuv {

class application;

// The program's entry: prepares the environment and the renderer, builds and
// starts the application object and runs the event loop, again for as long
// as the loop ends with the restart code.
class programEntry
{
public:
    // Exit code of the event loop that rebuilds the application in this process.
    static constexpr int restartCode = 1337;

    // `started`, when given, is called after each start of the application
    // (tests drive the event loop through it).
    static int run(int argc, char** argv, const std::function<void(application&)>& started = {});

private:
    // "forcestart" as the first argument skips the single-instance exit.
    static bool forced(const QStringList& arguments);
    static void logStartRecords();
    // Trusts the deployment's own certificate authorities, when it names any.
    static void trustDeploymentAuthorities();
};

} // namespace zuv
