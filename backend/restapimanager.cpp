#include "backend/restapimanager.h"

#include "base/appinfo.h"
#include "base/deployment.h"
#include "base/logger.h"
#include "base/redaction.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"

#include <QBuffer>
#include <QHash>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QSysInfo>
#include <QThread>

#include <utility>

namespace zuv {

namespace {

QString defaultUserAgent()
{
    return QStringLiteral("%1 %2 %3 %4/%5")
        .arg(appInfo::branding, appInfo::version, appInfo::versionBuild, appInfo::versionBranch,
             QSysInfo::prettyProductName());
}

// A name outside the table falls back to English, the platform's own default.
QByteArray languageCode(const QString& name)
{
    static const QHash<QString, QByteArray> codes = {
        {QStringLiteral("Polish"), "pl"},
        {QStringLiteral("Swedish"), "sv"},
        {QStringLiteral("English"), "en"},
        {QStringLiteral("Norwegian"), "no"},
    };
    return codes.value(name, "en");
}

QString urlText(const QUrl& url)
{
    return redaction::mask(url.toString());
}

} // namespace

restAPIManager::restAPIManager(QObject* parent)
    : QNetworkAccessManager(parent)
    , m_apiBase(deployment::apiUrl())
{
    setAcceptLanguage(QStringLiteral("English"));
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto* diskCache = new QNetworkDiskCache(this);
    diskCache->setCacheDirectory(utility::cacheDir());
    setCache(diskCache);
    setAutoDeleteReplies(false);
    setUserAgent(defaultUserAgent());
}

restAPIManager::restAPIManager(QObject* parent, restAPIManager* main)
    : QNetworkAccessManager(parent)
    , m_apiBase(main->m_apiBase)
{
    setAutoDeleteReplies(false);
    follow(main);
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

restAPIManager::~restAPIManager()
{
    // Deleting a request cuts every connection to it: no handler hears of
    // the end. The base class then deletes the replies.
    qDeleteAll(std::exchange(m_requests, {}));
}

void restAPIManager::send(std::unique_ptr<networkRequest> request)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!request) {
        logger::instance()->warning(logger::classModule(this), "send: null request");
        return;
    }
    m_sending = request.get();
    const QNetworkRequest outgoing = request->request();
    switch (request->operation()) {
    case GetOperation:
        get(outgoing);
        break;
    case PostOperation:
        if (QHttpMultiPart* parts = request->multiPart())
            post(outgoing, parts);
        else
            post(outgoing, request->body());
        break;
    case DeleteOperation:
        // deleteResource has no body; a DELETE that carries one goes as a custom verb.
        if (request->body().isEmpty())
            deleteResource(outgoing);
        else
            sendWithBody(outgoing, "DELETE", request->body());
        break;
    case CustomOperation:
        sendWithBody(outgoing, "PATCH", request->body());
        break;
    default:
        logger::instance()->warning(logger::classModule(this), "unsupported request type");
        break;
    }
    m_sending = nullptr;
    networkRequest* sent = request.release();
    // Refused or without a reply: it reports nothing. Deleted later, as a
    // sent one is, so that the caller's pointer stays good until then.
    if (!m_requests.contains(sent))
        sent->deleteLater();
}

void restAPIManager::abortAll(const std::function<bool(const networkRequest&)>& spare)
{
    const QList<networkRequest*> requests = m_requests;
    for (networkRequest* request : requests) {
        if (!m_requests.contains(request) || (spare && spare(*request)))
            continue;
        // Cut before the abort, which reports synchronously: no handler,
        // and no deletion of the reply through the request, runs for it.
        disconnect(request, &networkRequest::finished, nullptr, nullptr);
        disconnect(request, &networkRequest::errorOccurred, nullptr, nullptr);
        disconnect(request, &networkRequest::downloadProgress, nullptr, nullptr);
        QNetworkReply* reply = request->reply();
        release(request);
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
    }
}

QNetworkReply* restAPIManager::sendWithBody(const QNetworkRequest& request, const QByteArray& verb,
                                            const QByteArray& body)
{
    auto* buffer = new QBuffer;
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    QNetworkReply* reply = sendCustomRequest(request, verb, buffer);
    if (reply)
        buffer->setParent(reply);
    else
        buffer->deleteLater();
    return reply;
}

QString restAPIManager::read(QString headerValues::*field) const
{
    QMutexLocker lock(&m_values->mutex);
    return (*m_values).*field;
}

