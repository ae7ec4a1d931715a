#pragma once

#include "backend/featurecontext.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"

#include <QSharedPointer>

// The directory feature as the queue and profile tools find it: the own
// user is in it, with the list id "7_user" and the platform id "7".
class ownDirectory
{
public:
    explicit ownDirectory(zuv::restAPIManager* rest = nullptr)
        : feature(services(rest), {})
        , me(QSharedPointer<zuv::contact>::create(feature.itemContext()))
    {
        me->setId("7_user");
        me->setBaseId("7");
        feature.contactsModel()->directory().append(me);
        feature.setOwnUserById("7_user");
    }

    zuv::directoryFeature feature;
    QSharedPointer<zuv::contact> me;

private:
    static zuv::featureServices services(zuv::restAPIManager* rest)
    {
        zuv::featureServices shared;
        shared.rest = rest;
        return shared;
    }
};
