/*
 * Holds a reply as plain values, with static builders that pair the encoding of the body with the
 * matching content type.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

// What a fake service sends back.
struct crmAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;

    static crmAnswer json(int status, const QJsonDocument& document)
    {
        return {status, document.toJson(QJsonDocument::Compact), "application/json", {}};
    }
    static crmAnswer json(int status, const QJsonObject& object) { return json(status, QJsonDocument(object)); }
    static crmAnswer html(int status, const QString& page)
    {
        return {status, page.toUtf8(), "text/html; charset=utf-8", {}};
    }
    static crmAnswer redirect(const QByteArray& location)
    {
        // The target travels in the header alone and is copied as given, so the caller has to
        // encode it.
        return {302, QByteArray(), "text/plain", {{"Location", location}}};
    }
};
