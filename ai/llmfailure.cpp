/*
 * Turns a failed reply into two texts: a log entry with details such as address, status and error,
 * and a short sentence by category that goes back to the client, which passes it on in
 * promptFailed or queryFailed. The network library's own wording stays in the log.
 */
#include "ai/llmfailure.h"

#include "base/logger.h"
#include "base/redaction.h"

#include <QNetworkReply>

namespace zuv {

namespace {

constexpr auto failureModule = "class zuv::llmClient";

// The address without query, fragment or user part: enough to tell which
// service failed, nothing a key could hide in.
QString plainAddress(const QNetworkReply* reply)
{
    return reply->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QString category(const QNetworkReply* reply, int status)
{
    // Comes before the status and error checks: a reply aborted for its size would otherwise read
    // as one that did not answer in time.
    if (reply->property(llmFailure::oversizedProperty).toBool())
        return QStringLiteral("The model service's answer was too large");
    if (status == 401 || status == 403)
        return QStringLiteral("The model service refused the key (%1)").arg(status);
    if (status == 429)
        return QStringLiteral("The model service is busy or its quota is used up (429)");
    if (status >= 400)
        return QStringLiteral("The model service answered with an error (%1)").arg(status);
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("The model service did not answer in time");
    return QStringLiteral("The model service could not be reached");
}

} // namespace

QString llmFailure::describe(const QNetworkReply* reply, const QString& apiKey)
{
    // 0 when no HTTP answer came, which passes over the status checks in category() and leaves the
    // choice to the network error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString detail = QStringLiteral("%1 status %2 error %3: %4")
                         .arg(plainAddress(reply))
                         .arg(status)
                         .arg(int(reply->error()))
                         .arg(reply->errorString());
    // An empty key must be skipped, since replacing an empty string would put the mask between all
    // characters.
    if (!apiKey.isEmpty())
        detail.replace(apiKey, QLatin1String(redaction::masked));
    logger::instance()->warning(failureModule, "model request failed", redaction::mask(detail));
    return category(reply, status);
}

QString llmFailure::unreadable(const QNetworkReply* reply, qsizetype bodySize)
{
    logger::instance()->warning(failureModule, "model reply is not a JSON object",
                                QStringLiteral("%1 (%2 bytes)").arg(plainAddress(reply)).arg(bodySize));
    return QStringLiteral("The model service sent an answer that could not be read");
}

} // namespace zuv
