/*
 * Serves a fake headset to other processes over a Unix socket in place of its hidraw node, and
 * lays out the sysfs files that go with it. The node thread passes the peers' opens and ioctls to
 * fakeHeadset::ops() and sends the results back; the output thread turns written reports into
 * flags in the device table. plug(), unplug() and press() run on the caller's thread, so m_mutex
 * guards the plugged, stopping, open-count and hook fields. m_lines belongs to the node thread
 * until the destructor has joined it.
 */
#include "simulatedheadset.h"

#include "bridges/sdk/kitcontrol/kitdevices.h"
#include "headsetdescriptors.h"
#include "hidlink/hidrawsimulator.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Input report 1: hook switch (held), then mute, flash, redial and reject
// (clicked); output report 2: off-hook, mute, ring and hold lights.
constexpr uint8_t inputReport = 1;
constexpr uint8_t outputReport = 2;
enum inputBit : uint8_t { hookBit = 1, muteBit = 2, flashBit = 4, redialBit = 8, rejectBit = 16 };

// The tests' telephony headset with a reject button in place of one bit of
// its input padding.
QByteArray descriptorWithReject()
{
    // The padding is found by its exact bytes, so a change to the input part of
    // telephonyCollection() has to be matched here.
    QByteArray descriptor = telephonyCollection();
    const QByteArray inputPadding = bytesOf({0x95, 0x04, 0x81, 0x01});
    const QByteArray rejectAndPadding = bytesOf({0x09, 0x07, 0x95, 0x01, 0x81, 0x06, 0x95, 0x03, 0x81, 0x01});
    return descriptor.replace(descriptor.indexOf(inputPadding), inputPadding.size(), rejectAndPadding);
}

// The id shows in each name: id 2 on node hidraw2 gets the serial SIM-POLY-2 and the product
// "Simulated Headset 2".
fakeHeadset::identity identityOf(int id, const QString& node)
{
    fakeHeadset::identity who;
    who.node = node;
    who.serial = simulatedHeadset::serialOf(id);
    who.manufacturer = QStringLiteral("Poly");
    who.product = QStringLiteral("Simulated Headset %1").arg(id);
    who.descriptor = descriptorWithReject();
    return who;
}

// Sends the answer, the ioctl argument and, when passed is not negative, a file descriptor as one
// message. The socket keeps message boundaries, so the peer gets them together or not at all.
bool sendAnswer(int fd, const hidraw_simulator_answer& answer, const void* argument, size_t size, int passed)
{
    QByteArray bytes(reinterpret_cast<const char*>(&answer), sizeof answer);
    bytes.append(static_cast<const char*>(argument), qsizetype(size));
    iovec part{bytes.data(), size_t(bytes.size())};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Control data must be aligned as a cmsghdr, which a plain char array does not promise.
    alignas(cmsghdr) char room[CMSG_SPACE(sizeof(int))] = {};
    if (passed >= 0) {
        message.msg_control = room;
        message.msg_controllen = sizeof room;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        // SCM_RIGHTS makes the kernel give the peer its own descriptor for the same open file, so
        // it can read and write the node directly without passing through this socket.
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(header), &passed, sizeof passed);
    }
    // MSG_NOSIGNAL turns a peer that has gone into a failed send; without it SIGPIPE would end the
    // whole program.
    return ::sendmsg(fd, &message, MSG_NOSIGNAL) == bytes.size();
}

// Asks the kernel who is at the other end, so the answer does not depend on anything the peer
// sends. A failed query counts as another user.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qWarning().noquote() << "simheadset: cannot write" << path;
}

} // namespace

// m_headset takes its identity from m_node, so m_node has to stay declared before it in the class.
simulatedHeadset::simulatedHeadset(const QString& folder, int id, zuv::kitDevices& devices)
    : m_folder(folder)
    , m_id(id)
    , m_node(QStringLiteral("hidraw%1").arg(id))
    , m_devices(devices)
    , m_headset(identityOf(id, m_node))
{
    // Brings the fake headset in line with m_plugged, which starts out false; start() then plugs
    // in both through plug().
    m_headset.unplug();
}

