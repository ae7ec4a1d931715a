#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace zuv {

class callsContext;
class timer;

// The calls manager's start-up requests: a GET to the platform that is sent
// again after a growing pause while it fails, so that the softphone starts
// once the platform answers.
class callsStartup : public QObject
{
    Q_OBJECT

public:
    // context must outlive the requests; logModule names the manager in the
    // log.
    callsStartup(const zuv::callsContext& context, const QString& logModule, QObject* parent = nullptr);
    ~callsStartup() override;

    // Sends the request at that path, replacing one of the same path that
    // is still retried. onFailure runs before each retry; it may be empty.
    void get(const QString& path, std::function<void(const QByteArray&)> onReply,
             std::function<void()> onFailure = {});

private:
    struct request
    {
        QStringList segments;
        std::function<void(const QByteArray&)> onReply;
        std::function<void()> onFailure;
        int attempts = 0;
        std::unique_ptr<zuv::timer> retry;
    };

    void send(request& pending);
    void scheduleRetry(request& pending);

    const zuv::callsContext& m_context;
    const QString m_logModule;
    // By path; kept so that a retry never outlives the requests.
    std::map<QString, request> m_requests;
};

} // namespace zuv
