/*
 * Hands QML the build's constants, converted from Latin-1 text on each read, and addresses based
 * on the documentation URL that the constructor fetches once.
 */
#include "base/productfacts.h"

#include "base/appinfo.h"
#include "base/deployment.h"

namespace zuv {

productFacts::productFacts(QObject* parent) : QObject(parent), m_docsUrl(deployment::docsUrl()) {}

QString productFacts::version() const
{
    return QString::fromLatin1(appInfo::version);
}

QString productFacts::branch() const
{
    return QString::fromLatin1(appInfo::branch);
}

QString productFacts::branding() const
{
    return QString::fromLatin1(appInfo::branding);
}

QString productFacts::name() const
{
    return QString::fromLatin1(appInfo::productName);
}

QString productFacts::resetPasswordUrl() const
{
    // Adds the slash only where it is lacking: "docs" and "docs/" both give "docs/forgotpassword".
    return m_docsUrl + (m_docsUrl.endsWith('/') ? "" : "/") + "forgotpassword";
}

} // namespace zuv
