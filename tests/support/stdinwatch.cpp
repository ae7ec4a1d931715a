/*
 * Reads and discards standard input, and quits the application once it reaches its end or fails.
 */
#include "tests/support/stdinwatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

void quitWhenStdinCloses(QCoreApplication& app)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // A closed input stays readable, so the notifier would keep firing until the loop
            // ends.
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}
