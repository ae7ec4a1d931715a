/*
 * Turns a stored request into the values route code asks for: headers, path segments, and query or
 * form fields. Form fields and single query fields go through fieldOf, which undoes "+" and
 * percent-encoding. queryValues and queryNumber rely on QUrlQuery instead, which leaves "+" alone.
 * All methods are const and decode afresh on each call.
 */
#include "tests/fakeplatform/fakerequest.h"

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

QByteArray formDecoded(QByteArray text)
{
    // Blanks are restored before percent-decoding, so an escaped plus survives: "a+b%2Bc" becomes
    // "a b+c". In the other order both would end as blanks.
    return QByteArray::fromPercentEncoding(text.replace('+', ' '));
}

// A field of "key=value&..." text, decoded as a web server does.
std::optional<QString> fieldOf(const QByteArray& text, const QByteArray& key)
{
    // The first pair whose decoded key matches wins; later duplicates are ignored.
    for (const QByteArray& pair : text.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // A pair without "=" counts as a key with an empty value, which differs from the nullopt
        // of an absent key.
        if (formDecoded(pair.left(equals < 0 ? pair.size() : equals)) == key)
            return QString::fromUtf8(formDecoded(equals < 0 ? QByteArray() : pair.mid(equals + 1)));
    }
    return std::nullopt;
}

} // namespace

QByteArray fakeRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QJsonObject fakeRequest::toJson() const
{
    QJsonObject headerObject;
    for (const auto& [key, value] : headers) {
        const QString name = QString::fromLatin1(key).toLower();
        const QString text = QString::fromLatin1(value);
        // Repeated headers, also those differing only in case, are joined with ", " in the order
        // received, as a JSON object holds one value per name.
        headerObject[name] = headerObject.contains(name) ? headerObject[name].toString() + ", " + text : text;
    }
    return QJsonObject{{"seq", seq},
                       {"method", method},
                       {"path", path},
                       {"query", query},
                       {"headers", headerObject},
                       {"body", QString::fromUtf8(body)},
                       {"status", status}};
}

QString fakeRequest::bearerToken() const
{
    const QByteArray value = header("Authorization");
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

QString fakeRequest::segment(int index) const
{
    // The split comes before decoding, so "%2F" stays inside its segment. With a leading slash
    // segment 0 is empty: "/a/b" gives "", "a", "b".
    return QUrl::fromPercentEncoding(routePath.split('/').value(index).toUtf8());
}

QStringList fakeRequest::queryValues(const QString& key) const
{
    QStringList values;
    for (const auto& [name, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded)) {
        if (name == key)
            values.append(value);
    }
    return values;
}

std::optional<int> fakeRequest::queryNumber(const QString& key, int fallback, int minimum) const
{
    const QStringList values = queryValues(key);
    if (values.isEmpty())
        return fallback;
    bool ok = false;
    const int number = values.first().toInt(&ok);
    // The fallback is returned above without this check, so a caller may pass one below minimum.
    return ok && number >= minimum ? std::optional<int>(number) : std::nullopt;
}

QString fakeRequest::formValue(const QByteArray& key) const
{
    return formField(key).value_or(QString());
}

std::optional<QString> fakeRequest::formField(const QByteArray& key) const
{
    return fieldOf(body, key);
}

std::optional<QString> fakeRequest::queryField(const QByteArray& key) const
{
    return fieldOf(query.toUtf8(), key);
}
