/*
 * Builds the exception that check() throws for a non-zero status; its UTF-8 text is made at
 * construction, so what() need not allocate.
 */
#include "sip/engine/engineerror.h"

namespace zuv::engine {

error::error(int status, const QString& title, const QString& reason)
    : m_status(status)
    , m_title(title)
    , m_reason(reason)
    , m_what((title + QStringLiteral(": ") + reason).toUtf8())
{
}

void error::check(int status, const QString& title, const QString& reason)
{
    if (status != 0)
        throw error(status, title, reason);
}

} // namespace zuv::engine
