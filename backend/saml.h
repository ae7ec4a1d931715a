#pragma once

#include "base/timesource.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <memory>

namespace zuv {

class networkRequest;
class restAPIManager;
class timer;

// Single sign-on through the company's identity provider. For an e-mail
// address it asks the platform for a sign-in URL and a cookie, opens the URL
// in the system browser and polls the platform, one request at a time, until
// the browser sign-in has produced tokens.
class saml : public QObject
{
    Q_OBJECT
    // True while the sign-in URL is being fetched; the form's button waits.
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)

public:
    // Requests go through rest, and the poll timer and the poll time-out
    // run on time; both must outlive this object.
    explicit saml(restAPIManager* rest, timeSource* time = timeSource::system(), QObject* parent = nullptr);
    ~saml() override;

    bool blocked() const { return m_blocked; }
    // The address of the last login(); the account the tokens belong to.
    QString email() const { return m_email; }

public Q_SLOTS:
    // Starts a sign-in for the address; ignored while blocked. A sign-in
    // that is still polling is dropped.
    void login(const QString& email);
    // Drops the sign-in in progress: no more polls, late replies ignored.
    void cancel();

Q_SIGNALS:
    // The browser sign-in finished; the connection manager takes the tokens.
    void authorizationSuccess(const QString& accessToken, const QString& refreshToken, int expiresIn);
    // The platform knows no single sign-on account for the address.
    void aliasNotFound(const QString& email);
    void blockedChanged();

private Q_SLOTS:
    void poll();

private:
    void onUrlReply(networkRequest& request);
    void onUrlError(QNetworkReply::NetworkError code);
    void onPollReply(networkRequest& request);
    void onPollError(QNetworkReply::NetworkError code);
    // Sends a request of the sign-in in progress; its outcome reaches the
    // handlers only while that sign-in lasts.
    void send(std::unique_ptr<networkRequest> request, void (saml::*onReply)(networkRequest&),
              void (saml::*onError)(QNetworkReply::NetworkError));
    // Opens the platform's sign-in URL when it is safe to; false when refused.
    bool openInBrowser(const QString& text);
    void setBlocked(bool value);
    void warn(const QString& description, const QString& data = QString()) const;

    restAPIManager* m_rest;
    timeSource* m_time;
    QString m_email;
    QString m_cookie;
    std::unique_ptr<timer> m_pollTimer;
    // Tags the requests of one sign-in, so that replies of an older one are ignored.
    quint64 m_attempt = 0;
    bool m_pollInFlight = false;
    bool m_blocked = false;
};

} // namespace zuv
