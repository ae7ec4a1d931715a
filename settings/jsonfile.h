#pragma once

#include <QJsonObject>
#include <QString>

namespace zuv {

// A file holding one JSON object, saved so that a crash at any moment leaves
// either the old or the new content: the object goes to a ".tmp" copy
// beside the file, which is synced and renamed over the file. The ".tmp" is
// always created anew (a leftover or a link standing there is removed, never
// written through). Every file it writes is user-only (0600): they hold tokens.
class jsonFile
{
public:
    // Larger files are not read: the program never writes anything near it.
    static constexpr qint64 sizeLimit = 8 * 1024 * 1024;

    enum class saveResult { saved, openFailed, writeFailed, replaceFailed };

    struct loaded
    {
        // The root object; empty when the file is missing, empty or unreadable.
        QJsonObject object;
        // Why the file could not be read; empty when it could or is missing.
        QString problem;
        // The object came from the ".tmp" of an interrupted save.
        bool recovered = false;
    };

    // Writes the object as indented JSON. A failure before the rename leaves
    // the file as it was.
    static saveResult save(const QString& path, const QJsonObject& object);
    // Reads the file. An unreadable file is kept as a user-only copy with
    // ".corrupt" appended; a readable ".tmp" (a regular file, not a link)
    // then stands in for a missing, empty or unreadable file and takes its place.
    static loaded load(const QString& path);
    // The file and what saving and loading leave beside it.
    static void remove(const QString& path);
    // The ".corrupt" copies that loading kept in the folder.
    static void removeCorruptCopies(const QString& folder);
};

} // namespace zuv
