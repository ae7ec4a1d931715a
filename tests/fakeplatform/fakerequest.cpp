#include "tests/fakeplatform/fakerequest.h"

#include <QJsonObject>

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
