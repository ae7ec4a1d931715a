#pragma once

#include "base/list.h"
#include "tests/support/fixturefile.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// A file of tests/fixtures/calls, whole; a missing one ends the test.
inline QByteArray callsFixture(const QString& name)
{
    return fixtureFile("calls/" + name);
}

// The ids of a list's items in row order.
inline QStringList ids(const zuv::list& items)
{
    QStringList result;
    for (int row = 0; row < items.count(); ++row)
        result.append(items.getAt(row)->id());
    return result;
}