// Each thread is woken where it may be blocked, then joined, and only then are the lines and
// descriptors they use closed. closeLine() still reports to m_devices, so the device table must
// outlive this object.
simulatedHeadset::~simulatedHeadset()
{
    {
        std::lock_guard guard(m_mutex);
        // Set under the mutex so that readOutputs() cannot test the flag, miss the change and then
        // sleep through the notification.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_stop >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_stop, &one, sizeof one);
    }
    // The output thread may be inside takeOutput() rather than waiting on m_changed, so it needs
    // this wake as well.
    wakeOutputs();
    if (m_nodeThread.joinable())
        m_nodeThread.join();
    if (m_outputThread.joinable())
        m_outputThread.join();
    for (line& peer : m_lines)
        closeLine(peer);
    removeTree();
    if (m_listener >= 0) {
        ::close(m_listener);
        QFile::remove(m_folder + QStringLiteral("/dev/") + m_node);
    }
    for (const int fd : {m_stop, m_outputWake}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString simulatedHeadset::serialOf(int id)
{
    return QStringLiteral("SIM-POLY-%1").arg(id);
}

bool simulatedHeadset::start()
{
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/dev/") + m_node);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero: with a sun_path of 108 bytes, 107 is the longest
    // that fits.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        qWarning().noquote() << "simheadset: the folder's path is too long for a socket:" << path;
        return false;
    }
    memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    m_listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0
        || ::listen(m_listener, 8) < 0) {
        qWarning().noquote() << "simheadset: cannot listen on" << path << strerror(errno);
        return false;
    }
    // Both event descriptors exist before the threads that use them start.
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    // Non-blocking, because readOutputs() reads it after each report, whether or not a wake is
    // pending.
    m_outputWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_nodeThread = std::thread(&simulatedHeadset::serveNode, this);
    m_outputThread = std::thread(&simulatedHeadset::readOutputs, this);
    plug();
    return true;
}

void simulatedHeadset::plug()
{
    {
        std::lock_guard guard(m_mutex);
        // Plugging in twice changes nothing, so a repeated attach keeps the hook state and the
        // tree as they are.
        if (m_plugged)
            return;
        m_plugged = true;
        m_hook = false;
    }
    // The fake headset comes back before the tree is written, as writeTree() reads its files
    // through the headset's own calls.
    m_headset.plug();
    writeTree();
    // Lets readOutputs() go on if a program already has the node open.
    m_changed.notify_all();
}

void simulatedHeadset::unplug()
{
    {
        std::lock_guard guard(m_mutex);
        if (!m_plugged)
            return;
        m_plugged = false;
    }
    // The sysfs entry goes first, so a program that looks for headsets once the device is lost no
    // longer finds this one.
    removeTree();
    m_headset.unplug();
    // Gets readOutputs() out of takeOutput(); with m_plugged false it then sleeps on m_changed
    // until the next plug.
    wakeOutputs();
}

// Works out the report from a copy of the hook state and sends it with the mutex released. The new
// hook state is kept only once the report has gone out, so a refused press leaves it unchanged.
QString simulatedHeadset::press(const QString& button, bool value)
{
    uint8_t click = 0;
    bool hook = false;
    {
        std::lock_guard guard(m_mutex);
        if (!m_plugged)
            return QStringLiteral("the headset is unplugged");
        hook = m_hook;
    }
    if (button == QLatin1String("answer"))
        hook = true;
    else if (button == QLatin1String("hangup"))
        hook = false;
    else if (button == QLatin1String("hook"))
        hook = value;
    else if (button == QLatin1String("mute"))
        click = muteBit;
    else if (button == QLatin1String("flash"))
        click = flashBit;
    else if (button == QLatin1String("redial"))
        click = redialBit;
    else if (button == QLatin1String("reject"))
        click = rejectBit;
    else if (button == QLatin1String("hold"))
        return QStringLiteral("this headset has no hold button: in telephony mode hold is the program's to set");
    else
        return QStringLiteral("no button \"%1\" (answer, hangup, hook, mute, reject, flash, redial)").arg(button);
    // The hook bit goes along in each report, or a click during a call would read as a hang-up.
    // Mute with the hook held sends 3, then 1; with the hook down it sends 2, then 0.
    const uint8_t held = hook ? hookBit : 0;
    // A click is a press and a release, as a real button sends them.
    const bool sent = click && value ? sendInput(held | click) && sendInput(held) : click || sendInput(held);
    if (!sent)
        return QStringLiteral("no program has the headset open");
    std::lock_guard guard(m_mutex);
    m_hook = hook;
    return {};
}

bool simulatedHeadset::sendInput(uint8_t bits)
{
    // Report id first, then the one byte of button bits.
    QByteArray report;
    report.append(char(inputReport)).append(char(bits));
    if (!m_headset.sendInput(report))
        return false;
    // Only reports that were delivered are recorded, with the bits in hex: a reject press with the
    // hook down shows as "10".
    m_devices.record(QStringLiteral("Input"), QString::number(bits, 16));
    return true;
}

