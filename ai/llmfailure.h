#pragma once

#include <QString>

class QNetworkReply;

namespace zuv {

// The texts a failed model request is reported with. The user and the model
// get a short category; the network library's own text, which carries the
// URL, goes to the log only, with the key and other secrets masked.
class llmFailure
{
public:
    // The category of the reply's failure; logs its detail once. A reply
    // aborted for its size is reported as too large.
    static QString describe(const QNetworkReply* reply, const QString& apiKey);
    // A reply body that is not a JSON object; logs its size.
    static QString unreadable(const QNetworkReply* reply, qsizetype bodySize);

    static constexpr auto oversizedProperty = "llmOversized";
};

} // namespace zuv