bool restAPIManager::store(QString headerValues::*field, const QString& value)
{
    QMutexLocker lock(&m_values->mutex);
    if ((*m_values).*field == value)
        return false;
    (*m_values).*field = value;
    return true;
}

QString restAPIManager::acceptLanguage() const
{
    return read(&headerValues::acceptLanguage);
}

void restAPIManager::setAcceptLanguage(const QString& value)
{
    if (store(&headerValues::acceptLanguage, value))
        Q_EMIT acceptLanguageChanged();
}

QString restAPIManager::accessToken() const
{
    return read(&headerValues::accessToken);
}

void restAPIManager::setAccessToken(const QString& value)
{
    if (store(&headerValues::accessToken, value))
        Q_EMIT accessTokenChanged();
}

QString restAPIManager::userAgent() const
{
    return read(&headerValues::userAgent);
}

void restAPIManager::setUserAgent(const QString& value)
{
    if (store(&headerValues::userAgent, value))
        Q_EMIT userAgentChanged();
}

// The follower holds the main manager's values, not the manager: a change
// queued to the engine's thread may arrive after the main manager is gone.
void restAPIManager::follow(restAPIManager* main)
{
    const std::shared_ptr<const headerValues> source = main->m_values;
    const auto copy = [this, source](QString headerValues::*field) {
        QString value;
        {
            QMutexLocker lock(&source->mutex);
            value = (*source).*field;
        }
        QMutexLocker lock(&m_values->mutex);
        (*m_values).*field = value;
    };
    // Connected before the first copy: a change between the two would be lost.
    connect(main, &restAPIManager::accessTokenChanged, this, [copy] { copy(&headerValues::accessToken); });
    connect(main, &restAPIManager::acceptLanguageChanged, this, [copy] { copy(&headerValues::acceptLanguage); });
    connect(main, &restAPIManager::userAgentChanged, this, [copy] { copy(&headerValues::userAgent); });

    copy(&headerValues::acceptLanguage);
    copy(&headerValues::accessToken);
    copy(&headerValues::userAgent);
    if (userAgent().isEmpty())
        store(&headerValues::userAgent, defaultUserAgent());
}

void restAPIManager::sendLog(const QString& data)
{
    const QUrl url = apiUrl::build(m_apiBase, {QStringLiteral("user"), QStringLiteral("log"), QStringLiteral("stats")});
    send(std::make_unique<networkRequest>(PostOperation, QNetworkRequest(url), "text=" + utility::escape(data)));
}

// Qt drops the pooled connections (clearAccessCache does too) by stopping
// its network thread, and replies still on it never end: with requests in
// flight the clearing waits for the last one. The token is a raw header, so
// no credential of it is in the access cache meanwhile.
void restAPIManager::clear()
{
    m_clearPending = true;
    clearIfIdle();
}

void restAPIManager::clearIfIdle()
{
    if (!m_clearPending || !m_requests.isEmpty() || m_foreignInFlight > 0)
        return;
    m_clearPending = false;
    clearAccessCache();
}

void restAPIManager::requestClear()
{
    Q_EMIT requestClearSig();
}

QString restAPIManager::addCommonHeaders(QNetworkRequest& request) const
{
    QString language;
    QString token;
    QString agent;
    {
        QMutexLocker lock(&m_values->mutex);
        language = m_values->acceptLanguage;
        token = m_values->accessToken;
        agent = m_values->userAgent;
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // API replies hold secrets (provisioning) and live state (calls): never on disk.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    // Qt queues normal and low requests alike: only high ones pass the
    // others. The platform's data passes what is asked at low priority
    // (the pictures a directory names by the hundred).
    if (request.priority() == QNetworkRequest::NormalPriority)
        request.setPriority(QNetworkRequest::HighPriority);
    // Qt keeps every raw header when it follows a redirect, so each one is
    // checked (keepInsideTheApi).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader("User-Agent", agent.toUtf8());
    request.setRawHeader("Cache-Control", "public, max-age=3600");
    request.setRawHeader("Accept-Language", languageCode(language) + ",en;q=0.5");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!request.hasRawHeader("Content-Type"))
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    return token;
}

QNetworkReply* restAPIManager::createRequest(Operation op, const QNetworkRequest& originalRequest,
                                             QIODevice* outgoingData)
{
    QNetworkRequest request(originalRequest);
    const bool inside = apiUrl::contains(m_apiBase, request.url());
    const QString token = inside ? addCommonHeaders(request) : QString();
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    if (!reply) {
        logger::instance()->warning(logger::classModule(this), "createRequest returned null reply", urlText(request.url()));
        return nullptr;
    }
    if (inside)
        keepInsideTheApi(reply);
    if (m_sending)
        track(std::exchange(m_sending, nullptr), reply, token);
    else
        watch(reply);
    return reply;
}

