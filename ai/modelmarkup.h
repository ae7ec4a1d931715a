#pragma once

#include <QString>

namespace zuv {

// What a model writes, made safe to show as rich text: only the tags the
// system prompt allows pass, without any attribute; every other tag, an
// image or an anchor among them, shows as text. http and https addresses
// become anchors, which the views open only on a click. A text longer than
// maxLength is cut there and ends in an ellipsis, so that one runaway answer
// cannot stall the view that lays it out.
class modelMarkup
{
public:
    static constexpr qsizetype maxLength = 64 * 1024;

    static QString safeHtml(const QString& modelText);

private:
    // Escaped text with its web addresses as anchors.
    static QString linkedText(const QString& text);
};

} // namespace zuv
