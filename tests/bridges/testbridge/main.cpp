/*
 * Runs testBridge through the frame's runner under its built-in name.
 */
#include "tests/bridges/testbridge/testbridge.h"

int main(int argc, char** argv)
{
    return zuv::runSdkProcess<testBridge>(argc, argv, QStringLiteral("zuv-headset-testbridge"));
}
