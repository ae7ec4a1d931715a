#pragma once

#include "base/sipcallend.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

namespace zuv {

class callsContext;
class list;

// Why the softphone's calls ended, told where the user looks: in the window
// (the notice where the call strip was) and, while the window is not in
// front, as a desktop notification. It follows the softphone itself, not
// the call rows: the platform often ends a row (or drops its softphone leg)
// before the far end's BYE arrives, and the row's reason would be lost.
// Nothing is told of an end this program made.
class callEndNotices : public QObject
{
    Q_OBJECT
    // The latest notice, "Call with Ann ended", and why; empty while none shows.
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    // context and callList must outlive the notices.
    callEndNotices(const zuv::callsContext& context, const zuv::list& callList, QObject* parent = nullptr);

    QString header() const { return m_header; }
    QString text() const { return m_text; }

public Q_SLOTS:
    // The user closed the notice in the window.
    void dismiss();

Q_SIGNALS:
    void changed();

private:
    void remember(int callId, const QString& name, const QString& number);
    void announce(int callId, zuv::SipCallEnd::Enum reason, int status, const QString& phrase);
    // The party as its row shows it, else as the softphone named it.
    QString partyOf(int callId) const;
    void show(const QString& header, const QString& text);

    const zuv::callsContext& m_context;
    const zuv::list& m_calls;
    // By the softphone's call id, while the call lasts: bounded by the
    // engine's calls.
    QHash<int, QString> m_parties;
    QString m_header;
    QString m_text;
    QTimer m_expiry;
};

} // namespace zuv
