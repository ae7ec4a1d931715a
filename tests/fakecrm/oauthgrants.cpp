/*
 * Issues and checks the codes and tokens of the fake OAuth services, all in memory. A code from
 * issueCode or a device code from startDevice is traded once for an access and a refresh token,
 * and refresh then mints further access tokens. Each of these trades checks the client first and
 * ends in mint, which records the tokens that isValidAccess later looks up. Failures come back as
 * an outcome with a non-empty error, which callers must test before they use the tokens.
 */
#include "tests/fakecrm/oauthgrants.h"

#include <QCryptographicHash>

namespace {

oauthGrants::outcome failed(const QString& error, const QString& description)
{
    return {error, description, {}};
}

} // namespace

oauthGrants::oauthGrants()
{
    reset();
}

// m_serial runs on, so a code or token from before the reset is not issued a second time and stays
// unknown afterwards.
void oauthGrants::reset()
{
    m_clients = {{"hubspot", {"hubspot-client", "hubspot-secret"}},
                 {"pipedrive", {"pipedrive-client", "pipedrive-secret"}},
                 {"salesforce", {"salesforce-client", "salesforce-secret"}}};
    m_codes.clear();
    m_access.clear();
    m_refresh.clear();
    m_devices.clear();
    m_deviceAnswers = QStringList{"authorization_pending"};
    m_lifetimeSeconds = 1800;
    m_autoApprove = false;
}

bool oauthGrants::knowsClient(const QString& family, const QString& clientId) const
{
    return m_clients.contains(family) && !clientId.isEmpty() && m_clients.value(family).id == clientId;
}

// One counter serves all prefixes, so no number comes twice: a first HubSpot login gives
// hubspot/code-1, hubspot-access-2 and hubspot-refresh-3.
QString oauthGrants::next(const QString& prefix)
{
    return QStringLiteral("%1-%2").arg(prefix).arg(++m_serial);
}

QString oauthGrants::issueCode(const QString& family, const QString& clientId, const QString& redirectUri,
                               const QString& challenge)
{
    // A "/" makes a client that does not decode the code before it sends it back fail.
    const QString value = next(family + "/code");
    m_codes.insert(value, {family, clientId, redirectUri, challenge});
    return value;
}

// An unknown family yields an empty client here. The test of own.id keeps an empty id and secret
// from matching it. On success *failure stays untouched.
bool oauthGrants::checkClient(const QString& family, const client& presented, outcome* failure) const
{
    const client own = m_clients.value(family);
    if (presented.id == own.id && presented.secret == own.secret && !own.id.isEmpty())
        return true;
    *failure = failed("invalid_client", "unknown client or wrong client secret");
    return false;
}

// Without a refreshToken a new one is made, otherwise the given one is kept. The expiry is fixed
// here, so a later setLifetimeSeconds changes only tokens minted after it.
oauthGrants::tokens oauthGrants::mint(const QString& family, const QString& refreshToken)
{
    tokens value{next(family + "-access"), refreshToken.isEmpty() ? next(family + "-refresh") : refreshToken,
                 m_lifetimeSeconds};
    m_access.insert(value.access, {family, QDateTime::currentDateTimeUtc().addSecs(m_lifetimeSeconds)});
    m_refresh.insert(value.refresh, family);
    return value;
}

oauthGrants::outcome oauthGrants::exchangeCode(const QString& family, const QString& value, const client& presented,
                                               const QString& redirectUri, const QString& verifier)
{
    outcome result;
    if (!checkClient(family, presented, &result))
        return result;
    // A wrong client or redirect_uri leaves the code in place for another try; a wrong verifier
    // below uses it up, as success does.
    const auto found = m_codes.constFind(value);
    if (found == m_codes.cend() || found->family != family || found->clientId != presented.id)
        return failed("invalid_grant", "unknown or used authorization code");
    if (found->redirectUri != redirectUri)
        return failed("invalid_grant", "redirect_uri differs from the authorization request's");
    // S256 of RFC 7636: the SHA-256 of the verifier in URL-safe Base64 without padding, so 32
    // bytes give 43 characters. Padding or the plain alphabet would break the comparison with the
    // client's challenge.
    const QString hashed = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (found->challenge.isEmpty() ? !verifier.isEmpty() : hashed != found->challenge) {
        m_codes.erase(found);
        return failed("invalid_grant", "code_verifier does not match the authorization request's code_challenge");
    }
    m_codes.erase(found);
    return {{}, {}, mint(family)};
}

oauthGrants::outcome oauthGrants::refresh(const QString& family, const QString& refreshToken,
                                          const client& presented)
{
    outcome result;
    if (!checkClient(family, presented, &result))
        return result;
    // An unknown token gives an empty family here, which differs from the caller's.
    if (m_refresh.value(refreshToken) != family)
        return failed("invalid_grant", "unknown refresh token");
    return {{}, {}, mint(family, refreshToken)};
}

// The expiry must lie strictly ahead, so a lifetime of 0 seconds gives tokens that are expired
// from the start.
bool oauthGrants::isValidAccess(const QString& family, const QString& token) const
{
    const auto found = m_access.constFind(token);
    return found != m_access.cend() && found->first == family && found->second > QDateTime::currentDateTimeUtc();
}

// Works because expired entries stay in m_access until reset.
bool oauthGrants::isExpiredAccess(const QString& family, const QString& token) const
{
    const auto found = m_access.constFind(token);
    return found != m_access.cend() && found->first == family && !isValidAccess(family, token);
}

oauthGrants::deviceGrant oauthGrants::startDevice(const QString& clientId)
{
    // The braces are evaluated left to right: with m_serial at 4, next() makes salesforce-device-5
    // and the user code becomes USER6. The increment below then claims the 6.
    const deviceGrant grant{next("salesforce-device"), QStringLiteral("USER%1").arg(m_serial + 1)};
    ++m_serial;
    m_devices.insert(grant.deviceCode, {clientId, grant.userCode, false, 0});
    return grant;
}

bool oauthGrants::approveUserCode(const QString& userCode)
{
    for (device& entry : m_devices) {
        if (entry.userCode == userCode) {
            entry.approved = true;
            return true;
        }
    }
    return false;
}

oauthGrants::outcome oauthGrants::pollDevice(const QString& deviceCode, const client& presented)
{
    outcome result;
    if (!checkClient("salesforce", presented, &result))
        return result;
    const auto found = m_devices.find(deviceCode);
    if (found == m_devices.end() || found->clientId != presented.id)
        return failed("invalid_grant", "unknown device code");
    // The scripted answers come first, even when the user has already approved. With the default
    // single answer, poll 0 gets authorization_pending, and poll 1 is the first that can bring
    // tokens.
    const int poll = found->polls++;
    if (poll < m_deviceAnswers.size())
        return failed(m_deviceAnswers.at(poll), "answer " + QString::number(poll + 1) + " of the scripted polls");
    if (!found->approved && !m_autoApprove)
        return failed("authorization_pending", "the user has not confirmed the code yet");
    m_devices.erase(found);
    return {{}, {}, mint("salesforce")};
}
