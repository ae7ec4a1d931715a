/*
 * Decodes the query and a form body once, in the constructor, into ordered lists of pairs that the
 * accessors then search. Repeated keys are kept: queryAll returns each value, the single lookups
 * the first. The object refers to the fakeRequest instead of copying it, so that request must
 * outlive it.
 */
#include "tests/fakecrm/crmrequest.h"

#include "tests/fakeplatform/routetable.h"

#include <QUrl>

namespace {

QString valueOf(const crmRequest::items& list, const QString& key)
{
    for (const auto& [name, value] : list) {
        if (name == key)
            return value;
    }
    return QString();
}

bool has(const crmRequest::items& list, const QString& key)
{
    for (const auto& item : list) {
        if (item.first == key)
            return true;
    }
    return false;
}

} // namespace

crmRequest::crmRequest(const fakeRequest& request)
    : m_request(request)
    , m_query(decodeForm(request.query.toUtf8()))
{
    // Compares the prefix, so a charset after the type is accepted. Other bodies leave the form
    // list empty.
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        m_form = decodeForm(request.body);
}

crmRequest::items crmRequest::decodeForm(const QByteArray& text)
{
    items decoded;
    for (QByteArray pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Must come before percent decoding, or an escaped plus would be lost too: "a+b%2Bc"
        // becomes "a b+c".
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        // Splits at the first "=" only, so "a=b=c" has the value "b=c", and a bare "a" is a key
        // with an empty value.
        decoded.append({QUrl::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals)),
                        equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return decoded;
}

bool crmRequest::is(const char* method, const QString& pattern) const
{
    return m_request.method == QLatin1String(method) && routeTable::matches(pattern, m_request.path);
}

QString crmRequest::query(const QString& key) const
{
    return valueOf(m_query, key);
}

QStringList crmRequest::queryAll(const QString& key) const
{
    QStringList values;
    for (const auto& [name, value] : m_query) {
        if (name == key)
            values.append(value);
    }
    return values;
}

QString crmRequest::param(const QString& key) const
{
    // Tests for presence, not for a value, so an empty query parameter still hides one in the
    // form.
    return has(m_query, key) ? valueOf(m_query, key) : valueOf(m_form, key);
}

QString crmRequest::basicCredentials() const
{
    const QByteArray value = m_request.header("Authorization");
    if (!value.startsWith("Basic "))
        return QString();
    return QString::fromUtf8(QByteArray::fromBase64(value.mid(6).trimmed()));
}
