#pragma once

#include <QString>

namespace zuv {

// The program's entry in the desktop's launcher or dock: the count badge and
// the urgent mark, sent as the "com.canonical.Unity.LauncherEntry" signal on
// the session bus, which KDE Plasma, Dock and others read. Without a session
// bus nothing is shown.
class launcherEntry
{
public:
    // The entry is found by the base name of the program's desktop file.
    explicit launcherEntry(const QString& desktopEntryName);

    // A count of 0 hides the badge.
    void update(uint count, bool urgent) const;

private:
    QString m_applicationUri;
};

} // namespace zuv
