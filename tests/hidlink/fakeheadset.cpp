/*
 * Answers the transport's hidraw system calls from a process-wide registry of simulated headsets.
 * Constructing a headset registers its state and installs fakeOps; each open then makes a socket
 * pair, and the descriptor the transport gets is the key by which later calls find the headset
 * again. Reports travel through that pair as whole packets, while ioctls and sysfs reads are
 * answered from the state. One lock guards the registry and the states in it, and reads, writes,
 * sends and waits on the sockets happen after it is released.
 */
#include "fakeheadset.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// One open file of the node: the transport's end and the headset's end.
struct connection {
    int library = -1;
    int headset = -1;
};

// Shared by the fakeHeadset and the registry. The identity is filled in before registration and
// not changed afterwards, which is why path() reads it without the lock; the other fields need the
// lock.
struct fakeHeadset::state {
    fakeHeadset::identity who;
    bool plugged = true;
    bool accessDenied = false;
    bool writesStalled = false;
    QMap<uint8_t, QByteArray> features;
    QList<uint8_t> featureRequests;
    std::vector<connection> connections;
};

namespace {

// Receive buffer size in takeOutput; a packet socket drops whatever part of a packet exceeds the
// buffer.
constexpr size_t maxOutput = 16384;

// Every headset, and the lock over them and their states.
struct registry {
    QMutex lock;
    std::vector<std::shared_ptr<fakeHeadset::state>> headsets;
};

registry& headsets()
{
    static registry all;
    return all;
}

// The caller holds the lock. Only the transport's end is matched; null means the descriptor is
// none of ours, and the callers then pass the call on to the real system call.
std::shared_ptr<fakeHeadset::state> byFile(int fd)
{
    for (const auto& headset : headsets().headsets) {
        for (const connection& open : headset->connections) {
            if (open.library == fd)
                return headset;
        }
    }
    return nullptr;
}

// The caller holds the lock. Unplugged headsets are skipped, so opens and sysfs reads of their
// node fail with ENOENT, and one of them does not hide a plugged headset of the same name.
std::shared_ptr<fakeHeadset::state> byNode(const QString& node)
{
    for (const auto& headset : headsets().headsets) {
        if (headset->who.node == node && headset->plugged)
            return headset;
    }
    return nullptr;
}

int failWith(int error)
{
    errno = error;
    return -1;
}

int fakeOpen(const char* path, int flags)
{
    QMutexLocker locker(&headsets().lock);
    const QString name = QString::fromUtf8(path);
    const QString prefix = QStringLiteral(HIDRAW_DEVICE_FOLDER "/");
    const auto headset = name.startsWith(prefix) ? byNode(name.mid(prefix.size())) : nullptr;
    if (!headset)
        return failWith(ENOENT);
    if (headset->accessDenied)
        return failWith(EACCES);
    int ends[2];
    // A headset that takes no reports fills the pair: the transport's
    // non-blocking writes then wait and time out instead of hanging.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) < 0)
        return -1;
    // The flag is set on the transport's end only. The headset's end stays blocking, so sendInput
    // may wait and takeOutput has to ask for MSG_DONTWAIT.
    if (flags & O_NONBLOCK)
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
    headset->connections.push_back({ends[0], ends[1]});
    return ends[0];
}

int fakeClose(int fd)
{
    QMutexLocker locker(&headsets().lock);
    // The entry goes before the descriptor is closed, and both under the lock: the kernel may hand
    // the number out again at once, and a stale entry would make byFile take the new file for this
    // headset's.
    if (const auto headset = byFile(fd)) {
        auto& open = headset->connections;
        const auto found = std::find_if(open.begin(), open.end(), [fd](const connection& c) { return c.library == fd; });
        ::close(found->headset);
        open.erase(found);
    }
    return ::close(fd);
}

ssize_t fakeRead(int fd, void* buffer, size_t size)
{
    {
        // The lock covers the check alone. A blocking read under it would stop every other call,
        // including the unplug meant to wake it.
        QMutexLocker locker(&headsets().lock);
        const auto headset = byFile(fd);
        if (headset && !headset->plugged)
            return failWith(ENODEV);
    }
    return ::read(fd, buffer, size);
}

ssize_t fakeWrite(int fd, const void* buffer, size_t size)
{
    {
        QMutexLocker locker(&headsets().lock);
        const auto headset = byFile(fd);
        if (headset && !headset->plugged)
            return failWith(ENODEV);
        // Fails at once instead of waiting, and nothing enters the socket pair, so takeOutput does
        // not see the report.
        if (headset && headset->writesStalled)
            return failWith(ETIMEDOUT);
    }
    return ::write(fd, buffer, size);
}

// The caller holds the lock. The first byte of the buffer names the report, and it is recorded
// before the lookup, so reads that fail with EIO are listed too.
int fakeFeature(fakeHeadset::state& headset, unsigned long request, void* argument)
{
    auto* buffer = static_cast<uint8_t*>(argument);
    headset.featureRequests.append(buffer[0]);
    const auto answer = headset.features.constFind(buffer[0]);
    if (answer == headset.features.cend())
        return failWith(EIO);
    // The request number carries the buffer's size: a 64-byte request for a 3-byte answer copies 3
    // bytes and returns 3, leaving the rest of the buffer as it was.
    const size_t length = std::min(size_t(_IOC_SIZE(request)), size_t(answer->size()));
    memcpy(buffer, answer->constData(), length);
    return int(length);
}

int fakeIoctl(int fd, unsigned long request, void* argument)
{
    QMutexLocker locker(&headsets().lock);
    const auto headset = byFile(fd);
    if (!headset)
        return ::ioctl(fd, request, argument);
    if (!headset->plugged)
        return failWith(ENODEV);
    const QByteArray& descriptor = headset->who.descriptor;
    if (request == HIDIOCGRDESCSIZE) {
        *static_cast<int*>(argument) = int(descriptor.size());
        return 0;
    }
    if (request == HIDIOCGRDESC) {
        auto* target = static_cast<hidraw_report_descriptor*>(argument);
        // The size is set by the caller. A smaller one gets the descriptor's beginning; one beyond
        // the stored bytes is refused, as the copy would read past their end.
        if (target->size > HID_MAX_DESCRIPTOR_SIZE || target->size > uint32_t(descriptor.size()))
            return failWith(EINVAL);
        memcpy(target->value, descriptor.constData(), target->size);
        return 0;
    }
    // HIDIOCGFEATURE encodes the buffer length in its number, so it cannot be compared with one
    // constant; type, number and direction are compared instead.
    if (_IOC_TYPE(request) == 'H' && _IOC_NR(request) == 0x07 && _IOC_DIR(request) == (_IOC_READ | _IOC_WRITE))
        return fakeFeature(*headset, request, argument);
    return failWith(ENOTTY);
}

int fakeListDirectory(const char* path, hidraw_entry_callback entry, void* context)
{
    if (strcmp(path, HIDRAW_SYSFS_CLASS) != 0)
        return failWith(ENOENT);
    // Names are copied under the lock and reported after it is released: a callback that opens a
    // node or reads its attributes takes the same non-recursive lock and would deadlock.
    QList<QByteArray> names;
    {
        QMutexLocker locker(&headsets().lock);
        for (const auto& headset : headsets().headsets) {
            if (headset->plugged)
                names.append(headset->who.node.toUtf8());
        }
    }
    for (const QByteArray& name : names)
        entry(name.constData(), context);
    return 0;
}

// The sysfs attributes of a node: its uevent, and the USB device's strings.
QByteArray attributeOf(const fakeHeadset::identity& who, const QString& file)
{
    if (file == QLatin1String("uevent") && !who.uevent.isEmpty())
        return who.uevent;
    // Ids are padded to eight upper-case hex digits: 0x047F and 0xC056 give
    // HID_ID=0003:0000047F:0000C056.
    if (file == QLatin1String("uevent")) {
        return "DRIVER=hid-generic\nHID_ID=0003:" + QByteArray::number(who.vendorId, 16).rightJustified(8, '0').toUpper()
            + ':' + QByteArray::number(who.productId, 16).rightJustified(8, '0').toUpper() + "\nHID_NAME="
            + (who.manufacturer + u' ' + who.product).toUtf8() + "\nHID_UNIQ=" + who.serial.toUtf8() + '\n';
    }
    if (file == QLatin1String("../../manufacturer") && !who.manufacturer.isEmpty())
        return who.manufacturer.toUtf8() + '\n';
    if (file == QLatin1String("../../product") && !who.product.isEmpty())
        return who.product.toUtf8() + '\n';
    if (file == QLatin1String("../../bcdDevice"))
        return "0215\n";
    // Empty stands for a missing attribute; fakeReadFile turns it into ENOENT.
    return {};
}

ssize_t fakeReadFile(const char* path, char* buffer, size_t size)
{
    const QString name = QString::fromUtf8(path);
    const QString prefix = QStringLiteral(HIDRAW_SYSFS_CLASS "/");
    // Splits the path after the class folder: in hidraw0/device/uevent the node is hidraw0 and the
    // attribute is uevent.
    const qsizetype slash = name.indexOf(u'/', prefix.size());
    if (!name.startsWith(prefix) || slash < 0 || size == 0)
        return failWith(ENOENT);
    const QString devicePrefix = QStringLiteral("/device/");
    if (name.mid(slash, devicePrefix.size()) != devicePrefix)
        return failWith(ENOENT);
    QByteArray text;
    {
        QMutexLocker locker(&headsets().lock);
        const auto headset = byNode(name.mid(prefix.size(), slash - prefix.size()));
        if (!headset)
            return failWith(ENOENT);
        text = attributeOf(headset->who, name.mid(slash + devicePrefix.size()));
    }
    if (text.isEmpty())
        return failWith(ENOENT);
    // One byte is kept for the terminator, so the 5 bytes of "0215\n" in a 4-byte buffer become
    // "021" and 3 is returned. A size of 0, refused above, would wrap here.
    const size_t length = std::min(size - 1, size_t(text.size()));
    memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
    return ssize_t(length);
}

// The real poll serves as it is, because the descriptors handed out are real sockets.
const hidraw_ops fakeOps{fakeOpen, fakeClose, fakeRead, fakeWrite, ::poll, fakeIoctl, fakeListDirectory, fakeReadFile};

} // namespace