// The headers (token included) went out only because the URL is inside the
// API, so a redirect may lead only there as well.
void restAPIManager::keepInsideTheApi(QNetworkReply* reply) const
{
    const QString module = logger::classModule(this);
    connect(reply, &QNetworkReply::redirected, reply, [reply, module, base = m_apiBase](const QUrl& target) {
        const QUrl resolved = reply->url().resolved(target);
        if (apiUrl::contains(base, resolved)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        logger::instance()->warning(module, "redirect out of the API refused", urlText(resolved));
        reply->abort();
    });
}

void restAPIManager::track(networkRequest* request, QNetworkReply* reply, const QString& sentToken)
{
    request->setSentToken(sentToken);
    request->setReply(reply);
    m_requests.append(request);
    qRegisterMetaType<QNetworkReply::NetworkError>();
    // Queued, so that the callers' handlers connected before sending run
    // first. Only a tracked request is touched, so a late call for one
    // already released (or aborted) does nothing. The calls hold a guarded
    // pointer: a late one for a request that is gone must not reach a new
    // request that took its address.
    const QPointer<networkRequest> tracked(request);
    connect(request, &networkRequest::errorOccurred, this,
            [this, tracked](QNetworkReply::NetworkError code) {
                if (tracked)
                    onError(tracked, code);
            },
            Qt::QueuedConnection);
    connect(request, &networkRequest::finished, this, [this, tracked] { release(tracked); }, Qt::QueuedConnection);
    // A caller that deletes the reply itself before it ends gets no outcome
    // signal; queued, so that the release never runs inside the reply's
    // destructor. release() cuts this connection.
    connect(reply, &QObject::destroyed, this, [this, tracked] { release(tracked); }, Qt::QueuedConnection);
    if (!reply->isOpen() && !reply->open(QIODevice::ReadWrite))
        logger::instance()->warning(logger::classModule(this), "couldn't open QNetworkReply", redaction::mask(reply->errorString()));
}

// The reply is the caller's: it is neither deleted, nor re-parented, nor
// read here. Only its end is noted, for clear(), and its failure logged.
void restAPIManager::watch(QNetworkReply* reply)
{
    ++m_foreignInFlight;
    auto ended = std::make_shared<bool>(false);
    const auto end = [this, ended] {
        if (std::exchange(*ended, true))
            return;
        --m_foreignInFlight;
        clearIfIdle();
    };
    // Queued: the connections are not dropped while the reply is still ending.
    connect(reply, &QNetworkReply::finished, this, end, Qt::QueuedConnection);
    connect(reply, &QObject::destroyed, this, end, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::errorOccurred, this,
            [this, reply](QNetworkReply::NetworkError code) { logFailure(reply->url(), code); });
}

void restAPIManager::logFailure(const QUrl& url, QNetworkReply::NetworkError code) const
{
    logger::instance()->warning(logger::classModule(this), "network error",
                                "url: " + urlText(url) + " code: " + QString::number(code));
}

void restAPIManager::onError(networkRequest* request, QNetworkReply::NetworkError code)
{
    if (!m_requests.contains(request))
        return;
    logFailure(request->request().url(), code);
    // A refused sign-in grant is a typo, an unknown address or a dead
    // refresh token, not an expired access token; and only a refusal of
    // the current token asks for a new one (requests sent without a token
    // during a refresh would start the next one).
    using purpose = networkRequest::requestPurpose;
    const bool grant = request->purpose() == purpose::passwordSignIn || request->purpose() == purpose::refresh
                       || request->purpose() == purpose::samlSignIn;
    const QString sent = request->sentToken();
    if (code == QNetworkReply::AuthenticationRequiredError && !grant && !sent.isEmpty() && sent == accessToken())
        Q_EMIT authorizationFailed();
    release(request);
}

void restAPIManager::release(networkRequest* request)
{
    if (!m_requests.removeOne(request))
        return;
    // The base class deletes leftover replies after this class's members
    // are gone: a released request's reply must not call back.
    if (QNetworkReply* reply = request->reply())
        disconnect(reply, &QObject::destroyed, this, nullptr);
    request->deleteLater();
    clearIfIdle();
}

} // namespace zuv
