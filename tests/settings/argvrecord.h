#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments argvrecorder (argvrecorder.cpp) wrote to path, in order;
// nothing when the file is missing or not whole.
inline std::optional<QStringList> recordedArguments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray received = file.readAll();
    if (!received.endsWith('\0'))
        return std::nullopt;
    received.chop(1);
    QStringList arguments;
    for (const QByteArray& argument : received.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    return arguments;
}
