#pragma once

#include "app/startchain.h"
#include "backend/auth.h"
#include "backend/connectionmanager.h"
#include "backend/proxy.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "base/moduleroutes.h"
#include "platform/osservices.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The session's services that ZUVShell hands to the views, as types of the
// module zuv.shell, so that qmllint checks every member a view reaches.
// Views never create them.
struct qmlConnectionManager
{
    Q_GADGET
    QML_FOREIGN(zuv::connectionManager)
    QML_NAMED_ELEMENT(ZUVConnectionManager)
    QML_UNCREATABLE("")
};

struct qmlSaml
{
    Q_GADGET
    QML_FOREIGN(zuv::saml)
    QML_NAMED_ELEMENT(ZUVSaml)
    QML_UNCREATABLE("")
};

struct qmlRestAPIManager
{
    Q_GADGET
    QML_FOREIGN(zuv::restAPIManager)
    QML_NAMED_ELEMENT(ZUVRestAPIManager)
    QML_UNCREATABLE("")
};

struct qmlOsServices
{
    Q_GADGET
    QML_FOREIGN(zuv::osServices)
    QML_NAMED_ELEMENT(ZUVOsServices)
    QML_UNCREATABLE("")
};

struct qmlAuth
{
    Q_GADGET
    QML_FOREIGN(zuv::auth)
    QML_NAMED_ELEMENT(ZUVAuth)
    QML_UNCREATABLE("")
};

struct qmlProxy
{
    Q_GADGET
    QML_FOREIGN(zuv::proxy)
    QML_NAMED_ELEMENT(ZUVProxy)
    QML_UNCREATABLE("")
};

struct qmlStartChain
{
    Q_GADGET
    QML_FOREIGN(zuv::startChain)
    QML_NAMED_ELEMENT(ZUVStartChain)
    QML_UNCREATABLE("")
};

struct qmlModuleRoutes
{
    Q_GADGET
    QML_FOREIGN(zuv::moduleRoutes)
    QML_NAMED_ELEMENT(ZUVModuleRoutes)
    QML_UNCREATABLE("")
};

} // namespace zuv
