#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The directory's fixture files (tests/fixtures/contacts); a missing one ends
// the test at once.
inline QByteArray directoryFixtureText(const QString& name)
{
    QFile file(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/contacts/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

inline QJsonObject directoryFixture(const QString& name)
{
    return QJsonDocument::fromJson(directoryFixtureText(name)).object();
}
