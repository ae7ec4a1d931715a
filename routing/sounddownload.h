#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zuv {

class routingContext;

// A sound fetched from the platform into a file of the cache folder, which
// is written whole or not at all.
class soundDownload
{
public:
    // Longest sound taken; an announcement is far shorter.
    static constexpr qint64 maxBytes = 100LL * 1024 * 1024;

    // The file is there, written whole.
    using writtenHandler = std::function<void()>;
    // Nothing was written: the request was not sent or failed, the body was
    // no audio or too long, or the file could not be written; data says
    // what for the log.
    using failedHandler = std::function<void(const QString& data)>;

    // GETs segments below the API base into target, which lies in the
    // context's cache folder; the body streams to disk. Exactly one handler
    // runs, only while caller lives; failed at once when nothing is sent.
    static void start(const QObject* caller, const zuv::routingContext& context, const QStringList& segments,
                      const QString& target, const writtenHandler& written, const failedHandler& failed);
};

} // namespace zuv
