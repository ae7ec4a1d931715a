#pragma once

#include "base/contactstatus.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/listrows.h"
#include "calls/callbehaviours.h"
#include "calls/callcontact.h"
#include "calls/callcontrol.h"
#include "calls/callfetcher.h"
#include "calls/callscontext.h"
#include "calls/channel.h"
#include "calls/phonedevice.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <optional>

namespace zuv {

class tone;

// One conversation of the signed-in user as the platform reports it: its own
// legs (channels), the remote parties, hold, recording and transfer state,
// and three lists fetched on demand (earlier calls with the remote number,
// the call's route through the PBX, the live transcript). The owner of the
// call list reads every snapshot into plain records: a call it keeps takes
// its record in place (takeRecord), a new one is made from it and adopted
// (connectSignals); only an adopted call fetches anything. The lists fetched
// on demand, the view of the legs to answer and the one-second counter are
// made when first used, so that a listed call costs little. The call holds
// the data; its call control, its behaviours on events and its fetching are
// helpers it owns, to which its slots forward.
class call : public zuv::listItem
{
    Q_OBJECT
    // The call record's key in a snapshot, or the SIP header's GUID.
    Q_PROPERTY(QString callGuid READ callGuid WRITE setCallGuid NOTIFY dataChanged)
    Q_PROPERTY(zuv::ContactStatus::Enum status READ status WRITE setStatus NOTIFY dataChanged)
    Q_PROPERTY(QDateTime added READ added WRITE setAdded NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY dataChanged)
    // The dialled number the call came in on.
    Q_PROPERTY(QString did READ did WRITE setDid NOTIFY dataChanged)
    // "IN" or "OUT", compared case-sensitively.
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY dataChanged)
    Q_PROPERTY(QString diversion READ diversion WRITE setDiversion NOTIFY dataChanged)
    // Id of a running attended transfer.
    Q_PROPERTY(QString atxferId READ atxferId WRITE setAtxferId NOTIFY dataChanged)
    // Seconds since the call began; seconds of conversation.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY dataChanged)
    Q_PROPERTY(int talktime READ talktime WRITE setTalktime NOTIFY dataChanged)
    // The record carries a "hold" object; writing it asks for hold or resume.
    Q_PROPERTY(bool hold READ hold WRITE setHold NOTIFY dataChanged)
    // Never set: resuming is never blocked.
    Q_PROPERTY(bool unholdBlocked READ unholdBlocked NOTIFY unholdBlockedChanged)
    // A hold request waits for the next snapshot.
    Q_PROPERTY(bool holdBlocked READ holdBlocked NOTIFY holdBlockedChanged)
    // Microphone and speaker of the softphone leg as the softphone reports
    // them (a headset mutes the same call); a call without one keeps its own.
    Q_PROPERTY(bool microphoneMuted READ microphoneMuted WRITE setMicrophoneMuted NOTIFY dataChanged)
    Q_PROPERTY(bool speakersMuted READ speakersMuted WRITE setSpeakersMuted NOTIFY dataChanged)
    Q_PROPERTY(int holdDuration READ holdDuration WRITE setHoldDuration NOTIFY dataChanged)
    // Id of the live recording; empty while not recording.
    Q_PROPERTY(QString recordingId READ recordingId WRITE setRecordingId NOTIFY dataChanged)
    Q_PROPERTY(int recordingDuration READ recordingDuration WRITE setRecordingDuration NOTIFY dataChanged)
    // A colleague who handled the call was found in its call travel.
    Q_PROPERTY(bool showUserDetails READ showUserDetails NOTIFY dataChanged)
    // That colleague's directory entry; null when none.
    Q_PROPERTY(zuv::listItem* userToShow READ userToShow NOTIFY dataChanged)
    // The channel in conversation; null when none.
    Q_PROPERTY(zuv::channel* activeChannel READ activeChannel NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* channels READ channels CONSTANT)
    // The channels this user can answer now.
    Q_PROPERTY(zuv::listProxy* ringChannels READ ringChannels NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* callContacts READ callContacts CONSTANT)
    // Earlier calls with the first remote number.
    Q_PROPERTY(zuv::list* history READ history CONSTANT)
    // The call's route steps.
    Q_PROPERTY(zuv::list* callTravel READ callTravel CONSTANT)
    Q_PROPERTY(zuv::list* transcriptionMessages READ transcriptionMessages CONSTANT)
    Q_PROPERTY(QString transcriptionId READ transcriptionId NOTIFY dataChanged)
    // The first remote party; null when the record had none.
    Q_PROPERTY(zuv::callContact* firstCallContact READ firstCallContact NOTIFY dataChanged)
    Q_PROPERTY(bool archived READ archived WRITE setArchived NOTIFY dataChanged)
    // A channel carries a program call id.
    Q_PROPERTY(bool isSipCall READ isSipCall NOTIFY dataChanged)
    // Read by name by the softphone's headset manager, a layer below.
    Q_PROPERTY(int sipCallId READ sipCallId NOTIFY dataChanged)
    // An incoming call with a channel this user can answer.
    Q_PROPERTY(bool isIncoming READ isIncoming NOTIFY dataChanged)
    // Kept in the call list and wired; a copy made only to be merged stays false.
    Q_PROPERTY(bool isAncestor READ isAncestor NOTIFY dataChanged)
    // The active leg carries the platform's channel id, which call control
    // over REST (record, transfer, wait-on, move, merge) needs; a softphone
    // leg the platform has not listed yet has none.
    Q_PROPERTY(bool platformListed READ platformListed NOTIFY dataChanged)

public:
    using channelPointer = QSharedPointer<zuv::channel>;
    using callContactPointer = QSharedPointer<zuv::callContact>;

