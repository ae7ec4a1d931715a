/*
 * Implements the calls layer's context by forwarding each question to a replaceable part, so a
 * test supplies just what its case needs. The values and functions sit in `set`; the overrides,
 * the directory and the shell read them at the moment of the call. A part can therefore be filled
 * in or swapped after the context has been handed out. invoke() gives unset functions a neutral
 * result, and unset pointers are returned as null or checked before use.
 */
#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "backend/featureshell.h"
#include "calls/callscontext.h"
#include "calls/callsdirectory.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

// The calls layer's context as a test hands it in: the shared services the
// test sets in `shared` (its shell shows what `set` says) and each part that
// the test sets in `set` (an empty function or a null pointer reads as none).
class callsContextDouble : public zuv::callsContext
{
public:
    // The base class gets the address of a member, so the shell lives exactly as long as this
    // object. Code under test that keeps the context or its shell must be gone before it.
    callsContextDouble() { services().shell = &m_shell; }
    // A copy's directory and shell would still refer to the `set` of the object they were copied
    // from, hence no copying.
    callsContextDouble(const callsContextDouble&) = delete;
    callsContextDouble& operator=(const callsContextDouble&) = delete;

    using entryLookup = std::function<QSharedPointer<zuv::directoryEntry>(const QString&)>;
    using entrySource = std::function<zuv::directoryEntry*()>;
    // A selection of the hub: the item (null when none) and its setter.
    struct selection
    {
        // Gives a plain pointer while the setter takes a shared one: a test that stores what it
        // was given must keep the shared pointer, so that the item outlives the pointer handed out
        // here.
        std::function<zuv::listItem*()> get;
        std::function<void(const QSharedPointer<zuv::listItem>&)> set;
    };

    struct parts
    {
        // Plain pointers in this struct are not owned: the test keeps the objects alive for as
        // long as the context may hand them out.
        zuv::sip* sip = nullptr;
        entryLookup contactById;
        entryLookup contactByNumber;
        // Its items must be queues.
        const zuv::list* queues = nullptr;
        entrySource ownUser;
        entrySource selectedContact;
        zuv::list* phoneDevices = nullptr;
        zuv::list* outgoingNumbers = nullptr;
        const zuv::list* calls = nullptr;
        zuv::list* pendingActions = nullptr;
        // Refiltered when a call's call travel arrives.
        zuv::listProxy* callsWithCallTravel = nullptr;
        // A function rather than a pointer, so the selection can change during a test without
        // `set` being touched.
        std::function<zuv::call*()> selectedCall;
        selection phoneDevice;
        selection outgoingNumber;
        selection previousOutgoingNumber;
        // Left unset, this reads as an empty id, and the window below as not active.
        std::function<QString()> ringDeviceId;
        std::function<bool()> isWindowActive;
        std::function<void(const QString& id, const QString& type, int timeout, const QJsonObject& data)>
            showNotification;
        std::function<void(const QString& id)> removeNotification;
        std::function<void()> raiseWindow;
        std::function<void(const QString& key, const QString& model)> setUpAssistant;
    };
    // Filled in by the test after construction. m_directory and m_shell hold references to it, so
    // a new assignment to one of its fields is seen on their next call.
    parts set;
    // A reference and not a copy: what the test assigns here goes straight into the base class's
    // services. Replacing the shell there would cut off the notification and window functions in
    // `set`.
    zuv::featureServices& shared = services();

