/*
 * Checks a recording on disk, wraps it with its name in a multipart form and posts it, reporting
 * through two handlers. The checks run from cheap to costly: the file's kind and size, then the
 * address, then opening the file; a check that fails calls failed before send returns. After that
 * the request carries everything, and its finished and errorOccurred signals choose the handler.
 * The caller's values travel on the request, so uploaded can read them back.
 */
#include "routing/soundupload.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>

#include <memory>

namespace zuv {

namespace {

QString tr(const char* text)
{
    // soundUpload is no QObject and has no tr of its own, so the context is spelled out;
    // translations are looked up under exactly this string.
    return QCoreApplication::translate("zuv::soundUpload", text);
}

// The file goes as it is; only its size is known up front, so that a huge
// one is refused without being read.
QHttpPart filePart(const QString& name, const QString& description, const QString& fileName, QFile* file)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + utility::escape(name) + "\" description=\"" +
                                                 utility::escape(description) + "\"; filename=\"" +
                                                 utility::escape(QFileInfo(fileName).fileName()) + '"');
    part.setRawHeader("Content-Type", "audio/wav");
    // The part only points to the device: the file must stay open and alive until the body has
    // been sent.
    part.setBodyDevice(file);
    return part;
}

} // namespace

void soundUpload::send(const QObject* caller, restAPIManager* rest, const QStringList& segments, const QString& name,
                       const QString& description, const QString& fileName, const QVariantHash& values,
                       const uploadedHandler& uploaded, const failedHandler& failed)
{
    const QString module = logger::classModule(caller);
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        logger::instance()->warning(module, QStringLiteral("upload: the file cannot be read"),
                                    QStringLiteral("fileName: ") + fileName);
        failed(tr("The recording cannot be read"));
        return;
    }
    // The limit itself still passes: 134217728 bytes are sent, 134217729 are refused.
    if (info.size() > maxBytes) {
        logger::instance()->warning(module, QStringLiteral("Too large file, max 128MBytes allowed"));
        failed(tr("Too large file, max 128MBytes allowed"));
        return;
    }
    const QUrl url = apiUrl::build(segments);
    if (!rest || !url.isValid()) {
        logger::instance()->warning(module, QStringLiteral("upload: nothing to send it to"));
        failed(tr("The recording was not uploaded"));
        return;
    }
    auto parts = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The form is the file's parent, so the early return below frees both, and a sent file lives
    // as long as its form.
    auto* file = new QFile(fileName, parts.get());
    if (!file->open(QIODevice::ReadOnly)) {
        logger::instance()->warning(module, QStringLiteral("upload: the file cannot be read"),
                                    QStringLiteral("fileName: ") + fileName + QStringLiteral(", ") + file->errorString());
        failed(tr("The recording cannot be read"));
        return;
    }
    QHttpPart namePart;
    namePart.setRawHeader("Content-Disposition", "form-data; name=\"name\"");
    namePart.setBody(utility::escape(name));
    parts->append(namePart);
    parts->append(filePart(name, description, fileName, file));

    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url),
                                                    QByteArray());
    // The boundary must be the form's own, or the receiver cannot split the body into parts.
    request->setRawHeader("Content-Type", "multipart/form-data; boundary=" + parts->boundary());
    request->setMultiPart(parts.release());
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        request->setValue(value.key(), value.value());
    networkRequest* sent = request.get();
    // With caller as context the connection ends when caller is destroyed; module is captured as
    // text so that logging needs no caller.
    QObject::connect(sent, &networkRequest::finished, caller, [sent, module, uploaded, failed] {
        // A reply that is not a JSON object, or has no id, ends here as an empty text and counts
        // as failed.
        const QString soundId =
            utility::parseString(QJsonDocument::fromJson(sent->readAll()).object().value(QLatin1String("id")));
        if (soundId.isEmpty()) {
            logger::instance()->warning(module, QStringLiteral("upload: the reply names no sound"));
            failed(tr("The platform did not take the recording"));
            return;
        }
        uploaded(soundId, *sent);
    });
    QObject::connect(sent, &networkRequest::errorOccurred, caller, [module, failed](QNetworkReply::NetworkError code) {
        logger::instance()->warning(module, QStringLiteral("upload failed"), QStringLiteral("error %1").arg(code));
        failed(tr("The recording was not uploaded"));
    });
    rest->send(std::move(request));
}

} // namespace zuv
