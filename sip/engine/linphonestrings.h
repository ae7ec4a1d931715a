#pragma once

#include <QString>

#include <string>

namespace zuv::engine {

// The library's strings are UTF-8 std::strings; the program's are QStrings.
inline std::string utf8(const QString& value)
{
    return value.toStdString();
}

inline QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace zuv::engine