    // One call record of a snapshot as read, without an item: a key the
    // record lacks has no value; unreadable values are reported under the
    // call's class as they are read.
    struct record
    {
        // The record's key in the snapshot.
        QString guid;
        std::optional<QDateTime> added;
        std::optional<QString> did;
        std::optional<QString> diversion;
        std::optional<QString> direction;
        std::optional<int> duration;
        std::optional<int> talktime;
        std::optional<QString> transcriptionId;
        // The record carries a "hold" object.
        bool hold = false;
        std::optional<int> holdDuration;
        std::optional<QString> recordingId;
        std::optional<int> recordingDuration;
        std::optional<QString> atxferId;
        // The readable legs of "local" and parties of "remote"; no value
        // when the record lacks the key.
        std::optional<QList<zuv::channel::record>> legs;
        std::optional<QList<zuv::callContact::record>> parties;

        static record read(const QString& guid, const QJsonObject& object);
        // The last leg in conversation, the active channel's; null when none.
        const zuv::channel::record* upLeg() const;
        // The program call id of the first leg that has one; -1 when none.
        int sipCallId() const;
        // The SIP Call-ID of the first leg that has one; empty when none.
        QString dialogCallId() const;
    };

    // REST layer, permissions, preference records, directory and hub views
    // come from context (none: the call fetches nothing), which must outlive
    // the call.
    explicit call(const zuv::callsContext* context = nullptr);
    // An adopted call announces its end: connectors see it one last time,
    // its notification goes and the hang-up automations run.
    ~call() override;

    // Fills a fresh call from one call record; appends to the child lists
    // without clearing them. Always true.
    bool parseFromJSON(const QJsonObject& json) override;
    // parseFromJSON of a record already read (its GUID aside).
    void readRecord(const record& json);
    // Merges a newer copy of the same call; false (with a warning) without one.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // The kept call takes the newer record of a snapshot in place, as update
    // takes a copy freshly read from it (GUID included), but its legs and
    // parties keep their objects, a record without talk time keeps the
    // time counted so far, and it tells dataChanged only when something
    // changed; true then.
    bool takeRecord(const record& json);

    // Adoption by the owner of the call list: from now on the call fetches
    // its lists. Once only.
    void connectSignals();

