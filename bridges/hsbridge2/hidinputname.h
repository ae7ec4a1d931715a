#pragma once

#include "bridges/sdk/jabra/jabrakit.h"

#include <QString>

namespace zuv {

// The name of a translated button for the log: "OffHook", "Key5", ...;
// "Unknown value" for a value outside the kit's list.
QString hidInputName(Jabra_HidInput input);

} // namespace zuv
