#pragma once

#include "tests/fakeplatform/fakerequest.h"

#include <QList>
#include <QPair>
#include <QString>

// The parts of a request the fake services read, decoded as a web server
// decodes a form: "+" is a blank, so a "+" that a client did not escape as
// "%2B" arrives as a blank.
class crmRequest
{
public:
    using items = QList<QPair<QString, QString>>;

    explicit crmRequest(const fakeRequest& request);

    static items decodeForm(const QByteArray& text);

    const fakeRequest& raw() const { return m_request; }
    // Whether the request has that method and its path matches the pattern (see routeTable).
    bool is(const char* method, const QString& pattern) const;
    const items& queryItems() const { return m_query; }
    const items& formItems() const { return m_form; }
    QString query(const QString& key) const;
    QStringList queryAll(const QString& key) const;
    // A parameter from the query or, failing that, the form body.
    QString param(const QString& key) const;
    // The bearer token of the Authorization header; empty when none.
    QString bearer() const { return m_request.bearerToken(); }
    // The decoded "user:password" of a Basic Authorization header; empty when none.
    QString basicCredentials() const;

private:
    const fakeRequest& m_request;
    items m_query;
    items m_form;
};
