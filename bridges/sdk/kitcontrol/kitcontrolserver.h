#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zuv {

class kitControl;

// The stand-in kit's control socket: a local stream socket, user-only,
// that accepts only peers of the same user and answers each line (one
// JSON object) with one line, through kitControl, on a thread of its own.
// It never removes a file it did not create, except a stale socket of the
// same user that nobody listens on any more.
class kitControlServer
{
public:
    explicit kitControlServer(kitControl& control);
    ~kitControlServer();
    kitControlServer(const kitControlServer&) = delete;
    kitControlServer& operator=(const kitControlServer&) = delete;

    // ZUV_KIT_CONTROL when set, else zuv-kit-<vendor> in the runtime folder
    // (XDG_RUNTIME_DIR, or /tmp/runtime-<user> without it); empty when no
    // runtime folder can be had.
    static QString defaultPath(const QString& vendor);

    // False, with a warning, when the path cannot be listened on.
    bool start(const QString& path);
    void stop();
    QString path() const { return m_path; }

    static constexpr qsizetype maxLine = 64 * 1024;
    static constexpr int maxClients = 8;

private:
    struct client
    {
        int fd;
        QByteArray pending;
    };

    bool clearStale(const QByteArray& path);
    void run();
    void accept();
    // False when the client is to be dropped.
    bool serve(client& peer);
    bool reply(int fd, const QByteArray& bytes);

    kitControl& m_control;
    QString m_path;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<client> m_clients;
    std::thread m_thread;
};

} // namespace zuv
