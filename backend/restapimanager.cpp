#include "backend/restapimanager.h"

#include "app/base/appinfo.h"
#include "app/base/deployment.h"
#include "app/base/logger.h"
#include "app/base/redaction.h"
#include "app/base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"

#include <QBuffer>
#include <QHash>
#include <QNetworkDiskCache>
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
    qDeleteAll(std::exchange(m_requests, {}));
}

void restAPIManager::send(networkRequest* request)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!request) {
        logger::instance()->warning(logger::classModule(this), "send: null request");
        return;
    }
    m_sending = request;
    const QNetworkRequest& outgoing = request->request();
    switch (request->operation()) {
    case GetOperation:
        get(outgoing);
        break;
    case PostOperation:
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
        request->deleteLater();
        break;
    }
    m_sending = nullptr;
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
    send(new networkRequest(PostOperation, QNetworkRequest(url), "text=" + utility::escape(data)));
}

// Qt drops the pooled connections (clearAccessCache does too) by stopping
// its network thread, and replies still on it never end: with requests in
// flight the clearing waits for the last one. The token is a raw header, so
// no credential of it is in the access cache meanwhile.
void restAPIManager::clear()
{
    if (m_requests.isEmpty())
        clearAccessCache();
    else
        m_clearPending = true;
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
    // Qt keeps every raw header when it follows a redirect: the token must
    // not follow one to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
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
    const QString token = apiUrl::contains(m_apiBase, request.url()) ? addCommonHeaders(request) : QString();

    networkRequest* wrapper = m_sending ? m_sending : new networkRequest(op, request, QByteArray());
    wrapper->setSentToken(token);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    if (!reply) {
        logger::instance()->warning(logger::classModule(this), "createRequest returned null reply", urlText(request.url()));
        wrapper->deleteLater();
        return nullptr;
    }
    track(wrapper, reply);
    return reply;
}

void restAPIManager::track(networkRequest* wrapper, QNetworkReply* reply)
{
    wrapper->setReply(reply);
    m_requests.append(wrapper);
    qRegisterMetaType<QNetworkReply::NetworkError>();
    // Queued, so that the callers' handlers connected before sending run first.
    connect(wrapper, &networkRequest::errorOccurred, this, &restAPIManager::logError, Qt::QueuedConnection);
    connect(wrapper, &networkRequest::finished, this, &restAPIManager::finished, Qt::QueuedConnection);
    // A caller that deletes the reply itself before it ends gets no outcome
    // signal; queued, so that the release never runs inside the reply's
    // destructor. release() cuts this connection once the request is gone.
    connect(reply, &QObject::destroyed, wrapper, [this, wrapper] { release(wrapper); }, Qt::QueuedConnection);
    if (!reply->isOpen() && !reply->open(QIODevice::ReadWrite))
        logger::instance()->warning(logger::classModule(this), "couldn't open QNetworkReply", redaction::mask(reply->errorString()));
}

void restAPIManager::logError(QNetworkReply::NetworkError code)
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request) {
        logger::instance()->warning(logger::classModule(this), "logError: null sender, network error context lost");
        return;
    }
    logger::instance()->warning(logger::classModule(this), "network error",
                                "url: " + urlText(request->request().url()) + " code: " + QString::number(code));
    // A refused password login is the user's typo, not an expired token;
    // and only a refusal of the current token asks for a new one (requests
    // sent without a token during a refresh would start the next one).
    const QString sent = request->sentToken();
    if (code == QNetworkReply::AuthenticationRequiredError && !request->hasValue(QStringLiteral("username"))
        && !request->hasValue(QStringLiteral("password")) && !sent.isEmpty() && sent == accessToken())
        Q_EMIT authorizationFailed();
    release(request);
}

void restAPIManager::finished()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request) {
        logger::instance()->warning(logger::classModule(this), "finished: null sender");
        return;
    }
    release(request);
}

void restAPIManager::release(networkRequest* request)
{
    if (!m_requests.removeOne(request))
        return;
    // The base class deletes leftover replies after this class's members
    // are gone: a released request's reply must not call back.
    if (QNetworkReply* reply = request->reply())
        disconnect(reply, &QObject::destroyed, request, nullptr);
    request->deleteLater();
    if (m_clearPending && m_requests.isEmpty()) {
        m_clearPending = false;
        clearAccessCache();
    }
}

} // namespace zuv