    zuv::sip* softphone() const override { return set.sip; }
    const zuv::callsDirectory& directory() const override { return m_directory; }
    zuv::list* phoneDevices() const override { return set.phoneDevices; }
    zuv::list* outgoingNumbers() const override { return set.outgoingNumbers; }
    const zuv::list* calls() const override { return set.calls; }
    zuv::list* pendingActions() const override { return set.pendingActions; }
    void callTravelChanged() const override
    {
        // Stands in for the hub's refiltering; a test that does not look at the filtered list
        // leaves the pointer null and nothing happens.
        if (set.callsWithCallTravel)
            set.callsWithCallTravel->invalidate();
    }
    zuv::call* selectedCall() const override { return invoke(set.selectedCall); }
    zuv::listItem* selectedPhoneDevice() const override { return invoke(set.phoneDevice.get); }
    void setSelectedPhoneDevice(const QSharedPointer<zuv::listItem>& value) const override
    {
        // The override is const because the change happens inside the test's function, not in this
        // object. Without a setter the value is dropped, and the getter goes on returning what it
        // did before.
        invoke(set.phoneDevice.set, value);
    }
    zuv::listItem* selectedOutgoingNumber() const override { return invoke(set.outgoingNumber.get); }
    void setSelectedOutgoingNumber(const QSharedPointer<zuv::listItem>& value) const override
    {
        invoke(set.outgoingNumber.set, value);
    }
    zuv::listItem* previousSelectedOutgoingNumber() const override { return invoke(set.previousOutgoingNumber.get); }
    void setPreviousSelectedOutgoingNumber(const QSharedPointer<zuv::listItem>& value) const override
    {
        invoke(set.previousOutgoingNumber.set, value);
    }
    QString ringDeviceId() const override { return set.ringDeviceId ? set.ringDeviceId() : QString(); }
    void raiseWindow() const override { invoke(set.raiseWindow); }
    void setUpAssistant(const QString& key, const QString& model) const override
    {
        invoke(set.setUpAssistant, key, model);
    }

private:
    // The directory and the queues as set.
    class directoryPart final : public zuv::callsDirectory
    {
    public:
        // Keeps a reference to the outer object's parts, which works because both are members of
        // the same object and end together.
        explicit directoryPart(const parts& source)
            : m_set(source)
        {
        }
        QSharedPointer<zuv::directoryEntry> contactById(const QString& listId) const override
        {
            // An unset lookup answers like one that found nobody: with an empty shared pointer.
            return m_set.contactById ? m_set.contactById(listId) : nullptr;
        }
        QSharedPointer<zuv::directoryEntry> contactByNumber(const QString& number) const override
        {
            return m_set.contactByNumber ? m_set.contactByNumber(number) : nullptr;
        }
        QSharedPointer<zuv::queueEntry> queueById(const QString& id) const override
        {
            // The cast checks the item's type at run time: an item that is not a queueEntry comes
            // back as null, just as if it were not in the list. That is why a list of other items
            // would look empty here.
            return m_set.queues ? m_set.queues->getById(id).objectCast<zuv::queueEntry>() : nullptr;
        }
        zuv::directoryEntry* ownUser() const override { return invoke(m_set.ownUser); }
        zuv::directoryEntry* selectedContact() const override { return invoke(m_set.selectedContact); }

    private:
        const parts& m_set;
    };

    // The window's notices and focus as set; it is never navigated.
    class shellPart final : public zuv::featureShell
    {
    public:
        explicit shellPart(const parts& source)
            : m_set(source)
        {
        }
        void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) override
        {
            invoke(m_set.showNotification, id, type, timeout, data);
        }
        void removeNotification(const QString& id) override { invoke(m_set.removeNotification, id); }
        // Ignored, so a test cannot observe navigation through this double; the two module names
        // below are empty for the same reason.
        void navigateTo(const QString&, const QJsonObject&) override {}
        // Both must hold: a function is set and it returns true. Code that behaves differently in
        // an inactive window takes that branch by default.
        bool isWindowActive() const override { return m_set.isWindowActive && m_set.isWindowActive(); }
        QString currentModuleObjectName() const override { return {}; }
        QString currentSubmoduleObjectName() const override { return {}; }

    private:
        const parts& m_set;
    };

    directoryPart m_directory{set};
    mutable shellPart m_shell{set};

    // The function's result, or a default value when it is not set.
    template <typename R, typename... A, typename... V>
    static R invoke(const std::function<R(A...)>& function, V&&... values)
    {
        // R comes from the function's own type and V from the arguments passed, so a call may pass
        // anything that converts to the parameters A.
        if (function)
            return function(std::forward<V>(values)...);
        // For a pointer this is null, so an unset selectedCall reads as no selected call. For void
        // it is a valid empty return, which lets the same template serve raiseWindow and the
        // setters.
        return R();
    }
};
