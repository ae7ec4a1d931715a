/*
 * Gives the program, server and display names of a headset family from one table, so a new family
 * needs a single new row here. Values without a row share one fallback entry.
 */
#include "sip/headsettype.h"

#include <algorithm>
#include <iterator>

namespace zuv {

namespace {

struct family
{
    HeadsetType::Enum type;
    // Empty for a value that names no single family.
    const char* bridgeKey;
    const char* displayName;
};

constexpr family families[] = {
    {HeadsetType::None, "", "None"},
    {HeadsetType::Epos, "hsbridge1", "EPOS"},
    {HeadsetType::Jabra, "hsbridge2", "Jabra"},
    {HeadsetType::Yealink, "hsbridge3", "Yealink"},
    {HeadsetType::Poly, "hsbridge4", "Poly"},
};

// Automatic has no row above and ends here, as does a value outside the enum.
constexpr family unknown = {HeadsetType::Automatic, "", "Unknown"};

const family& familyOf(HeadsetType::Enum type)
{
    const auto found = std::find_if(std::begin(families), std::end(families),
                                    [type](const family& each) { return each.type == type; });
    // The reference stays valid, since both the table and the fallback last as long as the
    // program.
    return found == std::end(families) ? unknown : *found;
}

} // namespace

QString headsetProgramName(HeadsetType::Enum type)
{
    // None has a row but an empty key, so its program name is "Unknown" while its display name is
    // "None".
    const QString key = QString::fromLatin1(familyOf(type).bridgeKey);
    return key.isEmpty() ? QStringLiteral("Unknown") : key;
}

QString headsetServerName(HeadsetType::Enum type)
{
    const QString key = QString::fromLatin1(familyOf(type).bridgeKey);
    return key.isEmpty() ? QString() : QStringLiteral("zuv-headset-") + key;
}

QString headsetDisplayName(HeadsetType::Enum type)
{
    return QString::fromLatin1(familyOf(type).displayName);
}

} // namespace zuv
