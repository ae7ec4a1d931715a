#pragma once

#include <functional>
#include <memory>

namespace zuv {

class callsFeature;
class contactCentreFeature;
class directoryFeature;
class featureShell;
class messagingContext;
class queueTranscripts;
class restAPIManager;
class sms;

// What the assistant's tools read and act through: the owning features'
// lists and managers, and the window above them. Any may be null, which
// reads as "not available": the tool that needs it fails and says so.
// What the pointers name must outlive the tools.
struct assistantToolContext
{
    // The platform's REST API, for the tools that ask it themselves.
    zuv::restAPIManager* rest = nullptr;
    // Navigation to a module.
    zuv::featureShell* shell = nullptr;
    // The call list with its selection, the phone devices, the caller-ID
    // numbers and the calls manager.
    zuv::callsFeature* calls = nullptr;
    // The SMS manager.
    zuv::sms* sms = nullptr;
    // The call queues with their agents, and the queues manager.
    zuv::contactCentreFeature* contactCentre = nullptr;
    // The loaded voicemails, the opened transcripts and what history rows
    // are built with.
    zuv::messagingContext* messaging = nullptr;
    // The directory: its entries, the own user with the profile in effect,
    // the presence profiles, the calendar.
    zuv::directoryFeature* directory = nullptr;
    // The queue calls' transcript ids queues_history handed out, which
    // transcription_get accepts; assistantTools::make supplies one when null.
    std::shared_ptr<zuv::queueTranscripts> queueTranscripts = nullptr;
    // Asks the assistant's panel to close, so that the user sees what a
    // tool opened or placed.
    std::function<void()> closePanel;

    void closeAssistant() const
    {
        if (closePanel)
            closePanel();
    }
};

} // namespace zuv
