/*
 * Gives the calls layer its view of the program by forwarding its questions to the calls feature,
 * the directory, the hub or the audio preferences when they are asked, so selections and lists are
 * not copied here. Contact and queue lookups pass through typed, which turns an item of an
 * unexpected class into null. The main window and the queues arrive through setters after
 * construction, and the methods that use them allow for their absence.
 */
#include "app/appcallscontext.h"

#include "app/application.h"
#include "app/models.h"
#include "base/logger.h"
#include "backend/services.h"
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"
#include "contacts/directoryfeature.h"
#include "settings/settings.h"
#include "sip/audiopreferences.h"

namespace zuv {

namespace {

QString contextModule()
{
    return QStringLiteral("appCallsContext");
}

// The item as class T; null, with a warning, for an item of another class,
// which would otherwise read as an entry without name or numbers.
template <typename T>
QSharedPointer<T> typed(const QSharedPointer<listItem>& item, const char* what)
{
    // The cast pointer shares its reference count with item, so the result keeps the object alive
    // on its own.
    const QSharedPointer<T> found = item.objectCast<T>();
    // A null item is an ordinary miss and passes silently; the warning is kept for an item that
    // exists but has the wrong class.
    if (item && !found)
        logger::instance()->warning(contextModule(), QStringLiteral("not a %1").arg(QLatin1String(what)),
                                    item->id());
    return found;
}

// The same check for a raw pointer: no reference is taken, so the result is valid only as long as
// the item itself.
template <typename T>
T* typed(listItem* item, const char* what)
{
    T* found = qobject_cast<T*>(item);
    if (item && !found)
        logger::instance()->warning(contextModule(), QStringLiteral("not a %1").arg(QLatin1String(what)),
                                    item->id());
    return found;
}

// The program's shared services, with the selected account's machine-bound
// record itself: null while none is selected, never the built-in default.
featureServices servicesOf(services& core, featureShell* window)
{
    featureServices shared = featureServices::of(core, window);
    zuv::settings* store = core.settings();
    // The getter asks the settings each time it is called, so it follows a change of account. It
    // captures the bare pointer, so the settings must outlive every copy of these services.
    shared.localPreferences = [store] { return store->selectedLocalRecord(); };
    return shared;
}

} // namespace

// The base class is built before the members are set, which is why servicesOf is a free function
// that works from its arguments alone. The feature pointer is only stored here, not read.
appCallsContext::appCallsContext(zuv::services& core, models& hub, directoryFeature& directory, sip& facade,
                                 const audioPreferences& audio, callsFeature* feature, featureShell* window)
    : callsContext(servicesOf(core, window))
    , m_hub(hub)
    , m_directory(directory)
    , m_facade(facade)
    , m_audio(audio)
    , m_feature(feature)
{
}

sip* appCallsContext::softphone() const
{
    return &m_facade;
}

QSharedPointer<directoryEntry> appCallsContext::contactById(const QString& listId) const
{
    return typed<directoryEntry>(m_directory.contactsModel()->contactById(listId), "directory entry");
}

QSharedPointer<directoryEntry> appCallsContext::contactByNumber(const QString& number) const
{
    return typed<directoryEntry>(m_directory.contactsModel()->contactByNumber(number), "directory entry");
}

QSharedPointer<queueEntry> appCallsContext::queueById(const QString& id) const
{
    // The queue list is null until setQueues is called, and a lookup before then gives null.
    return m_queues ? typed<queueEntry>(m_queues->getById(id), "queue") : nullptr;
}

directoryEntry* appCallsContext::ownUser() const
{
    return m_directory.ownUser();
}

directoryEntry* appCallsContext::selectedContact() const
{
    return typed<directoryEntry>(m_directory.selectedContact(), "directory entry");
}

list* appCallsContext::phoneDevices() const
{
    return m_feature->phoneDevices();
}

list* appCallsContext::outgoingNumbers() const
{
    return m_feature->outgoingNumbers();
}

const list* appCallsContext::calls() const
{
    return m_feature->calls();
}

list* appCallsContext::pendingActions() const
{
    return m_hub.pendingCmdlActions();
}

void appCallsContext::callTravelChanged() const
{
    m_feature->callsWithCallTravel()->invalidate();
}

call* appCallsContext::selectedCall() const
{
    // This is a plain cast without the warning of typed: a selected item that is not a call simply
    // reads as no selected call.
    return qobject_cast<call*>(m_feature->selectedCall());
}

listItem* appCallsContext::selectedPhoneDevice() const
{
    return m_feature->selectedPhoneDevice();
}

void appCallsContext::setSelectedPhoneDevice(const QSharedPointer<listItem>& value) const
{
    // The setter can be const because the selection is kept in the feature, not in this object.
    m_feature->setSelectedPhoneDevice(value);
}

listItem* appCallsContext::selectedOutgoingNumber() const
{
    return m_feature->selectedOutgoingNumber();
}

void appCallsContext::setSelectedOutgoingNumber(const QSharedPointer<listItem>& value) const
{
    m_feature->setSelectedOutgoingNumber(value);
}

listItem* appCallsContext::previousSelectedOutgoingNumber() const
{
    return m_feature->previousSelectedOutgoingNumber();
}

void appCallsContext::setPreviousSelectedOutgoingNumber(const QSharedPointer<listItem>& value) const
{
    m_feature->setPreviousSelectedOutgoingNumber(value);
}

QString appCallsContext::ringDeviceId() const
{
    return m_audio.selectedQtRingDeviceId();
}

void appCallsContext::raiseWindow() const
{
    // A request to raise the window before setWindow has been called is dropped, not remembered
    // for later.
    if (m_window)
        m_window->raiseAndActivate();
}

// No assistant is built yet to take the key.
void appCallsContext::setUpAssistant(const QString&, const QString&) const {}

} // namespace zuv
