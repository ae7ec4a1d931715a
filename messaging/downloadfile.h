#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

namespace zuv {

class messagingContext;
class restAPIManager;

// Audio and attachments fetched from the platform into a file: the cache
// name of an item, a fetch that never leaves a half-written file, and the
// download that ties them together for the items of the chat layer.
class downloadFile
{
public:
    // What one item downloads.
    struct source
    {
        // Path of the GET below the API base.
        QStringList segments;
        // Cache file name: prefix + id + suffix in the context's cache folder.
        QString prefix;
        QString id;
        QString suffix;
        // Names the download in the log ("recording").
        QString logName;
        // Told to the user when the download fails.
        QString failureText;
        // A longer body fails the download.
        qint64 maxBytes = 0;
    };

    // Longest voicemail (or its ticket attachment) and call recording taken.
    static constexpr qint64 voicemailMaxBytes = 100LL * 1024 * 1024;
    static constexpr qint64 recordingMaxBytes = 512LL * 1024 * 1024;

    // Runs when the download is over either way; clears the busy flag.
    using endedHandler = std::function<void()>;
    // Runs after the file was written whole, with the autoplay wish and
    // the file's path.
    using writtenHandler = std::function<void(bool autoplay, const QString& path)>;

    // The cache file of an id: cacheDir/prefix+id+suffix. An id that is
    // empty or holds anything but letters, digits, '_' and '-' could leave
    // the folder or name another file: empty, with a warning under
    // caller's class.
    static QString cachePath(const QObject* caller, const QString& cacheDir, const QString& prefix, const QString& id,
                             const QString& suffix);

    // Runs once a fetch is over: empty when the whole body is in the
    // target, else what failed; then nothing is left and an earlier target
    // is unchanged.
    using fetchedHandler = std::function<void(const QString& error)>;

    // GETs segments below rest's API base into target. The body streams
    // into a temporary file beside it (never whole into memory) and must be
    // audio within maxBytes; a body of another type or size ends the request
    // at once. A non-empty cacheDir is the folder of target, made when
    // missing, and keeps the file readable by the user only; without it the
    // file gets the usual rights of a saved file. fetched runs once, only
    // while caller lives; at once when nothing is sent.
    static void fetch(const QObject* caller, zuv::restAPIManager* rest, const QStringList& segments,
                      const QString& target, const QString& cacheDir, qint64 maxBytes, const fetchedHandler& fetched);

    // Downloads what into fileName (a local file URL the user chose) or,
    // when that is empty, into the cache file. A play (empty fileName) whose
    // cache file is already there announces it without a request; a chosen
    // file is always downloaded, as fetch does, within what.maxBytes. ended
    // runs once the download is over (at once when nothing is sent), written
    // after a whole write; both only while item lives. A failure is logged
    // and told to the user.
    static void start(zuv::messagingContext& context, const QObject* item, const source& what, bool autoplay,
                      const QUrl& fileName, const endedHandler& ended, const writtenHandler& written);
};

} // namespace zuv
