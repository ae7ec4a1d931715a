#pragma once

#include <QString>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

// What the contacts grid reads outside itself: the selected account's view
// preferences (null while no account is selected) and the global search
// text. The directory feature implements it.
class contactsGridContext
{
public:
    virtual ~contactsGridContext() = default;

    virtual zuvPref::user* gridPreferences() const = 0;
    virtual QString gridSearchText() const = 0;
};

} // namespace zuv
