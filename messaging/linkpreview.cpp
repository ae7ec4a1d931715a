/*
 * Fetches the page behind a link, reads its title, description and picture address from the meta
 * tags, then fetches the picture. setUrl leads to start, which drops the transfer under way and
 * gives fetch a handler that calls pageArrived; this publishes the texts and, if a picture is
 * named and not yet cached, calls fetch again for pictureArrived. One transfer runs at a time,
 * held in m_reply, so a new link can stop whichever step is under way. A failed picture leaves the
 * texts standing.
 */
#include "messaging/linkpreview.h"

#include "base/logger.h"
#include "contacts/picturecache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>

namespace zuv {

namespace {

const QString httpPrefix = QStringLiteral("http://");
const QString httpsPrefix = QStringLiteral("https://");

// Decodes character references in one pass, so that "&amp;lt;" stays "&lt;".
QString decodeEntities(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,6});"));
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))},
    };
    QString decoded;
    qsizetype done = 0;
    auto matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        // Starts as the reference itself, so whatever can't be decoded stays in the text as
        // written.
        QString replacement = match.captured(0);
        if (name.startsWith('#')) {
            const bool hex = name.size() > 1 && (name.at(1) == 'x' || name.at(1) == 'X');
            bool ok = false;
            // For the name "#x41" mid(2) leaves "41", read in base 16 as 65, the letter A; for
            // "#65" mid(1) leaves "65", read in base 10 as the same letter.
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, values past the last Unicode code point and surrogates aren't characters, so
            // such references stay undecoded.
            if (ok && code != 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) {
                const char32_t character = code;
                replacement = QString::fromUcs4(&character, 1);
            }
        } else {
            replacement = named.value(name.toLower(), replacement);
        }
        // done is the end of the previous match; the text between it and this match is copied
        // unchanged.
        decoded += QStringView(text).mid(done, match.capturedStart() - done);
        decoded += replacement;
        done = match.capturedEnd();
    }
    decoded += QStringView(text).mid(done);
    return decoded;
}

// Counts UTF-16 units: with length 1024 and a high surrogate at index 1023, 1023 units are kept.
QString cut(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Never half a surrogate pair.
    return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

bool isImage(const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body);
    QImageReader reader(&buffer);
    // canRead is only a quick test of the format, so the picture is also decoded in full.
    return reader.canRead() && !reader.read().isNull();
}

} // namespace

linkPreview::linkPreview(QObject* parent) : QObject(parent)
{
}

linkPreview::~linkPreview()
{
    abortTransfers();
}

void linkPreview::setUrl(const QString& url)
{
    // Setting the same link again doesn't retry, even after a failure.
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    start();
}

bool linkPreview::isWebLink(const QString& text)
{
    return text.startsWith(httpPrefix, Qt::CaseInsensitive) || text.startsWith(httpsPrefix, Qt::CaseInsensitive);
}

QString linkPreview::metaContent(const QString& html, const QString& name)
{
    // A quoted value may hold ">".
    static const QRegularExpression metaTag(QStringLiteral("<meta\\b((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s\"'=<>/]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'=<>`]+))"));
    auto tags = metaTag.globalMatch(html);
    while (tags.hasNext()) {
        const QString attributes = tags.next().captured(1);
        bool named = false;
        auto pairs = attribute.globalMatch(attributes);
        while (pairs.hasNext()) {
            const QRegularExpressionMatch pair = pairs.next();
            const QString key = pair.captured(1);
            // Only one of the three groups (double-quoted, single-quoted or bare) takes part in a
            // match and the others are empty, so joining them gives the value.
            const QString value = pair.captured(2) + pair.captured(3) + pair.captured(4);
            if (key.compare(QLatin1String("property"), Qt::CaseInsensitive) == 0) {
                // A tag for another property is left at once and the next tag tried. Asked for
                // og:title, a tag with property="og:title" content=" News " gives "News".
                named = decodeEntities(value).trimmed().compare(name, Qt::CaseInsensitive) == 0;
                if (!named)
                    break;
            } else if (key.compare(QLatin1String("content"), Qt::CaseInsensitive) == 0) {
                // Only a content after the property counts.
                if (named)
                    return cut(decodeEntities(value).trimmed(), maxTextLength);
                break;
            }
        }
    }
    return {};
}

void linkPreview::start()
{
    // The old transfer and then the old picture go first, so neither can show up under the new
    // link.
    abortTransfers();
    setImageUrl({});
    if (!isWebLink(m_url)) {
        setState(m_url, tr("Couldn't load preview"), false, true);
        return;
    }
    setState(tr("Loading preview…"), tr("No description available"), true, false);
    fetch(QUrl(m_url), maxRedirects, [this](bool ok, const QByteArray& body) { pageArrived(ok, body); });
}

