#pragma once

#include "calls/directoryentry.h"

#include <QObject>
#include <QString>

namespace zuv {

// The number a call or a transfer goes to when the user names a target but
// not its number. The calls manager dials by it and the transfer dialog
// (QML, as ZUVDialTarget) transfers by it, so both choose alike.
class dialTarget : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A colleague's extension (an entry whose list id ends with "_user"),
    // else the entry's first number; empty without an entry or a number.
    Q_INVOKABLE static QString defaultNumber(QObject* entry);
    static QString numberOf(const directoryEntry* entry);
    // A colleague's voicemail box: the PBX's voicemail code after the
    // extension; empty without an extension.
    Q_INVOKABLE static QString voicemailNumber(const QString& extension);
    // The target of the search bar's transfer shortcuts: the selected entry's
    // default number; without an entry the queue's number (none for an
    // object that is no queue); without either the typed text, cleaned, when
    // it is a phone number; else empty.
    Q_INVOKABLE static QString shortcutNumber(QObject* entry, QObject* queue, const QString& typed);
};

} // namespace zuv