fakeHeadset::fakeHeadset(identity who)
    : m_state(std::make_shared<state>())
{
    m_state->who = std::move(who);
    QMutexLocker locker(&headsets().lock);
    headsets().headsets.push_back(m_state);
    hidraw_set_ops(&fakeOps);
}

fakeHeadset::~fakeHeadset()
{
    QMutexLocker locker(&headsets().lock);
    auto& all = headsets().headsets;
    all.erase(std::remove(all.begin(), all.end(), m_state), all.end());
    for (const connection& open : m_state->connections) {
        ::close(open.headset);
        ::close(open.library);
    }
    // Other headsets may still need the fakes, so only the last one to go takes them out.
    if (all.empty())
        hidraw_set_ops(nullptr);
}

QString fakeHeadset::path() const
{
    return QStringLiteral(HIDRAW_DEVICE_FOLDER "/") + m_state->who.node;
}

void fakeHeadset::setAccessDenied(bool denied)
{
    QMutexLocker locker(&headsets().lock);
    m_state->accessDenied = denied;
}

void fakeHeadset::setFeatureReport(uint8_t reportId, const QByteArray& report)
{
    QMutexLocker locker(&headsets().lock);
    m_state->features.insert(reportId, report);
}

void fakeHeadset::setWritesStalled(bool stalled)
{
    QMutexLocker locker(&headsets().lock);
    m_state->writesStalled = stalled;
}