    QString callGuid() const { return m_callGuid; }
    void setCallGuid(const QString& value);
    ContactStatus::Enum status() const { return m_status; }
    void setStatus(ContactStatus::Enum value);
    QDateTime added() const { return m_added; }
    void setAdded(const QDateTime& value);
    QString userId() const { return m_userId; }
    void setUserId(const QString& value);
    QString did() const { return m_did; }
    void setDid(const QString& value);
    QString direction() const { return m_direction; }
    void setDirection(const QString& value);
    QString diversion() const { return m_diversion; }
    void setDiversion(const QString& value);
    QString atxferId() const { return m_atxferId; }
    void setAtxferId(const QString& value);
    int duration() const { return m_duration; }
    void setDuration(int value);
    int talktime() const { return m_talktime; }
    void setTalktime(int value);
    bool hold() const { return m_hold; }
    bool unholdBlocked() const { return false; }
    bool holdBlocked() const { return m_control.holdBlocked(); }
    bool microphoneMuted() const { return m_microphoneMuted; }
    bool speakersMuted() const { return m_speakersMuted; }
    int holdDuration() const { return m_holdDuration; }
    void setHoldDuration(int value);
    QString recordingId() const { return m_recordingId; }
    void setRecordingId(const QString& value);
    int recordingDuration() const { return m_recordingDuration; }
    void setRecordingDuration(int value);
    bool showUserDetails() const { return m_showUserDetails; }
    zuv::listItem* userToShow() const { return m_userToShow.data(); }
    zuv::channel* activeChannel() const { return m_activeChannel.data(); }
    // On a change: assigns, emits answered(direction), then dataChanged.
    void setActiveChannel(const channelPointer& value);
    // The model of the legs, made at the first reading for a view; C++
    // reads legs().
    zuv::list* channels() { return m_channels.model(this); }
    const zuv::listRows& legs() const { return m_channels; }
    zuv::listRows& legs() { return m_channels; }
    // Made at the first reading.
    zuv::listProxy* ringChannels();
    // Filters the legs to answer again, when the view was made.
    void refilterRingChannels();
    // The same for the parties.
    zuv::list* callContacts() { return m_callContacts.model(this); }
    const zuv::listRows& parties() const { return m_callContacts; }
    zuv::listRows& parties() { return m_callContacts; }
    // Each made at the first reading; the counts read none into being.
    zuv::list* history();
    int historyCount() const;
    zuv::list* callTravel();
    int callTravelCount() const;
    zuv::list* transcriptionMessages();
    QString transcriptionId() const { return m_transcriptionId; }
    // Assigns without a signal (a transcript started; its segments follow live).
    void setTranscriptionId(const QString& value);
    zuv::callContact* firstCallContact() const { return m_firstCallContact.data(); }
    void setFirstCallContact(const callContactPointer& value);
    bool archived() const { return m_archived; }
    void setArchived(bool value);
    bool isSipCall() const { return sipCallId() != -1; }
    bool isIncoming() const;
    bool isAncestor() const { return m_isAncestor; }
    bool platformListed() const { return !activeChannelId().isEmpty(); }

    // The first call of calls that matches, tested in this order: the GUID
    // (when the call has one), the given channel (by its id, program call id
    // and SIP Call-ID), the program call id of a SIP call, the first remote
    // number (when number is not empty). row gets the row, -1 with a null
    // result.
    static QSharedPointer<call> findInList(const zuv::list& calls, const QString& guid, const QString& number,
                                           const channelPointer& channel, int sipCallId, int* row = nullptr);
    // What findInList asks of each call: the same GUID (when the call has
    // one), a leg matching the given leg, the same program call id (being a
    // SIP call), or the same first remote number (when number is not empty).
    bool matches(const QString& guid, const QString& number, const zuv::channel* leg, int sipCallId) const;
    // The same with the leg given by its id, program call id and SIP Call-ID
    // (empty, -1 and empty for none).
    bool matches(const QString& guid, const QString& number, const QString& legId, int legSipCallId,
                 int sipCallId, const QString& legDialogCallId = QString()) const;
    // The first call whose transcription id equals the text.
    static QSharedPointer<call> findByTranscriptionId(const zuv::list& calls, const QString& transcriptionId);

