/*
 * Points standard output at a temporary file on construction; finish() points it back and returns
 * the bytes, so it is to be called once.
 */
#pragma once

#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// What the code in between writes to standard output.
class stdoutCapture
{
public:
    stdoutCapture()
    {
        fflush(stdout);
        m_file.open();
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }

    QByteArray finish()
    {
        // Buffered text has to reach the file before the descriptor is switched back.
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
