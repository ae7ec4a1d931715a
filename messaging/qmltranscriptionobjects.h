#pragma once

#include "calls/transcription.h"
#include "calls/transcriptionmessage.h"
#include "calls/transcriptionsummary.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// A call transcript, its spoken segments and its summaries as types of the
// module zuv.messaging, so that the transcript views declare what they hold
// and qmllint checks every member they reach. They come from the
// transcriptions manager only.
struct qmlTranscription
{
    Q_GADGET
    QML_FOREIGN(zuv::transcription)
    QML_NAMED_ELEMENT(ZUVTranscription)
    QML_UNCREATABLE("Cannot create type ZUVTranscription in QML")
};

struct qmlTranscriptionMessage
{
    Q_GADGET
    QML_FOREIGN(zuv::transcriptionMessage)
    QML_NAMED_ELEMENT(ZUVTranscriptionMessage)
    QML_UNCREATABLE("Cannot create type ZUVTranscriptionMessage in QML")
};

struct qmlTranscriptionSummary
{
    Q_GADGET
    QML_FOREIGN(zuv::transcriptionSummary)
    QML_NAMED_ELEMENT(ZUVTranscriptionSummary)
    QML_UNCREATABLE("Cannot create type ZUVTranscriptionSummary in QML")
};

} // namespace zuv
