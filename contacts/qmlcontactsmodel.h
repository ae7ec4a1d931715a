#pragma once

#include "contacts/contactsmodel.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The contacts grid that ZUVDirectory holds, as the type ZUVContactsModel of
// the module zuv.contacts, so that qmllint checks what views read of it.
// Views never create it.
struct qmlContactsModel
{
    Q_GADGET
    QML_FOREIGN(zuv::contactsModel)
    QML_NAMED_ELEMENT(ZUVContactsModel)
    QML_UNCREATABLE("")
};

} // namespace zuv
