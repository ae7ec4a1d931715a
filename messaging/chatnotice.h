#pragma once

#include <QString>

namespace zuv {

class messagingContext;

// The desktop notice that tells the user a chat action did not go through.
class chatNotice
{
public:
    // Shows headerText with the error icon, without an id, so that notices
    // of repeated attempts do not replace each other.
    static void showFailure(zuv::messagingContext& context, const QString& headerText);
};

} // namespace zuv
