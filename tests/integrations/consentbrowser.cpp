/*
 * Plays the browser with plain GET requests: follow() reads one redirect after another without
 * visiting the last address, and land() then visits it, so a test can inspect or alter the
 * listener's address in between.
 */
#include "tests/integrations/consentbrowser.h"

#include "tests/support/timescale.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr int waitMs = 10000;

} // namespace

QUrl consentBrowser::follow(const QUrl& page, int hops)
{
    QUrl next = page;
    for (int hop = 0; hop < hops; ++hop) {
        QNetworkRequest request(next);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> answer(m_network.get(request));
        if (!QSignalSpy(answer.get(), &QNetworkReply::finished).wait(scaledMs(waitMs)))
            return {};
        next = answer->header(QNetworkRequest::LocationHeader).toUrl();
    }
    return next;
}

bool consentBrowser::land(QUrl listener, bool forgeState)
{
    if (forgeState) {
        QUrlQuery query(listener);
        // addQueryItem appends, so without the removal the genuine state would stay in front.
        query.removeQueryItem("state");
        query.addQueryItem("state", "forged");
        listener.setQuery(query);
    }
    std::unique_ptr<QNetworkReply> back(m_network.get(QNetworkRequest(listener)));
    // A refused connection finishes too, but carries no HTTP status.
    return QSignalSpy(back.get(), &QNetworkReply::finished).wait(scaledMs(waitMs))
           && back->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}
