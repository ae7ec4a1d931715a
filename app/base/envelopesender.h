#pragma once

#include "app/base/sentrydsn.h"

#include <QByteArray>
#include <QObject>
#include <QString>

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

Q_SIGNALS:
    // One envelope answered: accepted is true for a 2xx answer.
    void finished(bool accepted);

private:
    void post(const QByteArray& envelope, const QString& file);

    sentryDsn m_dsn;
    QNetworkAccessManager* m_network;
};

} // namespace zuv
