#pragma once

namespace zuv {

// Publishes the enumerations that QML documents compare with as the module
// zuv.enums 1.0. Its types only carry enumerators: QML cannot create them.
class qmlEnums
{
public:
    static void registerTypes();
};

} // namespace zuv
