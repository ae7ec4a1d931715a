<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE" sourcelanguage="en_US">
<context>
    <name>ActiveEvent</name>
    <message>
        <source>ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current profile: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AgentDelegate</name>
    <message>
        <source>Ringing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handled chats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time in call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time since last call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause / Activate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing access</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AllCallers</name>
    <message>
        <source>All queues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All incoming calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only queues you are a member of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CALLERS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HISTORY</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Audio</name>
    <message>
        <source>Auto Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jabra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yealink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Epos/Sennheiser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INPUT DEVICE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUTPUT DEVICE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RING DEVICE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TONES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play ring tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play disconnect tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play waiting tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HEADSET INTEGRATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished">Ansluten</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built-in ring tone on Jabra devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BUSY LIGHTS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Embrava</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Auth</name>
    <message>
        <source>Remove settings</source>
        <translation>Ta bort inställningar</translation>
    </message>
    <message>
        <source>Are you sure you want to remove your settings?</source>
        <translation>Är du säker på att du vill ta bort dina inställningar?</translation>
    </message>
    <message>
        <source>Logs reader</source>
        <translation>Loggläsare</translation>
    </message>
</context>
<context>
    <name>AuthMessage</name>
    <message>
        <source>The server cannot be reached. Please check your connection and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sign-in failed. Please try again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoLoginSwitch</name>
    <message>
        <source>Auto login</source>
        <translation>Automatisk inloggning</translation>
    </message>