// Duplicates of the headset's ends, used without the lock (a send may block
// until the transport reads) and closed by the caller.
std::vector<int> fakeHeadset::ends() const
{
    std::vector<int> copies;
    QMutexLocker locker(&headsets().lock);
    if (!m_state->plugged)
        return copies;
    // Duplicates stay valid when fakeClose closes the original meanwhile, whose number could
    // otherwise already belong to another file.
    for (const connection& open : m_state->connections)
        copies.push_back(fcntl(open.headset, F_DUPFD_CLOEXEC, 0));
    return copies;
}

bool fakeHeadset::sendInput(const QByteArray& report)
{
    const std::vector<int> targets = ends();
    bool sent = !targets.empty();
    for (const int end : targets) {
        // The send stands before "&& sent" so that one failed connection does not keep the report
        // from the others. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        sent = ::send(end, report.constData(), size_t(report.size()), MSG_NOSIGNAL) == report.size() && sent;
        ::close(end);
    }
    return sent;
}

QByteArray fakeHeadset::takeOutput(int timeoutMs, int wakeFd)
{
    const std::vector<int> sources = ends();
    std::vector<pollfd> waits;
    for (const int end : sources)
        waits.push_back({end, POLLIN, 0});
    // Taken before wakeFd is added: with no open connection the call returns an empty array at
    // once instead of waiting out the time.
    const bool listening = !waits.empty();
    if (wakeFd >= 0)
        waits.push_back({wakeFd, POLLIN, 0});
    QByteArray report;
    if (listening && ::poll(waits.data(), nfds_t(waits.size()), timeoutMs) > 0) {
        // Sources come first in waits, so the indexes agree and wakeFd, last, is not read. Only
        // one packet is taken; those on other connections stay queued for the next call.
        for (size_t i = 0; i < sources.size(); ++i) {
            const pollfd& wait = waits[i];
            if (report.isEmpty() && (wait.revents & POLLIN)) {
                report.resize(maxOutput);
                const ssize_t got = ::recv(wait.fd, report.data(), maxOutput, MSG_DONTWAIT);
                report.resize(got > 0 ? got : 0);
            }
        }
    }
    for (const int end : sources)
        ::close(end);
    return report;
}

QList<uint8_t> fakeHeadset::featureRequests() const
{
    QMutexLocker locker(&headsets().lock);
    return m_state->featureRequests;
}

// Unplugging does not lower the count; a connection is counted until the transport closes it.
int fakeHeadset::openFiles() const
{
    QMutexLocker locker(&headsets().lock);
    return int(m_state->connections.size());
}

void fakeHeadset::unplug()
{
    QMutexLocker locker(&headsets().lock);
    m_state->plugged = false;
    // The transport's poll wakes as on a real removal; its reads then fail.
    for (const connection& open : m_state->connections)
        ::shutdown(open.headset, SHUT_RDWR);
}

// Connections shut down by unplug() are not revived; the node has to be opened again to exchange
// reports.
void fakeHeadset::plug()
{
    QMutexLocker locker(&headsets().lock);
    m_state->plugged = true;
}

const hidraw_ops* fakeHeadset::ops()
{
    return &fakeOps;
}
