#pragma once

#include "base/list.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

// A file of tests/fixtures/calls, whole; a missing one ends the test.
inline QByteArray callsFixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/calls/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

// The ids of a list's items in row order.
inline QStringList ids(const zuv::list& items)
{
    QStringList result;
    for (int row = 0; row < items.count(); ++row)
        result.append(items.getAt(row)->id());
    return result;
}
