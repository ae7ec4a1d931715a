#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zuv {

// The preview of a web link in a chat: the page's og:title, og:description
// and og:image. Pages come from anywhere, so they are fetched apart from the
// platform (a network access manager of their own, no token, no cookies),
// over http(s) only, with few redirects, a time limit and a size limit; the
// texts are plain text and the picture is checked and kept in the cache
// folder before a view shows it.
class linkPreview : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString title READ title NOTIFY previewChanged)
    Q_PROPERTY(QString description READ description NOTIFY previewChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY previewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY previewChanged)

public:
    static constexpr int maxRedirects = 3;
    static constexpr int transferTimeoutMs = 5000;
    static constexpr qint64 maxBodyBytes = 512 * 1024;
    static constexpr qsizetype maxTextLength = 1024;

    explicit linkPreview(QObject* parent = nullptr);
    ~linkPreview() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString imageUrl() const { return m_imageUrl; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }

    // Whether text is a link a preview may fetch: "http://" or "https://",
    // in any case.
    static bool isWebLink(const QString& text);
    // The content of the first meta tag whose property attribute, written
    // before its content attribute, is name (any case): entities decoded,
    // cut to maxTextLength; empty when there is none.
    static QString metaContent(const QString& html, const QString& name);

Q_SIGNALS:
    void urlChanged();
    void previewChanged();
    void imageUrlChanged();

private:
    using bodyHandler = std::function<void(bool ok, const QByteArray& body)>;

    void start();
    void abortTransfers();
    // GETs link under the preview's limits and hands over the body of a
    // 2xx reply (cut at maxBodyBytes), or ok false.
    void fetch(const QUrl& link, int redirectsLeft, const bodyHandler& handled);
    void pageArrived(bool ok, const QByteArray& body);
    void pictureArrived(const QString& path, bool ok, const QByteArray& body);
    void setState(const QString& title, const QString& description, bool loading, bool failed);
    void setImageUrl(const QString& imageUrl);
    QNetworkAccessManager* network();

    QString m_url;
    QString m_title;
    QString m_description;
    QString m_imageUrl;
    bool m_loading = false;
    bool m_failed = false;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace zuv
