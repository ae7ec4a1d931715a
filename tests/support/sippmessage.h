#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One SIP message of sipp's message trace (-trace_msg): what was sent or
// received, when, and its parts.
class sippMessage
{
public:
    // The messages of a whole trace, in order.
    static QList<sippMessage> parseTrace(const QByteArray& trace);

    bool isSent() const { return m_sent; }
    // Microseconds since the epoch, from the trace's stamp.
    qint64 timeUs() const { return m_timeUs; }
    QString transport() const { return m_transport; } // "UDP", "TCP"
    QString startLine() const { return m_startLine; }
    bool isRequest() const { return !m_startLine.startsWith(QStringLiteral("SIP/2.0 ")); }
    // The method of a request, the CSeq method of a response.
    QString method() const;
    // The status of a response; 0 for a request.
    int statusCode() const;
    // The first header of that name (case-insensitive), trimmed; null when absent.
    QString header(const QString& name) const;
    QByteArray body() const { return m_body; }

private:
    bool m_sent = false;
    qint64 m_timeUs = 0;
    QString m_transport;
    QString m_startLine;
    QList<QPair<QString, QString>> m_headers;
    QByteArray m_body;
};
