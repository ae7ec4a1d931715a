#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>

class QObject;

namespace zuv {

class networkRequest;
class restAPIManager;

// A recorded sound sent to the platform as a multipart form: a part "name"
// with the sound's name and a part with the file, streamed from disk. The
// switches and the company's sound files upload the same way, each to its
// own path.
class soundUpload
{
public:
    // Larger files are refused before they are opened.
    static constexpr qint64 maxBytes = 134217728;

    // The platform took the sound and gave it this id; the request carries
    // the caller's values.
    using uploadedHandler = std::function<void(const QString& soundId, zuv::networkRequest& reply)>;
    // Why nothing was uploaded, for the user.
    using failedHandler = std::function<void(const QString& reason)>;

    // POSTs fileName to segments below the API base. Either handler runs
    // once, only while caller lives: failed at once for a file that cannot
    // be read or is too large (both logged under caller's class), or later
    // for a refused request or a reply without an id.
    static void send(const QObject* caller, zuv::restAPIManager* rest, const QStringList& segments, const QString& name,
                     const QString& description, const QString& fileName, const QVariantHash& values,
                     const uploadedHandler& uploaded, const failedHandler& failed);
};

} // namespace zuv
