#pragma once

#include "tests/support/fixturefile.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The directory's fixture files (tests/fixtures/contacts); a missing one ends
// the test at once.
inline QByteArray directoryFixtureText(const QString& name)
{
    return fixtureFile("contacts/" + name);
}

inline QJsonObject directoryFixture(const QString& name)
{
    return QJsonDocument::fromJson(directoryFixtureText(name)).object();
}
