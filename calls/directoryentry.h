#pragma once

#include "sip/presenceentry.h"

#include <QString>

namespace zuv {

// What the calls layer reads of a colleague or contact of the directory, a
// layer above it, which implements it (beside the presence that the softphone
// reads). The list id is the platform id followed by "_user" for a colleague,
// "_contact" for a contact.
class directoryEntry : public zuv::presenceEntry
{
    Q_OBJECT

public:
    // The platform id, without the list id's suffix.
    virtual QString baseId() const = 0;
    virtual QString name() const = 0;
    virtual QString surname() const = 0;
    // The name, plus a blank and the surname when it is not empty.
    virtual QString fullName() const = 0;
    virtual QString extension() const = 0;
    // The first of the entry's numbers; empty when it has none.
    virtual QString firstNumber() const = 0;
    // The platform's id of the entry's picture; empty when none.
    virtual QString avatarId() const = 0;
    // The cached file of the selected picture; empty when none is cached.
    virtual QString avatarCacheUrl() const = 0;

    // The caller IDs (outgoing number ids) that the platform forces ("0"
    // for none) and that the user chose for the next call only.
    virtual QString forcedCallerId() const = 0;
    virtual void setForcedCallerId(const QString& value) = 0;
    virtual QString nextCallCallerId() const = 0;
};

} // namespace zuv
