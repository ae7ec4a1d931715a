#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// A file below tests/fixtures ("calls/history.json"), whole; a missing one
// ends the test at once.
inline QByteArray fixtureFile(const QString& path)
{
    QFile file(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/" + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(path));
    return file.readAll();
}
