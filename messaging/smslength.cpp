/*
 * Counts a text once, in the constructor: in septets or, when a character is in neither table, in
 * UTF-16 code units. The number of messages and the shown text are then worked out from the stored
 * count and encoding flag alone.
 */
#include "messaging/smslength.h"

#include <QCoreApplication>
#include <QStringView>

namespace zuv {

namespace {

// The basic character set without the escape.
constexpr QStringView basicSet =
    u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// The extension table without the form feed: two septets each.
constexpr QStringView extensionSet = u"^{}\\[~]|€";

// Septets of the text; -1 when a character needs UCS-2.
int septets(const QString& text)
{
    int total = 0;
    for (const QChar character : text) {
        if (basicSet.contains(character))
            total += 1;
        else if (extensionSet.contains(character))
            total += 2;
        else
            return -1;
    }
    return total;
}

} // namespace

smsLength::smsLength(const QString& text)
{
    const int total = septets(text);
    // One character outside the tables is enough: the whole text is recounted in code units and
    // the single-message limit falls from 160 to 70.
    m_ucs2 = total < 0;
    m_count = m_ucs2 ? int(text.size()) : total;
}

int smsLength::messages() const
{
    if (m_count == 0)
        return 0;
    if (m_count <= (m_ucs2 ? ucs2SingleLimit : singleLimit))
        return 1;
    const int part = m_ucs2 ? ucs2PartLimit : partLimit;
    // Rounds up: 306 septets give (306 + 152) / 153 = 2 messages, 307 give 3.
    return (m_count + part - 1) / part;
}

QString smsLength::text() const
{
    if (m_count == 0)
        return {};
    const QString characters = m_count == 1 ? QCoreApplication::translate("zuv::sms", "1 char")
                                            : QCoreApplication::translate("zuv::sms", "%1 chars").arg(m_count);
    return characters + QCoreApplication::translate("zuv::sms", ", ")
           + QCoreApplication::translate("zuv::sms", "%1 SMS").arg(messages());
}

} // namespace zuv
