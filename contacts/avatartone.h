#pragma once

#include <QObject>
#include <QString>

namespace zuv {

// The fallback of a picture: the initials of a name and the tones they are
// drawn in. The same key always gives the same tone, so a person keeps their
// colour in every view.
class avatarTone : public QObject
{
    Q_OBJECT

public:
    explicit avatarTone(QObject* parent = nullptr);

    // "?" for a missing text or one of blanks; otherwise the first letter,
    // upper-cased, of each of the first two words.
    Q_INVOKABLE static QString initials(const QString& text);
    // The palette's tone for the key; the first tone for an empty key.
    Q_INVOKABLE static QString background(const QString& key);
    // Dark text on a light "#RRGGBB" background, light text on a dark one.
    Q_INVOKABLE static QString textColor(const QString& backgroundColor);
};

} // namespace zuv
