#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// The scene graph's account of each frame it draws, which it writes (from its
// render thread) with QSG_RENDERER_DEBUG=render: "-> Alpha: <n> nodes in <m>
// batches", among other lines kept out of the test's output. Installed before
// the scene graph first renders, which is when it reads the variable.
class batchAccount
{
public:
    static void install()
    {
        qputenv("QSG_RENDERER_DEBUG", "render");
        s_previous = qInstallMessageHandler(keep);
    }

    static void uninstall() { qInstallMessageHandler(s_previous); }

    // Forgets the frames drawn so far.
    static void clear()
    {
        const QMutexLocker locker(&s_lock);
        s_accounts.clear();
    }

    // The last frame's line of its alpha nodes: their number (1) and batches
    // (2); no match when no frame was drawn.
    static QRegularExpressionMatch lastAlpha()
    {
        static const QRegularExpression alpha(QStringLiteral("Alpha: (\\d+) nodes in (\\d+) batches"));
        const QMutexLocker locker(&s_lock);
        QRegularExpressionMatch match;
        for (const QString& account : std::as_const(s_accounts))
            match = account.contains(alpha) ? alpha.match(account) : match;
        return match;
    }

    // Every line kept, for a failure's message.
    static QString text()
    {
        const QMutexLocker locker(&s_lock);
        return s_accounts.join(u'\n');
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const QRegularExpression renderer(
            QStringLiteral("^(Rendering:|Renderer::render|Batch thresholds| - 0x| -> times)"));
        if (type != QtDebugMsg || !renderer.match(message).hasMatch()) {
            s_previous(type, context, message);
            return;
        }
        const QMutexLocker locker(&s_lock);
        s_accounts.append(message);
    }

    static inline QMutex s_lock;
    static inline QStringList s_accounts;
    static inline QtMessageHandler s_previous = nullptr;
};