</context>
<context>
    <name>AutomationDelegate</name>
    <message>
        <source>Open Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutomationDetails</name>
    <message>
        <source>Open Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Web page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this automation?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automation editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automation details</source>
        <translation type="unfinished">Automatiseringsdetaljer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipboard content template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation type="unfinished">Inkommande samtal</translation>
    </message>
    <message>
        <source>Outgoing call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outgoing call answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call hangup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutomationsAndIntegrations</name>
    <message>
        <source>Integrations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automations and integrations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INTEGRATIONS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AUTOMATIONS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutomationsList</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this entry?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new automation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AvatarsSelector</name>
    <message>
        <source>Remove avatar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload avatar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image files (*.jpg *.png *.gif)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AvatarsSelectorCell</name>
    <message>
        <source>Remove avatar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attended transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retake</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallDelegate</name>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calling</source>
        <translation type="unfinished">Samtal</translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallDetails</name>
    <message>
        <source>Call details</source>
        <translation type="unfinished">Samtalsdetaljer</translation>
    </message>
    <message>
        <source>AI TRANSCRIPTION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INTERACTIONS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallFlowControl</name>
    <message>
        <source>Call flow control</source>
        <translation type="unfinished">Samtalsflöde</translation>
    </message>
    <message>
        <source>Keep in mind that using desktop client you can only set sound files as destinations. If you wish to change destination to something else, please visit web portal.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallFlowControlDetails</name>
    <message>
        <source>CFC details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound could not be played: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording was not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New recording</source>
        <translation type="unfinished">Ny inspelning</translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>DESTINATION WHEN ACTIVE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DESTINATION WHEN INACTIVE</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove all entries?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUTGOING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INCOMING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISSED</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallTravelSegment</name>
    <message>
        <source>Ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallerMultilineDelegate</name>
    <message>
        <source>Answer call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallersAndHistory</name>
    <message>
        <source>Queues you are a member of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Queues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callers (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History (All Queues)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Calls</name>
    <message>
        <source>Most recent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallsConference</name>
    <message>
        <source>Conference call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select which call you would like to add to the conference</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CallsMerge</name>
    <message>
        <source>Please select merge destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CardMenu</name>
    <message>
        <source>Missing access</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CfcDelegate</name>
    <message>
        <source>Not a sound file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatDetails</name>
    <message>
        <source>Loading...</source>
        <translation type="unfinished">Laddar...</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat</source>
        <translation type="unfinished">Chatt</translation>
    </message>
    <message>
        <source>%1 is typing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Chats</name>
    <message>
        <source>All caught up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No waiting live chats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inbox is clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready when needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chats</source>
        <translation type="unfinished">Chattar</translation>
    </message>
    <message>
        <source>Members unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompactButtonsBar</name>
    <message>
        <source>Not available until the platform lists this call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge / Conference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dial pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Company</name>
    <message>
        <source>Call flow control</source>
        <translation type="unfinished">Samtalsflöde</translation>
    </message>
    <message>
        <source>Change call flow in the PBX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound files</source>
        <translation type="unfinished">Ljudfiler</translation>
    </message>
    <message>
        <source>Play soundfiles or create new ones using recording or text to speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening hours</source>
        <translation type="unfinished">Öppettider</translation>
    </message>
    <message>
        <source>View and administrate the company&apos;s opening hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company</source>
        <translation type="unfinished">Företag</translation>
    </message>
</context>
<context>
    <name>ConnectingIndicator</name>
    <message>
        <source>Connecting…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionLostIndicator</name>
    <message>
        <source>There seems to be a problem with the connection - Reconnecting</source>
        <translation>Det verkar vara problem med anslutningen – återansluter</translation>
    </message>
</context>
<context>
    <name>ContactCallButtons</name>
    <message>
        <source>Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactCellDelegate</name>
    <message>
        <source>Notify when idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Override</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactCreator</name>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Department</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact creator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Avbryt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Custom Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New tag</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactFieldsCard</name>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactsHeaderRow</name>
    <message>
        <source>Filter departments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateChatButton</name>
    <message>
        <source>Create new chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dashboard</name>
    <message>
        <source>No module selected</source>
        <translation>Ingen modul vald</translation>
    </message>
</context>
<context>
    <name>DataLoaderScreen</name>
    <message>
        <source>Loading your workspace..</source>
        <translation>Laddar din arbetsyta..</translation>
    </message>
    <message>
        <source>Fetching contacts..</source>
        <translation>Hämtar kontakter..</translation>
    </message>
    <message>
        <source>Setting things up..</source>
        <translation>Förbereder..</translation>
    </message>
    <message>
        <source>Almost ready..</source>
        <translation>Nästan klart..</translation>
    </message>
</context>
<context>
    <name>DialPad</name>
    <message>
        <source>Dial pad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisplayTimeSelector</name>
    <message>
        <source>Select display time</source>
        <translation>Välj visningstid</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>Alltid</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Nästa samtal</translation>
    </message>
    <message>
        <source>The display number is active for the next call or 30 seconds
then reverts to the previously selected number.</source>
        <translation>Visningsnumret gäller för nästa samtal eller i 30 sekunder
och återgår sedan till det tidigare valda numret.</translation>
    </message>
</context>
<context>
    <name>EditMessage</name>
    <message>
        <source>Close..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmojiButton</name>
    <message>
        <source>Emoji</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EndTimeChooser</name>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExceptionDetails</name>
    <message>
        <source>Create exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this exception?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>It is not allowed to change standard schedules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or record a new one and select it later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or create a new temporary destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing Access</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExceptionOrSoundFilesPicker</name>
    <message>
        <source>Select soundfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select destination</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExitConfirmationWindow</name>
    <message>
        <source>Close this app?</source>
        <translation>Stänga appen?</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Är du säker på att du vill avsluta?</translation>
    </message>
    <message>
        <source>Exit application</source>
        <translation>Avsluta programmet</translation>
    </message>
</context>
<context>
    <name>ExtContactDelegate</name>
    <message>
        <source>Ringing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExtMovableCallDelegate</name>
    <message>
        <source>Interactions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExtQueueDelegate</name>
    <message>
        <source>Waiting chats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting callers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available agents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service level</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>General</name>
    <message>
        <source>STARTUP &amp; WINDOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execute on system startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize on Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize to system tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raise on incoming call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raise on outgoing call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize on call end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISPLAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable animations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compact contacts list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show call travel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show user info on answering missed/forwarded call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show departments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple User list (Operator mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternative contact search result sorting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide profiles when user is in a call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming / Outgoing call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming / Outgoing answered call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outgoing call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outgoing answered call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation type="unfinished">Inkommande samtal</translation>
    </message>
    <message>
        <source>Incoming answered call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APPEARANCE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing language will take affect after application restart. Would you like to restart app now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing draw mode will take affect after application restart. Would you like to restart app now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show interactions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Guides</name>
    <message>
        <source>Welcome</source>
        <translation>Välkommen</translation>
    </message>
    <message>
        <source>Welcome!! This quick guide will take you through the basic features of the application.</source>
        <translation>Välkommen! Den här snabbguiden visar dig programmets grundläggande funktioner.</translation>
    </message>
    <message>
        <source>Search Bar</source>
        <translation>Sökfält</translation>
    </message>
    <message>
        <source>Use this field to filter contacts or queue lists. You can also type a number and hit Enter to make a call.</source>
        <translation>Använd fältet för att filtrera kontakter eller kölistor. Du kan också skriva ett nummer och trycka på Enter för att ringa.</translation>
    </message>
    <message>
        <source>Active Call Features</source>
        <translation>Funktioner under samtal</translation>
    </message>
    <message>
        <source>On an active call you can use the call tab to jump to a more advanced view. Features such as dialpad, call recording and number history can be found here.</source>
        <translation>Under ett pågående samtal kan du använda samtalsfliken för att gå till en mer avancerad vy. Där finns bland annat knappsats, samtalsinspelning och nummerhistorik.</translation>
    </message>
    <message>
        <source>Transfer by Button</source>
        <translation>Koppla med knapp</translation>
    </message>
    <message>
        <source>Press the transfer button placed next to each user or Queue. Then choose whether the call is transferred directly or attended.</source>
        <translation>Tryck på kopplingsknappen bredvid varje användare eller kö. Välj sedan om samtalet ska kopplas direkt eller med förfrågan.</translation>
    </message>
    <message>
        <source>Contacts List</source>
        <translation>Kontaktlista</translation>
    </message>
    <message>
        <source>In the Contacts list, press on a user to show more options. Functions include start chat, add to favourites, show contact information and more.</source>
        <translation>Tryck på en användare i kontaktlistan för att visa fler alternativ, till exempel starta chatt, lägga till som favorit och visa kontaktinformation.</translation>
    </message>
    <message>
        <source>User Settings</source>
        <translation>Användarinställningar</translation>
    </message>
    <message>
        <source>Your avatar and current profile is located in the top left corner. Click it to access your settings and preferences.</source>
        <translation>Din avatar och din aktuella profil finns i det övre vänstra hörnet. Klicka på den för att nå dina inställningar.</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profiler</translation>
    </message>
    <message>
        <source>Edit user info or set a different profile. Select the profile of your choice and for how long the setting applies. To reset a profile, hover over it and click the X.</source>
        <translation>Redigera användaruppgifter eller välj en annan profil. Välj profil och hur länge inställningen ska gälla. Återställ en profil genom att hålla muspekaren över den och klicka på X.</translation>
    </message>
    <message>
        <source>STEP %1 of %2</source>
        <translation>STEG %1 av %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tillbaka</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nästa</translation>
    </message>
</context>
<context>
    <name>HandleVoicemailPopup</name>
    <message>
        <source>Handle Voicemail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>Not assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unassign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign to me</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to return this chat back to the queue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to resolve and end the chat?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return chat to queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve and end chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to leave this chat?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>powered by OpenAI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add member</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>CALLS</source>
        <translation type="unfinished">SAMTAL</translation>
    </message>
    <message>
        <source>LIVECHAT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed Handled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed Unhandled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished">Laddar...</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished">Historik</translation>
    </message>
</context>
<context>
    <name>HistoryDelegate</name>
    <message>
        <source>Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringback chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left with key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed Handled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed call</source>
        <translation type="unfinished">Missat samtal</translation>
    </message>
    <message>
        <source>(Unhandled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Handled by %1 %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Inprogress by %1 %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handle Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this call?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call travel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InformationPopup</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Input</name>
    <message>
        <source>Type your message here</source>
        <translation type="unfinished">Skriv ditt meddelande här</translation>
    </message>
    <message>
        <source>Send message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear &amp; start new Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max responses used. Please create a new topic.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Keyboard</name>
    <message>
        <source>Keyboard Shortcut (%1) is already in use. Please select another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select keyboard shortcut. The current one is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Keyboard Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All keyboard shortcuts go back to their defaults. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LeaveConfirmation</name>
    <message>
        <source>Forget my account</source>
        <translation>Glöm mitt konto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>ListSwitcher</name>
    <message>
        <source>Add New Contact</source>
        <translation>Lägg till ny kontakt</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
</context>
<context>
    <name>LoginPassAuth</name>
    <message>
        <source>Invalid username or password. Please try again</source>
        <translation>Fel användarnamn eller lösenord. Försök igen</translation>
    </message>
    <message>
        <source>Token expired. Please re-enter password</source>
        <translation>Sessionen har gått ut. Ange lösenordet igen</translation>
    </message>
    <message>
        <source>This email is not associated with any SSO account</source>
        <translation>E-postadressen hör inte till något SSO-konto</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Logga in</translation>
    </message>
    <message>
        <source>Login with different user</source>
        <translation>Logga in som annan användare</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Glömt lösenordet?</translation>
    </message>
</context>
<context>
    <name>LogoutConfirmationWindow</name>
    <message>
        <source>Log out</source>
        <translation>Logga ut</translation>
    </message>
    <message>
        <source>You will be returned to login screen</source>
        <translation>Du kommer tillbaka till inloggningsskärmen</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logga ut</translation>
    </message>
</context>
<context>
    <name>LogsReader</name>
    <message>
        <source>Logs reader</source>
        <translation>Loggläsare</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Välj fil</translation>
    </message>
    <message>
        <source>Log file (*.log)</source>
        <translation>Loggfil (*.log)</translation>
    </message>
    <message>
        <source>Copy logs to clipboard</source>
        <translation>Kopiera loggar till urklipp</translation>
    </message>
    <message>
        <source>Open logs location folder</source>
        <translation>Öppna loggmappen</translation>
    </message>
    <message>
        <source>Load log from file</source>
        <translation>Läs in logg från fil</translation>
    </message>
    <message>
        <source>Clean logs</source>
        <translation>Rensa loggar</translation>
    </message>
    <message>
        <source>Jump to beginning</source>
        <translation>Gå till början</translation>
    </message>
    <message>
        <source>Jump to end</source>
        <translation>Gå till slutet</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Felsökning</translation>
    </message>
    <message>
        <source>Calls websocket events</source>
        <translation>Websocket-händelser för samtal</translation>
    </message>
    <message>
        <source>Queues websocket events</source>
        <translation>Websocket-händelser för köer</translation>
    </message>
    <message>
        <source>Integration events</source>
        <translation>Integrationshändelser</translation>
    </message>
    <message>
        <source>Get back to active app logging</source>
        <translation>Tillbaka till appens aktuella loggning</translation>
    </message>
</context>
<context>
    <name>MediaRow</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>User settings</source>
        <translation>Användarinställningar</translation>
    </message>
    <message>
        <source>Call waiting</source>
        <translation>Samtal väntar</translation>
    </message>
    <message>
        <source>Hide number</source>
        <translation>Dölj nummer</translation>
    </message>
    <message>
        <source>Display Number</source>
        <translation>Visningsnummer</translation>
    </message>
    <message>
        <source>As profile</source>
        <translation>Enligt profil</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändra</translation>
    </message>
    <message>
        <source>Call Device</source>
        <translation>Samtalsenhet</translation>
    </message>
    <message>
        <source>Phone Service</source>
        <translation>Telefontjänst</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Ansluten</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Inte ansluten</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MessageDelegate</name>
    <message>
        <source>%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This message has been deleted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageDelegateBase</name>
    <message>
        <source>More options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageTemplateDelegate</name>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageTemplatesPopup</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this template?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Avbryt</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
</context>
<context>
    <name>MicrophoneProblem</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There seems to be a problem accessing your Microphone. Please check that it&apos;s connected properly and that it is allowed to be used in Microphone Privacy Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModuleHeaderBar</name>
    <message>
        <source>Back</source>
        <translation>Tillbaka</translation>
    </message>
</context>
<context>
    <name>ModuleTable</name>
    <message>
        <source>Queue details</source>
        <translation>Ködetaljer</translation>
    </message>
    <message>
        <source>Call details</source>
        <translation>Samtalsdetaljer</translation>
    </message>
    <message>
        <source>Voicemails and Recordings</source>
        <translation>Röstmeddelanden och inspelningar</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historik</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chatt</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Schemaläggare</translation>
    </message>
    <message>
        <source>Integrations / Automations</source>
        <translation>Integrationer / Automatiseringar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>Schedule details</source>
        <translation>Schemadetaljer</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Automation details</source>
        <translation>Automatiseringsdetaljer</translation>
    </message>
    <message>
        <source>User details</source>
        <translation>Användardetaljer</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Företag</translation>
    </message>
    <message>
        <source>Call flow control details</source>
        <translation>Detaljer för samtalsflöde</translation>
    </message>
    <message>
        <source>New contact</source>
        <translation>Ny kontakt</translation>
    </message>
    <message>
        <source>Integration details</source>
        <translation>Integrationsdetaljer</translation>
    </message>
    <message>
        <source>All callers</source>
        <translation>Alla uppringare</translation>
    </message>
    <message>
        <source>Web chat details</source>
        <translation>Webbchattdetaljer</translation>
    </message>
    <message>
        <source>Sound files</source>
        <translation>Ljudfiler</translation>
    </message>
    <message>
        <source>Call flow control</source>
        <translation>Samtalsflöde</translation>
    </message>
    <message>
        <source>Opening hours</source>
        <translation>Öppettider</translation>
    </message>
    <message>
        <source>New sound file</source>
        <translation>Ny ljudfil</translation>
    </message>
    <message>
        <source>Transcription summary</source>
        <translation>Sammanfattning av transkription</translation>
    </message>
    <message>
        <source>Exception details</source>
        <translation>Undantagsdetaljer</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chattar</translation>
    </message>
</context>
<context>
    <name>ModulesList</name>
    <message>
        <source>Filter Module</source>
        <translation>Filtrera moduler</translation>
    </message>
    <message>
        <source>show all</source>
        <translation>visa alla</translation>
    </message>
    <message>
        <source>hide all</source>
        <translation>dölj alla</translation>
    </message>
</context>
<context>
    <name>NewUpdateWindow</name>
    <message>
        <source>New Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating. It will only take a moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer has been opened. Follow its steps to finish the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update has been downloaded and verified. Open the installer now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update could not be downloaded. Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version %1 is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the installer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Stäng</translation>
    </message>
</context>
<context>
    <name>NewUserAuth</name>
    <message>
        <source>Email</source>
        <translation>E-post</translation>
    </message>
    <message>
        <source>Invalid username or password. Please try again</source>
        <translation>Fel användarnamn eller lösenord. Försök igen</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Logga in</translation>
    </message>
    <message>
        <source>Login with Microsoft</source>
        <translation>Logga in med Microsoft</translation>
    </message>
    <message>
        <source>New user/Forgot password?</source>
        <translation>Ny användare/Glömt lösenordet?</translation>
    </message>
</context>
<context>
    <name>NextEvent</name>
    <message>
        <source>Next profile: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>CALLS</source>
        <translation>SAMTAL</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Inkommande samtal</translation>
    </message>
    <message>
        <source>Missed call</source>
        <translation>Missat samtal</translation>
    </message>
    <message>
        <source>MESSAGES</source>
        <translation>MEDDELANDEN</translation>
    </message>
    <message>
        <source>Chat message received</source>
        <translation>Chattmeddelande mottaget</translation>
    </message>
    <message>
        <source>Livechat message received</source>
        <translation>Livechattmeddelande mottaget</translation>
    </message>
    <message>
        <source>Play sound on chat message received</source>
        <translation>Spela ljud när ett chattmeddelande tas emot</translation>
    </message>
    <message>
        <source>VOICEMAILS &amp; RECORDINGS</source>
        <translation>RÖSTMEDDELANDEN OCH INSPELNINGAR</translation>
    </message>
    <message>
        <source>New voicemail</source>
        <translation>Nytt röstmeddelande</translation>
    </message>
    <message>
        <source>New shared voicemail</source>
        <translation>Nytt delat röstmeddelande</translation>
    </message>
    <message>
        <source>New recording</source>
        <translation>Ny inspelning</translation>
    </message>
    <message>
        <source>QUEUES</source>
        <translation>KÖER</translation>
    </message>
    <message>
        <source>New call in queue(s) you are a member of</source>
        <translation>Nytt samtal i kö där du är medlem</translation>
    </message>
    <message>
        <source>Warn on callers exceeding SLA time in queue(s) you are a member of</source>
        <translation>Varna när uppringare överskrider SLA-tiden i köer där du är medlem</translation>
    </message>
    <message>
        <source>New Livechat in queue</source>
        <translation>Ny livechatt i kö</translation>
    </message>
    <message>
        <source>OTHER</source>
        <translation>ÖVRIGT</translation>
    </message>
    <message>
        <source>Audio devices changes</source>
        <translation>Ändringar av ljudenheter</translation>
    </message>
</context>
<context>
    <name>NumberStep</name>
    <message>
        <source>Transfer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpeningHours</name>
    <message>
        <source>Opening Hours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsBar</name>
    <message>
        <source>Notify status comes to Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsStep</name>
    <message>
        <source>Choose if you want to transfer the call to your colleague, or rejoin the call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rejoin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutgoingNumbersSelector</name>
    <message>
        <source>Select number</source>
        <translation>Välj nummer</translation>
    </message>
    <message>
        <source>As profile</source>
        <translation>Enligt profil</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>Screenshot placeholder</source>
        <translation>Platshållare för skärmbild</translation>
    </message>
</context>
<context>
    <name>PagingFooter</name>
    <message>
        <source>Loading...</source>
        <translation type="unfinished">Laddar...</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordField</name>
    <message>
        <source>Password</source>
        <translation>Lösenord</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Dölj lösenord</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Visa lösenord</translation>
    </message>
</context>
<context>
    <name>PauseSwitch</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished">Varning</translation>
    </message>
    <message>
        <source>There will be no available agents in the queue if you proceed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PeriodFields</name>
    <message>
        <source>Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minute</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhoneDevicesSelector</name>
    <message>
        <source>Select device</source>
        <translation>Välj enhet</translation>
    </message>
</context>
<context>
    <name>PlaceholderModule</name>
    <message>
        <source>%1 is not available yet.</source>
        <translation>%1 är inte tillgängligt ännu.</translation>
    </message>
</context>
<context>
    <name>PlayableList</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound file (*.wav)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PopupHeader</name>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished">Inställningar</translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System / Updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PriorityToggle</name>
    <message>
        <source>Remove as Priority Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add as Priority Contact (allows this contact to reach you regardless of profile)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileListRow</name>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Incoming call</source>
        <translation type="unfinished">Inkommande samtal</translation>
    </message>
</context>
<context>
    <name>QueueAutopauseIcon</name>
    <message>
        <source>Autopaused</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueCallButton</name>
    <message>
        <source>Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueCallersModule</name>
    <message>
        <source>CALLERS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No callers waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All quiet for now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready when needed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueChatsModule</name>
    <message>
        <source>LIVECHAT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueDelegate</name>
    <message>
        <source>Waiting callers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available agents</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueDetails</name>
    <message>
        <source>Queue details</source>
        <translation type="unfinished">Ködetaljer</translation>
    </message>
</context>
<context>
    <name>QueueHeader</name>
    <message>
        <source>Open until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed · Opens at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active (active first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (A–Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority (highest first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcription active</source>
        <translation type="unfinished">Transkription aktiv</translation>
    </message>
    <message>
        <source>Show agents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add/Remove Members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Queue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Queues</name>
    <message>
        <source>Hide/Show/Sort Queues</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueuesAndMembers</name>
    <message>
        <source>Active (active first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (A–Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority (highest first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide/Show/Sort Queues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcription active</source>
        <translation type="unfinished">Transkription aktiv</translation>
    </message>
    <message>
        <source>Add/Remove Member</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort members</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueuesPreferences</name>
    <message>
        <source>Back</source>
        <translation type="unfinished">Tillbaka</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All queues</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording was not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingDelegate</name>
    <message>
        <source>Are you sure you want to remove this recording?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Recordings</name>
    <message>
        <source>Are you sure you want to remove all recordings?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordsHeader</name>
    <message>
        <source>time</source>
        <translation>tid</translation>
    </message>
    <message>
        <source>module name</source>
        <translation>modulnamn</translation>
    </message>
    <message>
        <source>description</source>
        <translation>beskrivning</translation>
    </message>
    <message>
        <source>data</source>
        <translation>data</translation>
    </message>
</context>
<context>
    <name>RoomNameEditor</name>
    <message>
        <source>Room name...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SamlAuth</name>
    <message>
        <source>Email</source>
        <translation>E-post</translation>
    </message>
    <message>
        <source>This email is not associated with any SSO account</source>
        <translation>E-postadressen hör inte till något SSO-konto</translation>
    </message>
    <message>
        <source>Login with Microsoft</source>
        <translation>Logga in med Microsoft</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tillbaka</translation>
    </message>
</context>
<context>
    <name>ScheduleDetails</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished">Varning</translation>
    </message>
    <message>
        <source>You can&apos;t edit a schedule that is synced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this schedule?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule details</source>
        <translation type="unfinished">Schemadetaljer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Months</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Till</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description (optional)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Scheduler</name>
    <message>
        <source>Scheduler</source>
        <translation type="unfinished">Schemaläggare</translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WEEK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MONTH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Week %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <source>Search</source>
        <translation>Sök</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Radera alla</translation>
    </message>
    <message>
        <source>Search / Call</source>
        <translation>Sök / Ring</translation>
    </message>
    <message>
        <source>Call Settings</source>
        <translation>Samtalsinställningar</translation>
    </message>
    <message>
        <source>Not available until the platform lists this call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SectionDelegate</name>
    <message>
        <source>Open until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed · Opens at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 until %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectableTextArea</name>
    <message>
        <source>Copy</source>
        <translation>Kopiera</translation>
    </message>
</context>
<context>
    <name>SelectableTextLine</name>
    <message>
        <source>Copy</source>
        <translation>Kopiera</translation>
    </message>
</context>
<context>
    <name>Selector</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a recording using microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text-to-Speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a recording using text to speech</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectorPopup</name>
    <message>
        <source>Add member(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished">Sök</translation>
    </message>
    <message>
        <source>Remove member</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add member</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutRow</name>
    <message>
        <source>Change</source>
        <translation type="unfinished">Ändra</translation>
    </message>
</context>
<context>
    <name>ShortcutSectionHeader</name>
    <message>
        <source>%1 Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Functionality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowAllCallersButton</name>
    <message>
        <source>Show all callers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SideMenu</name>
    <message>
        <source>Voicemails and Recordings</source>
        <translation>Röstmeddelanden och inspelningar</translation>
    </message>
    <message>
        <source>Calls history</source>
        <translation>Samtalshistorik</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Schemaläggare</translation>
    </message>
    <message>
        <source>Integrations / Automations</source>
        <translation>Integrationer / Automatiseringar</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chattar</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Företag</translation>
    </message>
    <message>
        <source>Fullscreen Mode</source>
        <translation>Helskärmsläge</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>Transcription active</source>
        <translation>Transkription aktiv</translation>
    </message>
    <message>
        <source>AI assistant</source>
        <translation>AI-assistent</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Dokumentation</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Introduktion</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Logga ut</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Avsluta</translation>
    </message>
</context>
<context>
    <name>Sms</name>
    <message>
        <source>Sms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished">Laddar...</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New SMS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SmsDelegate</name>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for confirmation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SmsEditor</name>
    <message>
        <source>No valid recipient: the SMS was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SMS could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter numbers separated with semicolon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter message (max characters per sms: 160, max characters total: 1024)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoundFiles</name>
    <message>
        <source>Sound files</source>
        <translation type="unfinished">Ljudfiler</translation>
    </message>
    <message>
        <source>The sound file could not be played: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoundFilesCreator</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text-to-Speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create soundfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Spara</translation>
    </message>
</context>
<context>
    <name>SoundfileDelegate</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>Callers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Agents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service level</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SummaryView</name>
    <message>
        <source>The transcript could not be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, we couldn&apos;t generate a summary for this call.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generating your summary...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing the transcription...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Almost ready with your summary!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyzing the conversation...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Putting the summary together...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>System</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a new version, but it has been marked as skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything is up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Branch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates are handled by your IT Department</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Logs Reader</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFACode</name>
    <message>
        <source>Two-factor authentication</source>
        <translation>Tvåfaktorsautentisering</translation>
    </message>
    <message>
        <source>Enter verification code</source>
        <translation>Ange verifieringskod</translation>
    </message>
    <message>
        <source>Invalid code. Please try again</source>
        <translation>Ogiltig kod. Försök igen</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Verifiera</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tillbaka</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>Edit Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add tag</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Task</name>
    <message>
        <source>Note text (optional), characters limit: %1</source>
        <translation>Anteckning (valfri), högst %1 tecken</translation>
    </message>
    <message>
        <source>Unhandled</source>
        <translation>Ej hanterad</translation>
    </message>
    <message>
        <source>Handled</source>
        <translation>Hanterad</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Spara</translation>
    </message>
</context>
<context>
    <name>TextEditor</name>
    <message>
        <source>Enter note (max characters 255)</source>
        <translation>Skriv en anteckning (högst 255 tecken)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TextToSpeech</name>
    <message>
        <source>The sound was not generated: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound file was not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait %1 seconds before you can create a new one</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TileDoubleStat</name>
    <message>
        <source>Avg</source>
        <translation>Snitt</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
</context>
<context>
    <name>TranscriptActions</name>
    <message>
        <source>Send as email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TranscriptionLoader</name>
    <message>
        <source>AI is thinking</source>
        <translation>AI tänker</translation>
    </message>
    <message>
        <source>Just give it some time</source>
        <translation>Det tar bara en liten stund</translation>
    </message>
    <message>
        <source>Trying to recognize voices</source>
        <translation>Försöker känna igen röster</translation>
    </message>
    <message>
        <source>Hang tight, we&apos;re almost there</source>
        <translation>Vänta lite, vi är nästan klara</translation>
    </message>
    <message>
        <source>AI is diving deep into the audio</source>
        <translation>AI går på djupet i ljudet</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laddar...</translation>
    </message>
</context>
<context>
    <name>TranscriptionSummary</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this transcript?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI Transcript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SUMMARY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FULL TRANSCRIPT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI Summary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TranscriptionSummaryPopup</name>
    <message>
        <source>AI Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Pick target phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Quit</source>
        <translation type="unfinished">Avsluta</translation>
    </message>
</context>
<context>
    <name>TypeStep</name>
    <message>
        <source>Decide if you want to stay on the line after the call being transferred (Attended transfer)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The call cannot be transferred until the platform lists it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attended transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blind transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait on user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer to voicemail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserDetails</name>
    <message>
        <source>User information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished">Varning</translation>
    </message>
    <message>
        <source>The contact could not be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove as Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add as Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this Contact?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OPERATOR NOTE EDITOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished">E-post</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User details</source>
        <translation type="unfinished">Användardetaljer</translation>
    </message>
    <message>
        <source>Remove Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avatar settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS</source>
        <translation type="unfinished">SMS</translation>
    </message>
    <message>
        <source>Emails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send e-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Custom Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit avatar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this avatar?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserDetailsCard</name>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Utility</name>
    <message>
        <source>Anonymous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming queue call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation type="unfinished">Inkommande samtal</translation>
    </message>
    <message>
        <source>Outgoing call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariablesGrid</name>
    <message>
        <source>Click to add value to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoicemailDelegate</name>
    <message>
        <source>Not assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this voicemail?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI transcription</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handle voicemail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoicemailTranscriptPopup</name>
    <message>
        <source>Unfortunately we could not read the transcript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI Transcript</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Voicemails</name>
    <message>
        <source>PERSONAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove all voicemails?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoicemailsAndRecordings</name>
    <message>
        <source>Voicemails and Recordings</source>
        <translation type="unfinished">Röstmeddelanden och inspelningar</translation>
    </message>
    <message>
        <source>Voicemail Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VOICEMAIL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RECORDINGS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebchatDetails</name>
    <message>
        <source>the customer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chat was ended at %1 by %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the chat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebchatHistoryDelegate</name>
    <message>
        <source>Anonymous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missed chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebchatHistoryDetails</name>
    <message>
        <source>Livechat History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished">Laddar...</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebchatHistoryList</name>
    <message>
        <source>ALL</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WithTextInput</name>
    <message>
        <source>Type your message here</source>
        <translation>Skriv ditt meddelande här</translation>
    </message>
</context>
<context>
    <name>audioPreferences</name>
    <message>
        <source>Input device changed (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input device changed (saved)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output device changed (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output device changed (saved)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ring device changed (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ring device changed (saved)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>call</name>
    <message>
        <source>Call ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call with %1 ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>callTravel</name>
    <message>
        <source>Press %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attended Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>callsDialler</name>
    <message>
        <source>Number not dialled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A number longer than %1 characters is not dialled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chat</name>
    <message>
        <source>Most Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room not renamed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member not added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Member not removed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chatMessageBase</name>
    <message>
        <source>Yesterday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chats</name>
    <message>
        <source>Chat message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message not changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat not started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>commandLine</name>
    <message>
        <source>Ulmora - solves your communication needs</source>
        <translation>Ulmora - löser dina kommunikationsbehov</translation>
    </message>
    <message>
        <source>Call a number</source>
        <translation>Ring ett nummer</translation>
    </message>
    <message>
        <source>Hangup active call</source>
        <translation>Lägg på pågående samtal</translation>
    </message>
    <message>
        <source>Set username</source>
        <translation>Ange användarnamn</translation>
    </message>
    <message>
        <source>Set password</source>
        <translation>Ange lösenord</translation>
    </message>
    <message>
        <source>Type of OpenGL API used [system | angle | soft]</source>
        <translation>Typ av OpenGL-API som används [system | angle | soft]</translation>
    </message>
    <message>
        <source>A password is not taken from the command line, where other users can read it. Give &quot;-p -&quot; and write the password to standard input.</source>
        <translation>Ett lösenord tas inte emot från kommandoraden, där andra användare kan läsa det. Ange &quot;-p -&quot; och skriv lösenordet till standardinmatningen.</translation>
    </message>
</context>
<context>
    <name>contact</name>
    <message>
        <source>Others</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>contactCreator</name>
    <message>
        <source>Your own user is not loaded yet, so a private contact cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the contact&apos;s department.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The contact was saved, but the platform&apos;s copy could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The contact cannot be sent to the platform now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The platform refused the contact (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The platform could not be reached; the contact was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>contactsModel</name>
    <message>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Members</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>endTimeChoices</name>
    <message>
        <source>Always</source>
        <translation type="unfinished">Alltid</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>history</name>
    <message>
        <source>Missed call</source>
        <translation type="unfinished">Missat samtal</translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>linkPreview</name>
    <message>
        <source>Couldn&apos;t load preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading preview…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No description available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Warning</source>
        <translation>Varning</translation>
    </message>
    <message>
        <source>Connection problem detected. Would you like to restart application?</source>
        <translation>Problem med anslutningen upptäcktes. Vill du starta om programmet?</translation>
    </message>
    <message>
        <source>Your user account is currently hidden, which could affect the functionality of the application. Please contact the administrator of your company to resolve this issue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your colleagues and contacts could not be loaded. Sign out and sign in again to try once more.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>queue</name>
    <message>
        <source>Anonymous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick up</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>queueCaller</name>
    <message>
        <source>Call not picked up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call has already been handled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>queueHistory</name>
    <message>
        <source>Call not updated</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>queueMember</name>
    <message>
        <source>Agent not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent not paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause not ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>queues</name>
    <message>
        <source>Long wait time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>recording</name>
    <message>
        <source>Recording not downloaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>recordings</name>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings not removed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>schedule</name>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>scheduler</name>
    <message>
        <source>Schedule not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The platform did not take the schedule; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>soundFiles</name>
    <message>
        <source>The text could not be turned into speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The spoken text could not be downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound file was not saved</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>soundItem</name>
    <message>
        <source>The sound could not be downloaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>soundUpload</name>
    <message>
        <source>The recording cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too large file, max 128MBytes allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording was not uploaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The platform did not take the recording</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tbrException</name>
    <message>
        <source>Closed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>timeBasedRouting</name>
    <message>
        <source>Queue opening hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening hours</source>
        <translation type="unfinished">Öppettider</translation>
    </message>
    <message>
        <source>The exception was not saved: the server did not confirm it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The exception was not saved: the request could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The exception was not saved: the server refused it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a destination for the exception.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a sound file for the exception.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the exception to change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The exception was not removed: the request could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The exception was not removed: the server refused it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>transcriptionMessage</name>
    <message>
        <source>Unknown Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>transcriptions</name>
    <message>
        <source>The transcript could not be removed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>updater</name>
    <message>
        <source>Changelog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>voicemail</name>
    <message>
        <source>Voicemail not downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail not assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail not unassigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail state not changed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>voicemails</name>
    <message>
        <source>Voicemail not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemails not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared voicemail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>webchatSession</name>
    <message>
        <source>Chat messages not loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat not taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat not returned to the queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat not ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>webchatSessions</name>
    <message>
        <source>New Live chat in queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anonymous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live chat message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zuv::callEndNotice</name>
    <message>
        <source>The other party hung up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The caller hung up before the call was answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The call was refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended because no audio arrived from the other party</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended because the connection to the phone system failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended because the connection to the phone system failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zuv::sms</name>
    <message>
        <source>1 char</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 chars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 SMS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zuv::tbrException</name>
    <message>
        <source>Ring Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Caller ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blackhole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Announcement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music on Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Core</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Based Route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number to Mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Misc Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Flow Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue Caller Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callback Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue Skill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caller ID Route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common Voicemail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language Route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hangup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Congestion</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zuv::ttsLanguage</name>
    <message>
        <source>Danish - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Danish - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finnish - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norwegian - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norwegian - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish - Woman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swedish - Man</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swedish - Woman</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zuvPref::user</name>
    <message>
        <source>Navigation</source>
        <translation>Navigering</translation>
    </message>
    <message>
        <source>Activate Search Field</source>
        <translation>Aktivera sökfältet</translation>
    </message>
    <message>
        <source>Contacts Tab</source>
        <translation>Fliken Kontakter</translation>
    </message>
    <message>
        <source>Chats Tab</source>
        <translation>Fliken Chattar</translation>
    </message>
    <message>
        <source>Queues Tab</source>
        <translation>Fliken Köer</translation>
    </message>
    <message>
        <source>Calls Tab</source>
        <translation>Fliken Samtal</translation>
    </message>
    <message>
        <source>Switch selected Result</source>
        <translation>Byt valt resultat</translation>
    </message>
    <message>
        <source>Takes you to different views in the Side Menu</source>
        <translation>Tar dig till olika vyer i sidomenyn</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Samtal</translation>
    </message>
    <message>
        <source>Call selected Number</source>
        <translation>Ring valt nummer</translation>
    </message>
    <message>
        <source>Call selected Contact</source>
        <translation>Ring vald kontakt</translation>
    </message>
    <message>
        <source>Call selected contact Home</source>
        <translation>Ring vald kontakt hem</translation>
    </message>
    <message>
        <source>Call selected contact Mobile</source>
        <translation>Ring vald kontakt på mobilen</translation>
    </message>
    <message>
        <source>Call selected contact Work</source>
        <translation>Ring vald kontakt på arbetet</translation>
    </message>
    <message>
        <source>Answer incoming Call</source>
        <translation>Svara på inkommande samtal</translation>
    </message>
    <message>
        <source>Hangup Call</source>
        <translation>Lägg på</translation>
    </message>
    <message>
        <source>Selected Contact Information</source>
        <translation>Information om vald kontakt</translation>
    </message>
    <message>
        <source>Hold/Unhold Active Call</source>
        <translation>Parkera/återta pågående samtal</translation>
    </message>
    <message>
        <source>Direct Transfer to selected Contact/Queue</source>
        <translation>Koppla direkt till vald kontakt/kö</translation>
    </message>
    <message>
        <source>Attended Transfer to selected Contact</source>
        <translation>Koppla med förfrågan till vald kontakt</translation>
    </message>
    <message>
        <source>Set call on Wait to busy user</source>
        <translation>Ställ samtalet i väntan hos upptagen användare</translation>
    </message>
    <message>
        <source>Rejoin or Transfer an Attended Transfer</source>
        <translation>Återta eller slutför en koppling med förfrågan</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Övrigt</translation>
    </message>
    <message>
        <source>Send SMS to Selected Contact</source>
        <translation>Skicka SMS till vald kontakt</translation>
    </message>
    <message>
        <source>Open Chat with selected Contact</source>
        <translation>Öppna chatt med vald kontakt</translation>
    </message>
</context>
</TS>
