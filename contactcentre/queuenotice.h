#pragma once

#include <QString>

namespace zuv {

class contactCentreContext;

// The desktop notice that tells the user a queue action did not go through.
class queueNotice
{
public:
    // Shows headerText with the error icon, without an id, so that notices
    // of repeated attempts do not replace each other.
    static void showFailure(zuv::contactCentreContext& context, const QString& headerText);
};

} // namespace zuv