    // The first channel with that id (when not empty), that program call id
    // (when not -1) or that SIP Call-ID (when not empty).
    channelPointer findChannel(const QString& channelId, int sipCallId,
                               const QString& dialogCallId = QString()) const;
    // The first channel ringing for this user (status Ring).
    channelPointer ringingChannel() const;
    // The program call id of the first SIP channel; -1 when none.
    int sipCallId() const;
    // A channel rings and the call is incoming (or was moved to a device).
    bool hasRingingIncomingChannel() const;
    // Some channel passes the ringChannels filter.
    bool hasAnswerableRingingChannel() const;
    // The phone device of the active channel; null without one.
    QSharedPointer<zuv::phoneDevice> activeChannelPhoneDevice() const;

    // Display texts; each is empty when what it names is missing.
    Q_INVOKABLE QString contactName() const;
    Q_INVOKABLE QString contactNumber() const;
    Q_INVOKABLE QString contactNameOrNumber() const;
    Q_INVOKABLE QString contactAvatar() const;
    // The directory name of the party, its own name when it starts with
    // "RET:" (a transfer coming back), else its name or number.
    Q_INVOKABLE QString callContactName(const zuv::callContact* contact) const;
    Q_INVOKABLE QString callContactNameOrNumber(const zuv::callContact* contact) const;
    // As callContactName without the "RET:" rule.
    Q_INVOKABLE QString displayContactName(const zuv::callContact* contact) const;
    Q_INVOKABLE QString displayCallAvatar() const { return {}; }
    // The names of the parties after the first, one per line.
    Q_INVOKABLE QString conferenceExtraName() const;

    // Looks for the colleague who took the call in the call travel, from
    // the last step back.
    void findUserDetailsInCallTravel();

    // ---- Call control
    // Asks for hold or resume (ignored while a hold waits for its snapshot);
    // shown as held once the platform accepted it.
    void setHold(bool value);
    // A SIP call asks the softphone, whose report then changes the
    // property, so that headsets and the call agree.
    void setMicrophoneMuted(bool muted);
    void setSpeakersMuted(bool muted);
    // The ringing leg to answer: on the selected phone device, else one the
    // platform can answer, else the first; never a leg of an outgoing call
    // that was not moved.
    channelPointer channelToAnswer() const;
    // The INVITE of a leg of this call reached the softphone, which now
    // knows it by this id: an answer the user gave before is carried out.
    void softphoneLegBound(int sipCallId);

    // ---- Behaviour
    // Announces a call ringing for this user once, while the window is
    // not active.
    void notifyIncoming();
    // An earlier item of this call went (the softphone ended its leg while
    // the platform still lists it): the automations that ran then do not
    // run again, and the call is not announced as adopted again.
    void resumeFrom(const QSet<QString>& ranAutomations);
    // The ring and waiting tone player; null until the call first rang.
    const zuv::tone* ringTone() const { return m_behaviours.ringTone(); }
    // True only while the call announces its end (aboutToDelete).
    bool beingDeleted() const { return m_behaviours.beingDeleted(); }
    // Whether a leg of the call is on a phone device of one of these ids.
    bool onPhoneDevices(const QStringList& deviceIds) const;

public Q_SLOTS:
    // ---- Call control
    // An empty id: the leg chosen by channelToAnswer.
    void answer(const QString& channelId = QString());
    // An empty id: every leg of the call.
    void hangup(const QString& channelId = QString());
    void toggleHold();
    void startBlindTransfer(const QString& number);
    void startAttendantTransfer(const QString& number);
    void acceptTransfer();
    void cancelTransfer();
    // userId: the colleague's platform user id.
    void waitOnUser(const QString& userId);
    void startRecording();
    void stopRecording();
    void playDtmf(const QString& key);
    void joinWithSelectedCall();
    void mergeWithSelectedCall();
    // deviceId: the target phone device's id.
    void moveToDevice(const QString& deviceId);
    // deviceId: a softphone audio device index as text.
    void setMicrophone(const QString& deviceId);
    void setSpeakers(const QString& deviceId);

    // ---- Behaviour
    // Runs the user's automations whose trigger the call now meets, each
    // at most once per call.
    void triggerAutomations();
    // Runs one automation by hand, again if it ran already.
    void triggerAutomation(const QString& automationId);
    // Rings (or plays the waiting tone) while the call has a leg to
    // answer; stops otherwise.
    void handleTones();

