#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QUrl;

namespace zuv {

class restAPIManager;

// The cache folder of the platform's pictures (avatars, profile icons): file
// names, the file URLs that views show, and storing a downloaded picture.
class pictureCache
{
public:
    enum class outcome { notWritten, notAnImage, stored };

    // Whether name may stand as a file of the cache folder: a plain base
    // name of letters, digits, ".", "_" and "-", and not "." or "..", so
    // that a name from the platform can never reach another folder.
    static bool isPlainFileName(const QString& name);
    // The cache folder's file of that (plain) name.
    static QString pathOf(const QString& fileName);
    // The "file:///" URL of path when it holds a readable image; empty
    // otherwise.
    static QString urlOf(const QString& path);
    // Replaces path by body as a whole (never a half-written file) and
    // tells whether it now holds a readable image; a body that is no image
    // stays on disk.
    static outcome store(const QString& path, const QByteArray& body);
    // GETs url through rest, a turn later, and, after a successful reply,
    // stores its body at path away from the receiver's thread and hands the
    // outcome to handled on that thread, unless receiver is gone by then.
    // Nothing is sent without rest or with an invalid url.
    static void download(zuv::restAPIManager* rest, const QUrl& url, const QString& path, QObject* receiver,
                         const std::function<void(outcome)>& handled);

private:
    static void fetch(zuv::restAPIManager* rest, const QUrl& url, const QString& path, QObject* receiver,
                      const std::function<void(outcome)>& handled);
};

} // namespace zuv
