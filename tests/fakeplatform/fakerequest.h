#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// One request as the stand-in received it, kept apart from the server's own
// request object, which is reused for the next request on the connection.
struct fakeRequest
{
    qint64 seq = 0;
    QString method;    // upper case: "GET", "POST", "PATCH", ...
    QString path;      // the full path as sent, percent-encoding kept
    QString routePath; // path below the API base path; null when outside it
    QString query;     // the query string as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int status = 0;    // status of the answer; 0 until answered

    // Value of the first header of that name (case-insensitive); null when absent.
    QByteArray header(const QByteArray& name) const;
    // The bearer token of the Authorization header; empty when there is none.
    QString bearerToken() const;
    // Segment index of routePath, percent-decoded; empty when there is none.
    QString segment(int index) const;
    // A field of an application/x-www-form-urlencoded body, decoded as a web
    // server does ("+" is a blank), so that a client that does not escape a
    // value gets it back changed.
    QString formValue(const QByteArray& key) const;
    // The same field; nothing when the body does not have it.
    std::optional<QString> formField(const QByteArray& key) const;
    // A query field decoded the same way ("+" is a blank); nothing when absent.
    std::optional<QString> queryField(const QByteArray& key) const;
    // The decoded values of a query key, in order ("read_user[]" also when
    // sent as "read_user%5B%5D").
    QStringList queryValues(const QString& key) const;
    // A whole number of the query from minimum up: fallback when the key is
    // absent, nothing when it is malformed or below minimum.
    std::optional<int> queryNumber(const QString& key, int fallback, int minimum) const;
    // {seq, method, path, query, headers {lower-case name: value}, body, status}
    QJsonObject toJson() const;
};
