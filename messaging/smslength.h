#pragma once

#include <QString>

namespace zuv {

// The length of an SMS text as the network counts it (GSM 03.38): septets
// while every character is in the 7-bit alphabet (its extension characters
// take two), else UTF-16 code units of UCS-2; and the number of messages it
// is sent as.
class smsLength
{
public:
    static constexpr int singleLimit = 160;
    static constexpr int partLimit = 153;
    static constexpr int ucs2SingleLimit = 70;
    static constexpr int ucs2PartLimit = 67;

    explicit smsLength(const QString& text);

    int count() const { return m_count; }
    bool ucs2() const { return m_ucs2; }
    // 0 for an empty text.
    int messages() const;
    // "<count> char(s), <messages> SMS"; empty for an empty text.
    QString text() const;

private:
    int m_count = 0;
    bool m_ucs2 = false;
};

} // namespace zuv
