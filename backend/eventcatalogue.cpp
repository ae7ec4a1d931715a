/*
 * Holds the fixed table that pairs the platform's event names with signal names, and finds an
 * event's row by its name. The row number links the two halves: indexOf() returns it and it is a
 * position in the list from entries(), so it holds for the whole run but changes when the table is
 * reordered. Both the table and its index are built on first use and then shared by later calls.
 */
#include "backend/eventcatalogue.h"

#include <QHash>
#include <QString>

namespace zuv {

const QList<eventCatalogue::entry>& eventCatalogue::entries()
{
    // Some signal names differ from their event names; the platform's names
    // are matched as they stand, dotted lower-case ones included.
    static const QList<entry> table = {
        {"QueueCdr", "queueCdrEvent"},
        {"Queue", "queueEvent"},
        {"UserUpdate", "userUpdateEvent"},
        {"UserStatus", "userStatusEvent"},
        {"UserCalls", "userCallsEvent"},
        {"Recording", "recordingEvent"},
        {"VoicemailWaiting", "voicemailEvent"},
        {"Cdr", "cdrEvent"},
        {"ChatMessageCreate", "chatMessageCreateEvent"},
        {"ChatMessageDelete", "chatMessageRemoveEvent"},
        {"ChatMessageUpdate", "chatMessageUpdateEvent"},
        {"ChatRoomUserDelete", "chatMemberRemoveEvent"},
        {"ChatRoomUserCreate", "chatMemberAddEvent"},
        {"ChatRoomUpdate", "chatUpdateEvent"},
        {"ChatRoomWriteStatus", "chatWrittingStatusEvent"},
        {"UserScheduleCreate", "userScheduleCreateEvent"},
        {"UserScheduleDelete", "userScheduleRemoveEvent"},
        {"UserScheduleUpdate", "userScheduleUpdateEvent"},
        {"NextSchedule", "userScheduleNextEvent"},
        {"SmsConfirmation", "smsConfirmationEvent"},
        {"UserFieldCreate", "userFieldCreateEvent"},
        {"UserFieldUpdate", "userFieldUpdateEvent"},
        {"UserFieldDelete", "userFieldRemoveEvent"},
        {"ContactFieldCreate", "contactFieldCreateEvent"},
        {"ContactFieldUpdate", "contactFieldUpdateEvent"},
        {"ContactFieldDelete", "contactFieldRemoveEvent"},
        {"CallFlowControlCreate", "callFlowControlCreateEvent"},
        {"CallFlowControlUpdate", "callFlowControlUpdateEvent"},
        {"CallFlowControlDelete", "callFlowControlRemoveEvent"},
        {"UnreadCount", "unreadCountEvent"},
        {"queue.cdr.handled", "queueCdrHandledEvent"},
        {"WebChatSessionNew", "webchatSessionCreatedEvent"},
        {"WebChatSessionTerminate", "webchatSessionTerminatedEvent"},
        {"WebChatPartStatus", "webchatSessionParticipantStateChangedEvent"},
        {"WebChatReceiveMessage", "webchatMessageCreatedEvent"},
        {"WebChatMessageUpdate", "webchatMessageUpdatedEvent"},
        {"WebChatMessageDelete", "webchatMessageDeletedEvent"},
        {"WebChatMessageDelivered", "webchatMessageDeliveredEvent"},
        {"WebChatChannel", "webchatChannelUpdatedEvent"},
        {"WebChatFault", "webchatErrorEvent"},
        {"UserCalleridNextCall", "calleridNextCallEvent"},
        {"TranscriptionSegmentAdded", "transcriptionSegmentAdded"},
        {"TranscriptionStarted", "transcriptionStarted"},
        {"TranscriptionStopped", "transcriptionStopped"},
        {"TranscriptionSummary", "transcriptionSummary"},
        {"ticket.updated", "ticketUpdatedEvent"},
        {"ticket.added", "ticketCreatedEvent"},
        {"ScheduleCreateTbr", "scheduleCreateTbr"},
        {"ScheduleUpdateTbr", "scheduleUpdateTbr"},
        {"ScheduleDeleteTbr", "scheduleDeleteTbr"},
        {"TbrScheduledQueue", "tbrScheduledQueue"},
        {"TbrScheduled", "tbrScheduled"},
    };
    return table;
}

// Looks the name up in a hash instead of walking the table. With the table as it stands, "Queue"
// gives 1 and "Cdr" gives 7, while "queue" gives -1 because the hash compares case-sensitively.
int eventCatalogue::indexOf(const QString& eventName)
{
    // Built once from entries(), whose own static table is therefore complete before this one is.
    // An event added to the table is found here without a second list to maintain.
    static const QHash<QString, int> rows = [] {
        QHash<QString, int> result;
        const QList<entry>& table = entries();
        // Event names must stay unique: insert() replaces the value of an existing key, so a
        // repeated name would leave its earlier row out of reach.
        for (int i = 0; i < table.size(); ++i)
            result.insert(QString::fromLatin1(table.at(i).eventName), i);
        return result;
    }();
    // The explicit -1 matters: without a default, value() would return 0 for an unknown name,
    // which is the row of "QueueCdr".
    return rows.value(eventName, -1);
}

} // namespace zuv
