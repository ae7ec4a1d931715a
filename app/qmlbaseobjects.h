#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logmodulename.h"
#include "base/logrecord.h"

#include <QJSEngine>

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The foundation's lists and list items as types of the module zuv.objects,
// so that views declare what they hold and the tools check their members.
// Views never create them.
struct qmlList
{
    Q_GADGET
    QML_FOREIGN(zuv::list)
    QML_NAMED_ELEMENT(ZUVList)
    QML_UNCREATABLE("")
};

struct qmlListProxy
{
    Q_GADGET
    QML_FOREIGN(zuv::listProxy)
    QML_NAMED_ELEMENT(ZUVListProxy)
    QML_UNCREATABLE("")
};

struct qmlListItem
{
    Q_GADGET
    QML_FOREIGN(zuv::listItem)
    QML_NAMED_ELEMENT(ZUVListItem)
    QML_UNCREATABLE("")
};

struct qmlLogRecord
{
    Q_GADGET
    QML_FOREIGN(zuv::logRecord)
    QML_NAMED_ELEMENT(ZUVLogRecord)
    QML_UNCREATABLE("")
};

struct qmlLogModuleName
{
    Q_GADGET
    QML_FOREIGN(zuv::logModuleName)
    QML_NAMED_ELEMENT(ZUVLogModuleName)
    QML_UNCREATABLE("")
};

// The application log as QML's singleton ZUVLog: the log viewer's records
// and switches, and the records views write. Every engine gets the one
// process-wide log, which no engine owns.
struct qmlLog
{
    Q_GADGET
    QML_FOREIGN(zuv::logger)
    QML_NAMED_ELEMENT(ZUVLog)
    QML_SINGLETON

public:
    static zuv::logger* create(QQmlEngine*, QJSEngine*)
    {
        zuv::logger* log = zuv::logger::instance();
        QJSEngine::setObjectOwnership(log, QJSEngine::CppOwnership);
        return log;
    }
};

} // namespace zuv
