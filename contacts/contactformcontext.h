#pragma once

#include <QSharedPointer>

namespace zuv {

class contactsModel;
class listItem;

// What the contact form's editor reaches beyond the directory's items: the
// grid whose directory takes the contacts it stored, and the selection,
// which takes the contact the form stored so that the views show it. The
// directory feature implements it.
class contactFormContext
{
public:
    virtual ~contactFormContext() = default;

    // Null: there is no directory to store into.
    virtual zuv::contactsModel* directoryGrid() const = 0;
    virtual void selectContact(const QSharedPointer<zuv::listItem>& entry) const = 0;
};

} // namespace zuv
