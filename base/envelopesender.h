#pragma once

#include "base/sentrydsn.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

class QNetworkAccessManager;

namespace zuv {

// Posts envelopes to the crash-report service, from the thread it lives on
// (the main thread); send() may be called from any thread.
class envelopeSender : public QObject
{
    Q_OBJECT

public:
    explicit envelopeSender(const sentryDsn& dsn, QObject* parent = nullptr);

    // Posts the envelope; with a file, removes it once the service accepted it.
    void send(const QByteArray& envelope, const QString& file = QString());
    // Envelopes handed to send() that the service has not answered yet.
    int unanswered() const { return m_unanswered.load(); }

Q_SIGNALS:
    // One envelope answered: accepted is true for a 2xx answer.
    void finished(bool accepted);

private:
    void post(const QByteArray& envelope, const QString& file);

    sentryDsn m_dsn;
    QNetworkAccessManager* m_network;
    std::atomic<int> m_unanswered{0};
};

} // namespace zuv
