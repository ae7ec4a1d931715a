#pragma once

#include <QRecursiveMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace linphone {
class Core;
class Player;
} // namespace linphone

namespace zuv::engine {

class audioMediaPlayer;

// The file players of the engine on liblinphone: one local player of the
// core per audioMediaPlayer, on the sound card it is started on. A looped
// file starts again at its end; a file played once reports its end once.
// Runs on the SIP thread; the end of a file may be reported on a media thread.
class linphonePlayers
{
public:
    using eofFunction = std::function<void(audioMediaPlayer&)>;

    // context: an object of the SIP thread, where a looped file restarts.
    linphonePlayers(QObject* context, eofFunction onEof);
    ~linphonePlayers();
    linphonePlayers(const linphonePlayers&) = delete;
    linphonePlayers& operator=(const linphonePlayers&) = delete;

    // Opens the file on card (the library's card id); throws engine::error
    // when it is not a playable audio file.
    void create(const std::shared_ptr<linphone::Core>& core, audioMediaPlayer& player, const QString& file, bool loop,
                const std::string& card);
    // Plays from the start on card. Throws engine::error.
    void start(audioMediaPlayer& player, const std::string& card);
    void stop(audioMediaPlayer& player);
    void release(audioMediaPlayer& player) noexcept;
    void releaseAll() noexcept;

private:
    struct entry;

    std::shared_ptr<linphone::Player> open(const std::string& card, const QString& file);
    // The player's entry; null when none. The caller holds the mutex.
    entry* find(audioMediaPlayer* player) const;
    static void close(entry& e) noexcept;
    void ended(audioMediaPlayer* player);
    void restart(audioMediaPlayer* player);
    void finish(audioMediaPlayer* player);

    QObject* m_context;
    eofFunction m_onEof;
    std::shared_ptr<linphone::Core> m_core;
    // Guards the table: the end of a file may be reported on a media thread,
    // or from inside a library call made under it.
    QRecursiveMutex m_mutex;
    std::map<audioMediaPlayer*, std::unique_ptr<entry>> m_players;
};

} // namespace zuv::engine
