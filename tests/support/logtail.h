#pragma once

#include <QByteArray>
#include <QtGlobal>

// The records the application log's day file received since construction.
class logTail
{
public:
    logTail();

    QByteArray text() const;

private:
    qint64 m_start;
};
