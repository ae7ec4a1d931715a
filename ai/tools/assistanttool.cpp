/*
 * Gives the tools common ways to read arguments and to answer a call. The readers turn a missing
 * or wrongly typed value into an empty one or a fallback instead of failing, so a tool has to
 * check what it gets. A tool that needs the platform sends through answerRequest, which passes the
 * request on to answerFrom, and a reply ends in finishWith.
 */
#include "ai/tools/assistanttool.h"

#include "backend/networkrequest.h"
#include "contacts/directoryrequest.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace zuv {

QString assistantTool::text(const QJsonObject& arguments, const QString& key)
{
    return arguments.value(key).toString();
}

QString assistantTool::trimmedText(const QJsonObject& arguments, const QString& key)
{
    return text(arguments, key).trimmed();
}

int assistantTool::integer(const QJsonObject& arguments, const QString& key, int fallback)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. So 5.0 gives 5, while 2.5, 3000000000 and the string "5" give the fallback.
    const bool whole = std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
                       number <= std::numeric_limits<int>::max();
    return whole ? int(number) : fallback;
}

QJsonArray assistantTool::array(const QJsonObject& arguments, const QString& key)
{
    return arguments.value(key).toArray();
}

void assistantTool::finishWith(const QString& callId, const QJsonValue& result)
{
    // A value that is neither array nor object is written as "{}".
    const QJsonDocument document = result.isArray() ? QJsonDocument(result.toArray()) : QJsonDocument(result.toObject());
    Q_EMIT finished(callId, QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void assistantTool::failMissing(const QString& callId, const QString& key, const QString& hint)
{
    QString message = QStringLiteral("Missing required argument '%1'").arg(key);
    if (!hint.isEmpty())
        message += QStringLiteral(" (") + hint + QLatin1Char(')');
    Q_EMIT failed(callId, message);
}

void assistantTool::answerFrom(const QString& callId, networkRequest* request, const QString& failure,
                               const resultBuilder& build)
{
    // The tool is the context object, so the connections end with it. The lambdas hold copies of
    // the call id, the builder and the failure text, as they run after this method has returned.
    connect(request, &networkRequest::finished, this,
            [this, callId, request, build] { finishWith(callId, build(*request)); });
    connect(request, &networkRequest::errorOccurred, this, [this, callId, failure](QNetworkReply::NetworkError code) {
        Q_EMIT failed(callId, failure + QStringLiteral(" (error %1)").arg(int(code)));
    });
}

void assistantTool::answerRequest(const QString& callId, restAPIManager* rest, QNetworkAccessManager::Operation verb,
                                  const QStringList& segments, const apiUrl::queryItems& query,
                                  const QString& failure, const resultBuilder& build)
{
    networkRequest* sent = directoryRequest::send(this, rest, wireName(), verb, segments, {}, {}, query);
    // Nothing will be emitted for a request that was not sent, so the call is answered here.
    if (!sent) {
        Q_EMIT failed(callId, failure + QStringLiteral(" (not sent)"));
        return;
    }
    answerFrom(callId, sent, failure, build);
}

} // namespace zuv