void linkPreview::abortTransfers()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnected before abort, because abort emits finished and that handler would report a
    // failure for a link already replaced. The handler would also have released the reply, hence
    // the deleteLater here.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void linkPreview::fetch(const QUrl& link, int redirectsLeft, const bodyHandler& handled)
{
    QNetworkRequest request(link);
    // Pages are strangers: no stored cookies go out and none are kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Each hop is checked here before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // On a timeout the reply finishes with an error, so handled gets ok false.
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network()->get(request);
    m_reply = reply;
    // Shared by the two handlers below, which run after this method has returned.
    auto body = std::make_shared<QByteArray>();
    auto full = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, full] {
        if (*full)
            return;
        body->append(reply->read(maxBodyBytes - body->size()));
        // full is set before abort, which emits finished: that handler must be able to tell a body
        // cut at the limit from a real error.
        if (body->size() >= maxBodyBytes) {
            *full = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, full, link, redirectsLeft, handled] {
        reply->deleteLater();
        // Cleared before handled runs, as it may start the next transfer and set m_reply again.
        if (m_reply == reply)
            m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
            const QUrl next = link.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            const bool downgrade = link.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                                   && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
            // redirectsLeft starts at 3, so a fourth redirect ends in failure. A step from https
            // down to http is refused, one up to https is allowed. handled is passed along the
            // chain and runs once, at its end.
            if (redirectsLeft > 0 && next.isValid() && isWebLink(next.toString()) && !downgrade) {
                fetch(next, redirectsLeft - 1, handled);
                return;
            }
            logger::instance()->warning(logger::classModule(this), QStringLiteral("redirect not followed"),
                                        QStringLiteral("redirects left: %1").arg(redirectsLeft));
            handled(false, {});
            return;
        }
        if (!*full)
            body->append(reply->read(maxBodyBytes - body->size()));
        // A body cut at the limit ends with an abort error but counts as received. Without an HTTP
        // status the attribute converts to 0, which fails the 2xx test below.
        const bool received = reply->error() == QNetworkReply::NoError || *full;
        if (!received || status < 200 || status > 299) {
            logger::instance()->warning(logger::classModule(this), QStringLiteral("fetch failed"),
                                        QStringLiteral("status %1, %2").arg(status).arg(reply->errorString()));
            handled(false, {});
            return;
        }
        handled(true, *body);
    });
}

void linkPreview::pageArrived(bool ok, const QByteArray& body)
{
    if (!ok) {
        setState(m_url, tr("Couldn't load preview"), false, true);
        return;
    }
    const QString html = QString::fromUtf8(body);
    const QString title = metaContent(html, QStringLiteral("og:title"));
    const QString description = metaContent(html, QStringLiteral("og:description"));
    // The texts are shown before the picture is there, so loading ends here and the picture
    // follows through its own signal.
    setState(title.isEmpty() ? m_url : title, description.isEmpty() ? tr("No description available") : description,
             false, false);
    const QString image = metaContent(html, QStringLiteral("og:image"));
    if (image.isEmpty())
        return;
    const QUrl picture = QUrl(m_url).resolved(QUrl(image));
    // Checked after resolving, since og:image can name another scheme; a data: picture, for
    // example, isn't fetched.
    if (!picture.isValid() || !isWebLink(picture.toString()))
        return;
    // Hashing the address gives a name of fixed length whatever characters the address holds, and
    // pages naming the same picture address share one file.
    const QString path = pictureCache::pathOf(
        QStringLiteral("linkPreview_")
        + QString::fromLatin1(QCryptographicHash::hash(picture.toEncoded(), QCryptographicHash::Sha256).toHex()));
    const QString cached = pictureCache::urlOf(path);
    if (!cached.isEmpty()) {
        setImageUrl(cached);
        return;
    }
    fetch(picture, maxRedirects,
          [this, path](bool fetched, const QByteArray& bytes) { pictureArrived(path, fetched, bytes); });
}

void linkPreview::pictureArrived(const QString& path, bool ok, const QByteArray& body)
{
    if (!ok)
        return;
    // Checked before it is kept: the cache folder holds pictures only.
    if (!isImage(body)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("preview picture is not an image"));
        return;
    }
    if (pictureCache::store(path, body) != pictureCache::outcome::stored) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("preview picture not stored"));
        return;
    }
    setImageUrl(pictureCache::urlOf(path));
}

void linkPreview::setState(const QString& title, const QString& description, bool loading, bool failed)
{
    if (title == m_title && description == m_description && loading == m_loading && failed == m_failed)
        return;
    // One signal serves all four properties, so they are assigned together before it goes out and
    // a listener never reads a mix of old and new.
    m_title = title;
    m_description = description;
    m_loading = loading;
    m_failed = failed;
    Q_EMIT previewChanged();
}

void linkPreview::setImageUrl(const QString& imageUrl)
{
    if (imageUrl == m_imageUrl)
        return;
    m_imageUrl = imageUrl;
    Q_EMIT imageUrlChanged();
}

QNetworkAccessManager* linkPreview::network()
{
    // Created at the first fetch; as a child it is deleted along with this object.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

} // namespace zuv
