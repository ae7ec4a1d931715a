/*
 * Runs this bridge's sdkProcess under its own server name.
 */
#include "sdkprocess.h"

int main(int argc, char** argv)
{
    return zuv::runSdkProcess<zuv::sdkProcess>(argc, argv, QStringLiteral("zuv-headset-hsbridge4"));
}
