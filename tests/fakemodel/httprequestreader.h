#pragma once

#include "tests/fakeplatform/fakerequest.h"

#include <QByteArray>
#include <QByteArrayView>

// Reads HTTP/1.1 requests off a connection's bytes as they arrive, within
// bounds chosen here rather than by the sender: the head, its header lines
// and the body (by Content-Length or in chunks). Whatever breaks a bound or
// the syntax fails the connection with the status a server would answer.
class httpRequestReader
{
public:
    static constexpr qsizetype maxHeadBytes = 16 * 1024;
    static constexpr int maxHeaderLines = 100;
    static constexpr qsizetype maxBodyBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maxChunkLineBytes = 1024;

    enum class state { incomplete, ready, failed };

    // Adds bytes and reads on; ready when a whole request is there.
    state feed(QByteArrayView bytes);
    // The request read, leaving what follows it for the next one.
    fakeRequest take();
    state current() const { return m_state; }
    // The answer's status and text when failed.
    int errorStatus() const { return m_errorStatus; }
    QByteArray errorText() const { return m_errorText; }

private:
    state parse();
    state readHead();
    state readBody();
    state readChunks();
    state readChunkSize();
    state readTrailers();
    state fail(int status, const QByteArray& text);
    bool readHeaderLine(const QByteArray& line);

    QByteArray m_buffer;
    state m_state = state::incomplete;
    bool m_headRead = false;
    bool m_chunked = false;
    qsizetype m_contentLength = 0;
    // Bytes of the chunk under way still to come; -1 before a size line.
    qsizetype m_chunkLeft = -1;
    bool m_trailers = false;
    fakeRequest m_request;
    int m_errorStatus = 0;
    QByteArray m_errorText;
};
