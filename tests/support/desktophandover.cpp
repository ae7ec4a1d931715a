/*
 * Registers itself as Qt's handler for one URL scheme while it lives, and keeps the URLs it
 * receives.
 */
#include "tests/support/desktophandover.h"

#include <QDesktopServices>

desktopHandover::desktopHandover(const QString& scheme)
    : m_scheme(scheme)
{
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

desktopHandover::~desktopHandover()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void desktopHandover::open(const QUrl& url)
{
    opened.append(url);
}
