#pragma once

#include <QObject>
#include <QString>

namespace zuv {

// A headset family, or a choice of families: none, every family, or one.
// Native code only: QML does not compare with it.
class HeadsetType : public QObject
{
    Q_OBJECT

public:
    enum Enum {
        None = 0,
        Automatic = 1,
        Epos = 2,
        Jabra = 3,
        Yealink = 4,
        Poly = 5,
    };
    Q_ENUM(Enum)
};

// The bridge program's file name ("hsbridge1" to "hsbridge4"); "Unknown"
// for a value that names no single family.
QString headsetProgramName(HeadsetType::Enum type);
// The name of the bridge's local server ("zuv-headset-hsbridge1" ...);
// empty for a value that names no single family.
QString headsetServerName(HeadsetType::Enum type);
// "None", "EPOS", "Jabra", "Yealink", "Poly"; "Unknown" otherwise.
QString headsetDisplayName(HeadsetType::Enum type);

} // namespace zuv
