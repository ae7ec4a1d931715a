#pragma once

#include "messaging/chats.h"
#include "messaging/history.h"
#include "messaging/messagetemplates.h"
#include "messaging/recordings.h"
#include "messaging/sms.h"
#include "messaging/transcriptions.h"
#include "messaging/voicemails.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The managers ZUVMessaging holds, known to QML by their members only, so
// that qmllint checks every call a view makes on them.
struct qmlChats
{
    Q_GADGET
    QML_FOREIGN(zuv::chats)
    QML_ANONYMOUS
};

struct qmlRecordings
{
    Q_GADGET
    QML_FOREIGN(zuv::recordings)
    QML_ANONYMOUS
};

struct qmlVoicemails
{
    Q_GADGET
    QML_FOREIGN(zuv::voicemails)
    QML_ANONYMOUS
};

struct qmlTranscriptions
{
    Q_GADGET
    QML_FOREIGN(zuv::transcriptions)
    QML_ANONYMOUS
};

struct qmlHistory
{
    Q_GADGET
    QML_FOREIGN(zuv::history)
    QML_ANONYMOUS
};

struct qmlSms
{
    Q_GADGET
    QML_FOREIGN(zuv::sms)
    QML_ANONYMOUS
};

struct qmlMessageTemplates
{
    Q_GADGET
    QML_FOREIGN(zuv::messageTemplates)
    QML_ANONYMOUS
};

} // namespace zuv
