/*
 * Turns the way a softphone call ended into one translated sentence, and tidies text that may come
 * from the far end. Status phrases and party names pass through the same filter, so control
 * characters and long texts do not reach a notice.
 */
#include "calls/callendnotice.h"

#include <QCoreApplication>

namespace zuv::callEndNotice {

namespace {

constexpr qsizetype maxPhraseLength = 64;

QString tr(const char* text)
{
    return QCoreApplication::translate("callEndNotice", text);
}

QString shownPhrase(const QString& phrase)
{
    // Unprintable characters become spaces instead of vanishing, so "Busy\nHere" stays two words.
    // The length is measured only after simplified() has trimmed the ends and joined runs of
    // spaces.
    QString kept;
    for (const QChar c : phrase)
        kept.append(c.isPrint() ? c : QChar(QLatin1Char(' ')));
    kept = kept.simplified();
    // The ellipsis counts towards the limit: 70 characters become 63 plus the ellipsis, 64 in all.
    if (kept.size() > maxPhraseLength)
        kept = kept.left(maxPhraseLength - 1) + QChar(0x2026);
    return kept;
}

// "486 Busy Here", or the status alone.
QString statusText(int status, const QString& phrase)
{
    const QString words = shownPhrase(phrase);
    return words.isEmpty() ? QString::number(status) : QString::number(status) + QLatin1Char(' ') + words;
}

} // namespace

QString text(SipCallEnd::Enum reason, int status, const QString& phrase)
{
    switch (reason) {
    case SipCallEnd::Local:
        return QString();
    case SipCallEnd::RemoteHangup:
        return tr("The other party hung up");
    case SipCallEnd::RemoteCancel:
        return tr("The caller hung up before the call was answered");
    case SipCallEnd::Refused:
        return tr("The call was refused: %1").arg(statusText(status, phrase));
    case SipCallEnd::NoMedia:
        return tr("Ended because no audio arrived from the other party");
    case SipCallEnd::Network:
        // Without a positive status the sentence stands alone.
        return status > 0 ? tr("Ended because the connection to the phone system failed: %1")
                                .arg(statusText(status, phrase))
                          : tr("Ended because the connection to the phone system failed");
    }
    return QString();
}

QString shownParty(const QString& party)
{
    return shownPhrase(party);
}

} // namespace zuv::callEndNotice
