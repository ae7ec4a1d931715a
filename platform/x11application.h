#pragma once

#include <QGuiApplication>

namespace zuv {

// The X11 connection of the running application; null without a GUI
// application or on another windowing system.
inline QNativeInterface::QX11Application* x11Application()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace zuv
