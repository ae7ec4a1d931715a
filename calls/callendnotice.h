#pragma once

#include "base/sipcallend.h"

#include <QString>

namespace zuv::callEndNotice {

// What the user is told about a softphone call that ended: empty when the
// end needs no word (this program ended it). phrase is the far end's text
// of its final status: only printable characters of it are kept, and not
// many.
QString text(SipCallEnd::Enum reason, int status, const QString& phrase);

// A party's name or number as a notice shows it: it may come from the far
// end (the SIP display name), so it is kept short and printable as well.
QString shownParty(const QString& party);

} // namespace zuv::callEndNotice