    // ---- Lists fetched from the platform
    // Earlier calls with the first remote number; once per adopted call.
    void requestHistory();
    // The route so far, while the call rings for this user (or in full-screen mode).
    void requestCallTravel();
    // The stored segments of the transcript, replacing the list.
    void requestTranscription();

Q_SIGNALS:
    void holdBlockedChanged();
    void unholdBlockedChanged();
    // Raised by the views to open the colleague's details.
    void qmlRequestShowUserDetails();
    // The active channel changed, or the call got its first one.
    void answered(const QString& direction);

    // ---- Call control
    // A request of a call-control operation was refused or failed; the
    // call shows what it showed before. operation: "answer", "hold", ...
    void controlFailed(const QString& operation, int httpStatus);

    // ---- Behaviour
    // The call was adopted: the CRM connectors connect dataChanged and
    // aboutToDelete (direct) here.
    void adopted();
    // The adopted call is about to go; it is still whole.
    void aboutToDelete();
    // The adopted call went, after its hang-up automations; every
    // automation that ran for it.
    void ended(const QString& guid, const QSet<QString>& ranAutomations);
    // The ringing call was announced (also when notifications are off).
    void incomingAnnounced();

private Q_SLOTS:
    // At each shared second: talk time while in conversation, duration,
    // recording time.
    void updateTimes();

private:
    // The helpers change what the call shows once an operation was accepted
    // or an event came.
    friend class callControl;
    friend class callBehaviours;

    void mergeChannels(const call& other);
    // The record's legs merged into the kept ones; true when any changed.
    bool takeLegs(const QList<zuv::channel::record>& legs);
    // The record's parties in place of the kept ones, row by row; true when
    // any changed.
    bool takeParties(const QList<zuv::callContact::record>& parties);
    // Stores the id; an adopted call fetches the transcript of a new id.
    // True when the id changed.
    bool takeTranscriptionId(const QString& value);
    bool acceptsRingChannel(int row) const;
    // After a record was read or merged: counters run, the tone rule.
    void recordApplied();
    // The counters of an adopted call whose counting began.
    void startTicking();
    bool isInbound() const;
    bool isOutbound() const;
    channelPointer channelById(const QString& channelId) const;
    QString activeChannelId() const;
    void showHold(bool value);
    void setMovedToDevice(bool value);
    void showUserDetailsOf(const QSharedPointer<zuv::directoryEntry>& entry);

    const zuv::callsContext* m_context;

    QString m_callGuid;
    ContactStatus::Enum m_status = ContactStatus::Idle;
    QDateTime m_added;
    QString m_userId;
    QString m_did;
    QString m_direction;
    QString m_diversion;
    QString m_atxferId;
    int m_duration = 0;
    int m_talktime = 0;
    bool m_hold = false;
    bool m_microphoneMuted = false;
    bool m_speakersMuted = false;
    int m_holdDuration = 0;
    QString m_recordingId;
    int m_recordingDuration = 0;
    bool m_showUserDetails = false;
    QSharedPointer<zuv::directoryEntry> m_userToShow;
    channelPointer m_activeChannel;
    // Plain rows until a view asks for their model.
    zuv::listRows m_channels;
    // Made when first used, as children of the call.
    std::unique_ptr<zuv::listProxy> m_ringChannels;
    zuv::listRows m_callContacts;
    std::unique_ptr<zuv::list> m_history;
    std::unique_ptr<zuv::list> m_callTravel;
    std::unique_ptr<zuv::list> m_transcriptionMessages;
    QString m_transcriptionId;
    callContactPointer m_firstCallContact;
    bool m_archived = false;
    bool m_isAncestor = false;
    // Set when the call was moved to another of the user's devices: its
    // ringing leg there may be answered although the call is outgoing.
    bool m_movedToDevice = false;
    // A record was read or merged: the counters run once the call is adopted.
    bool m_counting = false;
    // The moment up to which the counters counted.
    QDateTime m_countedTo;

    zuv::callControl m_control;
    zuv::callBehaviours m_behaviours;
    zuv::callFetcher m_fetcher;
};

} // namespace zuv
