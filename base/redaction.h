#pragma once

#include <QString>

namespace zuv {

// Masks secrets in text that is about to be logged: bearer and basic
// credentials, passwords, tokens, keys and cookies, whether they stand in a
// header, a JSON text, a form or query string, or the user part of a URL;
// the subject and body of a mailto address.
// Runs of more than longestNumber digits that stand alone (no letter or
// underscore next to them, a percent escape before them counting as none:
// phone numbers, also URL-encoded, not hexadecimal ids) keep only
// their last keptDigits digits behind the mask.
class redaction
{
public:
    static QString mask(const QString& text);

    // What every secret is replaced with.
    static constexpr auto masked = "***";
    static constexpr int longestNumber = 6;
    static constexpr int keptDigits = 3;
};

} // namespace zuv
