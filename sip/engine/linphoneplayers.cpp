/*
 * Plays audio files through local players of the linphone core, holding one entry per
 * audioMediaPlayer in a table guarded by a recursive mutex. create() opens the file and registers
 * the entry as listener; start() and stop() steer the library's player and keep the playing flag
 * in step. The end of a file arrives in ended(), which tests that flag and queues either restart()
 * or finish() to the thread of the context object. Both look the player up again, since it may
 * have been stopped, started or released in between.
 */
#include "sip/engine/linphoneplayers.h"

#include "sip/engine/engineerror.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <linphone++/linphone.hh>

namespace zuv::engine {

namespace {

const QString playerTitle = QStringLiteral("player");

} // namespace

// The entry is its own listener; it passes on the key, not itself, so ended() has to find it again
// under the mutex.
struct linphonePlayers::entry : public linphone::PlayerListener
{
    entry(linphonePlayers& owner, audioMediaPlayer* object)
        : m_owner(owner)
        , m_object(object)
    {
    }

    void onEofReached(const std::shared_ptr<linphone::Player>&) override { m_owner.ended(m_object); }

    linphonePlayers& m_owner;
    audioMediaPlayer* m_object;
    std::shared_ptr<linphone::Player> library;
    std::shared_ptr<linphone::PlayerListener> handle;
    std::string card;
    QString file;
    bool loop = false;
    bool playing = false;
};

linphonePlayers::linphonePlayers(QObject* context, eofFunction onEof)
    : m_context(context)
    , m_onEof(std::move(onEof))
{
}

linphonePlayers::~linphonePlayers()
{
    // Takes the listeners off before the entries they point to are destroyed.
    releaseAll();
}

std::shared_ptr<linphone::Player> linphonePlayers::open(const std::string& card, const QString& file)
{
    auto player = m_core->createLocalPlayer(card, "", nullptr);
    if (!player)
        throw error(0, playerTitle, QStringLiteral("no player on ") + QString::fromStdString(card));
    if (player->open(file.toStdString()) != 0)
        throw error(0, playerTitle, QStringLiteral("not a playable audio file: ") + file);
    return player;
}

void linphonePlayers::create(const std::shared_ptr<linphone::Core>& core, audioMediaPlayer& player,
                             const QString& file, bool loop, const std::string& card)
{
    if (!QFileInfo(file).isFile())
        throw error(0, playerTitle, QStringLiteral("no such file: ") + file);
    // Kept because start() may have to open the file again on another card.
    m_core = core;
    // Opened before the old entry is released: when this throws, a player created earlier stays as
    // it was.
    auto library = open(card, file);
    release(player);
    auto created = std::make_unique<entry>(*this, &player);
    // The deleter does nothing, as the table's unique_ptr owns the entry; an owning handle would
    // delete it a second time.
    created->handle = std::shared_ptr<linphone::PlayerListener>(created.get(), [](linphone::PlayerListener*) {});
    created->library = library;
    created->card = card;
    created->file = file;
    created->loop = loop;
    library->addListener(created->handle);
    QMutexLocker lock(&m_mutex);
    m_players[&player] = std::move(created);
}

linphonePlayers::entry* linphonePlayers::find(audioMediaPlayer* player) const
{
    const auto found = m_players.find(player);
    return found == m_players.end() ? nullptr : found->second.get();
}

void linphonePlayers::close(entry& e) noexcept
{
    e.library->removeListener(e.handle);
    e.library->close();
}

void linphonePlayers::start(audioMediaPlayer& player, const std::string& card)
{
    QMutexLocker lock(&m_mutex);
    entry* e = find(&player);
    if (!e)
        throw error(0, playerTitle, QStringLiteral("no such player"));
    // A player is bound to the card it was opened on. An entry created on card A and started on B
    // gets a new library player on B, with the same file and listener. The new one is opened
    // before the old one is closed, so a throw leaves the entry usable.
    if (e->card != card || e->library->getState() == linphone::Player::State::Closed) {
        auto library = open(card, e->file);
        close(*e);
        e->library = library;
        e->card = card;
        e->library->addListener(e->handle);
    }
    // Back to the beginning first, since stop() only pauses and leaves the position where it was.
    if (e->library->seek(0) != 0 || e->library->start() != 0)
        throw error(0, playerTitle, QStringLiteral("the file cannot be played: ") + e->file);
    e->playing = true;
}

void linphonePlayers::stop(audioMediaPlayer& player)
{
    QMutexLocker lock(&m_mutex);
    if (entry* e = find(&player)) {
        // Cleared before the pause, so that an end reported from now on is ignored by ended().
        e->playing = false;
        e->library->pause();
    }
}

void linphonePlayers::release(audioMediaPlayer& player) noexcept
{
    // The entry leaves the table under the mutex but is closed after it is unlocked, so a media
    // thread waiting in ended() can go on; it then finds no entry.
    std::unique_ptr<entry> gone;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_players.find(&player);
        if (found == m_players.end())
            return;
        gone = std::move(found->second);
        m_players.erase(found);
    }
    close(*gone);
}

void linphonePlayers::releaseAll() noexcept
{
    // As in release(), the library is called only after the mutex is free.
    std::map<audioMediaPlayer*, std::unique_ptr<entry>> all;
    {
        QMutexLocker lock(&m_mutex);
        all.swap(m_players);
    }
    for (auto& [object, e] : all)
        close(*e);
}

void linphonePlayers::ended(audioMediaPlayer* player)
{
    QMutexLocker lock(&m_mutex);
    entry* e = find(player);
    // An end that arrives after stop() or release() is dropped here.
    if (!e || !e->playing)
        return;
    if (e->loop) {
        // Not from inside the library's report: on the SIP thread, a moment later.
        QMetaObject::invokeMethod(m_context, [this, player] { restart(player); }, Qt::QueuedConnection);
        return;
    }
    // Reported once: a file played once ends its playing. The library's
    // player would go on; it is paused on the SIP thread.
    e->playing = false;
    QMetaObject::invokeMethod(m_context, [this, player] { finish(player); }, Qt::QueuedConnection);
    // Runs on the reporting thread with the mutex still held.
    m_onEof(*player);
}

void linphonePlayers::finish(audioMediaPlayer* player)
{
    QMutexLocker lock(&m_mutex);
    entry* e = find(player);
    // If start() came before this queued call, playing is true again and a pause would silence the
    // new run.
    if (e && !e->playing)
        e->library->pause();
}

void linphonePlayers::restart(audioMediaPlayer* player)
{
    QMutexLocker lock(&m_mutex);
    entry* e = find(player);
    // A stop() in the meantime cleared the flag and ends the loop. If the file cannot be started
    // again, the loop ends too, without a call to m_onEof.
    if (e && e->playing && (e->library->seek(0) != 0 || e->library->start() != 0))
        e->playing = false;
}

} // namespace zuv::engine
