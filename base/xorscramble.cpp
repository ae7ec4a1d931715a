#include "base/xorscramble.h"

#include "base/buildkeys.h"

namespace zuv {

QByteArray xorScramble(const QByteArray& data)
{
    return xorScramble(data, buildKeys::scramblerKey());
}

QByteArray xorScramble(const QByteArray& data, const QByteArray& key)
{
    // A build without key leaves the bytes as they are.
    if (key.isEmpty())
        return data;
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        result[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
    return result;
}

} // namespace zuv
