#include "sip/headsettype.h"

namespace zuv {

namespace {

// The bridge key of a single family, empty for any other value.
QString bridgeKey(HeadsetType::Enum type)
{
    switch (type) {
    case HeadsetType::Epos:
        return QStringLiteral("hsbridge1");
    case HeadsetType::Jabra:
        return QStringLiteral("hsbridge2");
    case HeadsetType::Yealink:
        return QStringLiteral("hsbridge3");
    case HeadsetType::Poly:
        return QStringLiteral("hsbridge4");
    case HeadsetType::None:
    case HeadsetType::Automatic:
        break;
    }
    return QString();
}

} // namespace

QString headsetProgramName(HeadsetType::Enum type)
{
    const QString key = bridgeKey(type);
    return key.isEmpty() ? QStringLiteral("Unknown") : key;
}

QString headsetServerName(HeadsetType::Enum type)
{
    const QString key = bridgeKey(type);
    return key.isEmpty() ? QString() : QStringLiteral("zuv-headset-") + key;
}

QString headsetDisplayName(HeadsetType::Enum type)
{
    switch (type) {
    case HeadsetType::None:
        return QStringLiteral("None");
    case HeadsetType::Epos:
        return QStringLiteral("EPOS");
    case HeadsetType::Jabra:
        return QStringLiteral("Jabra");
    case HeadsetType::Yealink:
        return QStringLiteral("Yealink");
    case HeadsetType::Poly:
        return QStringLiteral("Poly");
    case HeadsetType::Automatic:
        break;
    }
    return QStringLiteral("Unknown");
}

} // namespace zuv