void simulatedHeadset::serveNode()
{
    for (;;) {
        // The list is built anew each round: the stop event at 0, the listener at 1, and m_lines[i
        // - 2] at i from there on.
        std::vector<pollfd> waits{{m_stop, POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const line& peer : m_lines)
            waits.push_back({peer.control, POLLIN, 0});
        // An interrupted poll leaves every revents at 0, so the round does nothing and the loop
        // polls again.
        if (::poll(waits.data(), nfds_t(waits.size()), -1) < 0 && errno != EINTR)
            return;
        if (waits[0].revents)
            return;
        if (waits[1].revents & POLLIN)
            acceptLine();
        // Bounded by waits, not m_lines: a line accepted just above sits at the end, has no poll
        // entry yet and is served in the next round.
        for (size_t i = 2; i < waits.size(); ++i) {
            if (waits[i].revents && !answerLine(m_lines[i - 2]))
                closeLine(m_lines[i - 2]);
        }
        // Closed lines are dropped only after the loop, since erasing one inside it would shift
        // the others away from their poll entries.
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [](const line& peer) { return peer.control < 0; }),
                      m_lines.end());
    }
}

void simulatedHeadset::acceptLine()
{
    const int control = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (control < 0)
        return;
    // At most 64 lines are kept; a further peer is closed at once, without an answer.
    if (!sameUser(control) || m_lines.size() >= 64) {
        ::close(control);
        return;
    }
    m_lines.push_back({control, -1});
}

// Handles one message. A line starts with one open, and after that carries ioctls on the node it
// opened; a second open, an ioctl before the open or a wrong length ends it.
bool simulatedHeadset::answerLine(line& peer)
{
    std::vector<char> message(sizeof(hidraw_simulator_request) + HIDRAW_SIMULATOR_MAX_ARGUMENT);
    const ssize_t got = ::recv(peer.control, message.data(), message.size(), MSG_DONTWAIT);
    // Nothing to read after all keeps the line. A peer that hung up (0 bytes), another error or a
    // message shorter than the request closes it.
    if (got < ssize_t(sizeof(hidraw_simulator_request)))
        return got < 0 && errno == EAGAIN;
    hidraw_simulator_request request{};
    memcpy(&request, message.data(), sizeof request);
    const hidraw_ops* ops = fakeHeadset::ops();
    if (request.operation == HIDRAW_SIMULATOR_OPEN && peer.node < 0) {
        const QByteArray path = QByteArrayLiteral(HIDRAW_DEVICE_FOLDER "/") + m_node.toUtf8();
        peer.node = ops->open(path.constData(), request.flags);
        // errno is taken into the answer right after the open, before setOpenFiles() makes calls
        // that could change it.
        const hidraw_simulator_answer answer{peer.node < 0 ? -1 : 0, peer.node < 0 ? errno : 0};
        if (peer.node >= 0)
            setOpenFiles(+1);
        // The peer gets the error of a failed open first; then the false result closes the line.
        return sendAnswer(peer.control, answer, nullptr, 0, peer.node) && peer.node >= 0;
    }
    const size_t size = _IOC_SIZE(request.ioctl);
    // The ioctl number itself encodes its argument's size, and the message must be exactly that
    // much longer than the request. For an int argument that is 4 bytes more, so the call works
    // only on bytes that were received.
    if (request.operation != HIDRAW_SIMULATOR_IOCTL || peer.node < 0 || size_t(got) != sizeof request + size)
        return false;
    char* argument = message.data() + sizeof request;
    const int result = ops->ioctl(peer.node, request.ioctl, argument);
    const hidraw_simulator_answer answer{result, result < 0 ? errno : 0};
    // The ioctl worked on the buffer in place, so the argument sent back holds whatever it filled
    // in.
    return sendAnswer(peer.control, answer, argument, size, -1);
}

void simulatedHeadset::closeLine(line& peer)
{
    if (peer.node >= 0) {
        fakeHeadset::ops()->close(peer.node);
        setOpenFiles(-1);
    }
    if (peer.control >= 0)
        ::close(peer.control);
    // Back to -1 for both, so closing again does nothing and serveNode() knows the line can be
    // dropped.
    peer = {};
}

// Counts the lines that have the node open. Online stays true until the last goes: with two
// programs, one closing takes the count from 2 to 1 and changes nothing in the table.
void simulatedHeadset::setOpenFiles(int change)
{
    int open = 0;
    {
        std::lock_guard guard(m_mutex);
        open = m_openFiles += change;
    }
    m_devices.set(m_id, QStringLiteral("online"), open > 0);
    m_changed.notify_all();
    // The reader may be inside takeOutput() when the last file closes; this makes it check its
    // condition again.
    wakeOutputs();
}

