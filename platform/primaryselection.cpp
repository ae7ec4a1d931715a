#include "platform/primaryselection.h"

#include "platform/x11application.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zuv {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

primarySelection::primarySelection(QObject* parent)
    : QObject(parent)
{
    auto* display = x11Application();
    if (!display || !display->connection())
        return;
    xcb_connection_t* connection = display->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The owner writes its answer into a property of a window of ours; an
    // input-only window is never shown.
    m_window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_primary = XCB_ATOM_PRIMARY;
    m_utf8 = atom(connection, "UTF8_STRING");
    m_property = atom(connection, "ZUV_MARKED_TEXT");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

primarySelection::~primarySelection()
{
    if (!m_window)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (auto* display = x11Application()) {
        xcb_destroy_window(display->connection(), m_window);
        xcb_flush(display->connection());
    }
}

bool primarySelection::isAvailable()
{
    auto* display = x11Application();
    return display && display->connection();
}

void primarySelection::request()
{
    if (!m_window)
        return;
    xcb_connection_t* connection = x11Application()->connection();
    xcb_convert_selection(connection, m_window, m_primary, m_utf8, m_property, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

bool primarySelection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
    if (notify->requestor != m_window || notify->selection != m_primary)
        return false;
    readReply(notify->property != XCB_ATOM_NONE);
    return true;
}

void primarySelection::readReply(bool converted)
{
    if (!converted) {
        Q_EMIT textReceived(QString());
        return;
    }
    xcb_connection_t* connection = x11Application()->connection();
    // A marked number is short: 64 KiB is plenty, and the property is
    // deleted with the read. An owner that answers by increments (INCR,
    // for large texts) gives no text.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                16384),
                               nullptr),
        &std::free);
    QString text;
    if (reply && reply->format == 8 && (reply->type == m_utf8 || reply->type == XCB_ATOM_STRING)) {
        const char* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        text = reply->type == m_utf8 ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);
    }
    Q_EMIT textReceived(text);
}

} // namespace zuv
