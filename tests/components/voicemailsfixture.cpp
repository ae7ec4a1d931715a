/*
 * Makes a voicemails and a recordings manager on first use, over the chat fixture's messaging
 * feature. Asking for either makes both, and they stay until clear(), which also empties the
 * feature's lists and the voicemail selection.
 */
#include "voicemailsfixture.h"

#include "chatsfixture.h"

#include "app/application.h"
#include "messaging/messagingfeature.h"
#include "app/models.h"
#include "messaging/recordings.h"
#include "messaging/voicemails.h"

voicemailsFixture::voicemailsFixture(zuv::application& app, chatsFixture& chats, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_chats(chats)
{
}

// The rows go before the context they hold.
voicemailsFixture::~voicemailsFixture()
{
    clear();
}

void voicemailsFixture::start()
{
    if (m_voicemails)
        return;
    m_voicemails = std::make_unique<zuv::voicemails>(m_chats.messaging(), nullptr);
    m_recordings = std::make_unique<zuv::recordings>(m_chats.messaging(), nullptr);
}

QObject* voicemailsFixture::voicemails()
{
    start();
    return m_voicemails.get();
}

QObject* voicemailsFixture::recordings()
{
    start();
    return m_recordings.get();
}

void voicemailsFixture::clear()
{
    // The selection goes first, so that it never names a row already taken from the list.
    m_chats.messaging().writeSelectedVoicemail(nullptr);
    m_chats.messaging().voicemails()->clear();
    m_chats.messaging().recordings()->clear();
    if (!m_voicemails)
        return;
    m_voicemails.reset();
    m_recordings.reset();
    // Sent after both resets: a binding that reads a property now runs start() and gets a new
    // manager, not the deleted one.
    Q_EMIT managersChanged();
}
