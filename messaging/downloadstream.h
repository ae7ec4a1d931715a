#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace zuv {

// One download on its way into a file: the body goes in pieces into a
// temporary file beside the target, never whole into memory, and only a
// whole body of an accepted type and size is renamed over the target. A
// symlink at the target is replaced, not followed.
class downloadStream
{
public:
    // userOnly: the file is readable by the user alone (the cache); else it
    // gets the usual rights of a saved file.
    downloadStream(const QString& target, qint64 maxBytes, bool userOnly);

    // Opens the temporary file. Empty on success, else what failed.
    QString open();
    // A body of another type than audio (or unnamed bytes) is no download of
    // ours. Empty when contentType is accepted, else why not.
    static QString checkType(const QByteArray& contentType);
    // Appends a piece of the body; past the size limit the download fails
    // and the temporary file goes. Empty on success, else what failed.
    QString append(const QByteArray& piece);
    // Puts the written file in place of the target. Empty on success, else
    // what failed; then nothing is left and an existing target is unchanged.
    QString commit();
    // Drops what was written so far.
    void discard();

private:
    QString m_target;
    qint64 m_maxBytes;
    bool m_userOnly;
    qint64 m_written = 0;
    QTemporaryFile m_file;
};

} // namespace zuv
