#pragma once

#include <QProcess>
#include <QString>

// X selections ("primary", "clipboard") as other programs hold them, through
// xclip; the tests that press the mark-to-dial hotkey on an X server use them.

// What another program holds in a selection, read as a user's paste would.
inline QString selectionText(const QString& selection)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), selection});
    xclip.waitForFinished();
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A program that owns a selection with the given text, as a text the user
// marked (or copied) there does.
class selectionOwner
{
public:
    selectionOwner(const QString& selection, const QString& text)
    {
        m_xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection});
        m_xclip.write(text.toUtf8());
        m_xclip.closeWriteChannel();
    }
    ~selectionOwner()
    {
        m_xclip.kill();
        m_xclip.waitForFinished();
    }
    selectionOwner(const selectionOwner&) = delete;
    selectionOwner& operator=(const selectionOwner&) = delete;

private:
    QProcess m_xclip;
};
