#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace zuv::engine {

// The start line and header lines of one SIP message, read strictly so that
// the program and the SIP library cannot disagree on where a message, a
// header or a body begins: the first byte starts the start line, every line
// ends in CR LF, every header line has a name and a colon or continues the
// one before, and no control character but a tab appears.
class sipHeaderSection
{
public:
    struct field
    {
        // The name as written; and the lower-case full name when it is one
        // the program reads (compact forms spelled out), empty otherwise.
        QByteArrayView written;
        QByteArrayView name;
        // Folded lines joined (their line breaks taken out, their white space
        // kept: the longest the library may read), outer white space trimmed.
        QByteArray value;
        // The field's lines in the section, their line ends included.
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    // Bytes made only of CR and LF: a keep-alive ping or pong, no message.
    static bool isKeepAlive(QByteArrayView bytes);
    // A request line ("METHOD uri SIP/2.0") or a status line ("SIP/2.0 200 OK").
    static bool isStartLine(QByteArrayView line);
    // SIP's white space within a line: a space or a tab.
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static QByteArrayView trimmed(QByteArrayView text);

    // section: the message's bytes up to the blank line that ends its
    // headers, the last header line's CR LF included. The values refer to
    // these bytes, which must outlive them. False, with error() saying why,
    // when they are no header section.
    bool read(QByteArrayView section);

    QByteArrayView startLine() const { return m_startLine; }
    // The method of a request, as written; empty for a response.
    QByteArrayView method() const { return m_method; }
    const QList<field>& fields() const { return m_fields; }
    QList<field>& fields() { return m_fields; }
    // Header lines, continuation lines included.
    qsizetype lines() const { return m_lines; }
    const char* error() const { return m_error; }

    // The single Content-Length as a number; noLength when there is none,
    // badLength when it is no number of at most nine digits or given twice.
    static constexpr qlonglong noLength = -1;
    static constexpr qlonglong badLength = -2;
    qlonglong contentLength() const;

private:
    bool fail(const char* why);
    bool readLine(QByteArrayView section, qsizetype begin, qsizetype end);
    void endFolding();

    QByteArrayView m_startLine;
    QByteArrayView m_method;
    QList<field> m_fields;
    qsizetype m_lines = 0;
    const char* m_error = "";
    // Where the last field's value begins in the section, and that value so
    // far while it is folded.
    qsizetype m_valueBegin = 0;
    bool m_folding = false;
    QByteArray m_folded;
};

} // namespace zuv::engine