// Wakes add up in the event's counter, and a single read clears them all.
void simulatedHeadset::wakeOutputs()
{
    const uint64_t one = 1;
    if (m_outputWake >= 0)
        (void)!::write(m_outputWake, &one, sizeof one);
}

void simulatedHeadset::readOutputs()
{
    for (;;) {
        {
            std::unique_lock guard(m_mutex);
            // With no headset plugged in or no program holding it open there is nothing to take,
            // so the thread sleeps here.
            m_changed.wait(guard, [this] { return m_stopping || (m_plugged && m_openFiles > 0); });
            if (m_stopping)
                return;
        }
        const QByteArray report = m_headset.takeOutput(-1, m_outputWake);
        // Clears pending wakes, or the next takeOutput() would be woken at once, again and again.
        uint64_t wakes = 0;
        (void)!::read(m_outputWake, &wakes, sizeof wakes);
        if (!report.isEmpty())
            applyOutput(report);
    }
}

void simulatedHeadset::applyOutput(const QByteArray& report)
{
    // Recorded before the checks, so a report with another id or too short to hold lights still
    // shows in the record.
    m_devices.record(QStringLiteral("Output"), QString::fromLatin1(report.toHex()));
    if (report.size() < 2 || uint8_t(report[0]) != outputReport)
        return;
    // The lights from bit 0 up are off-hook, mute, ring and hold: the report 02 03 sets hook and
    // mute and clears ringer and hold.
    const uint8_t lights = uint8_t(report[1]);
    {
        // A headset's hook follows the program's off-hook, as on a call
        // answered on the screen.
        std::lock_guard guard(m_mutex);
        m_hook = lights & 1;
    }
    m_devices.set(m_id, QStringLiteral("hook"), bool(lights & 1));
    m_devices.set(m_id, QStringLiteral("mute"), bool(lights & 2));
    m_devices.set(m_id, QStringLiteral("ringer"), bool(lights & 4));
    m_devices.set(m_id, QStringLiteral("hold"), bool(lights & 8));
}

// The node's entry as sysfs has it: /sys/class/hidraw/<node>/device leads
// to the HID interface, two levels below the USB device that names the
// maker and product. It appears and goes in one rename, so a watcher of
// the class folder never sees half of it.
void simulatedHeadset::writeTree()
{
    const QString usbDevice = m_folder + QStringLiteral("/sys/devices/") + m_node;
    const QString interface = usbDevice + QStringLiteral("/usb/hid");
    QDir().mkpath(interface);
    const QByteArray sysfs = QByteArrayLiteral(HIDRAW_SYSFS_CLASS "/") + m_node.toUtf8() + "/device/";
    char text[4096];
    // "../../" climbs from usb/hid to the USB device's own folder, so these three land beside usb
    // while uevent stays with the interface. A file the headset does not supply is left out.
    for (const char* file : {"uevent", "../../manufacturer", "../../product", "../../bcdDevice"}) {
        if (fakeHeadset::ops()->read_file((sysfs + file).constData(), text, sizeof text) > 0)
            writeText(interface + u'/' + QString::fromLatin1(file), text);
    }
    const QString staging = m_folder + QStringLiteral("/sys/staging-") + m_node;
    // A staging folder left by a run that was cut short would otherwise end up in the new entry.
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    QFile::link(interface, staging + QStringLiteral("/device"));
    const QString entry = m_folder + QStringLiteral("/sys/class/hidraw/") + m_node;
    // Staging lies under the same sys folder because a rename cannot cross file systems. The class
    // folder must already exist, and an old entry that is not empty makes the rename fail.
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(entry).constData()) < 0)
        qWarning().noquote() << "simheadset: cannot make" << entry << strerror(errno);
}

void simulatedHeadset::removeTree()
{
    const QString entry = m_folder + QStringLiteral("/sys/class/hidraw/") + m_node;
    const QString leaving = m_folder + QStringLiteral("/sys/leaving-") + m_node;
    // Renaming takes the entry out of the class folder in one step, before its contents are
    // deleted. When there is no entry, as after an earlier unplug, this part is skipped.
    if (::rename(QFile::encodeName(entry).constData(), QFile::encodeName(leaving).constData()) == 0)
        QDir(leaving).removeRecursively();
    // Last, so the entry's device link does not dangle while the entry can still be seen.
    QDir(m_folder + QStringLiteral("/sys/devices/") + m_node).removeRecursively();
}
