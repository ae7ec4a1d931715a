/*
 * Keeps an entry for each account object, pairing it with its library account and retry timer.
 * attach() has to supply the core before create(), which registers the entry and lets modify()
 * fill in the settings. The library's reports come back through registrationChanged(), which finds
 * the account object again, starts or stops the retry and tells the owner. Credentials, media and
 * keep-alive settings sit on the shared core, so the latest modify() decides them for all
 * accounts.
 */
#include "sip/engine/linphoneaccounts.h"
#include "sip/engine/linphonestrings.h"

#include "base/timer.h"
#include "base/timesource.h"
#include "sip/engine/engineerror.h"

#include <QRandomGenerator>

#include <linphone++/linphone.hh>

namespace zuv::engine {

namespace {

const QString title = QStringLiteral("account");

// Throws rather than returning null, so callers use the result unchecked.
std::shared_ptr<linphone::Address> address(const QString& uri)
{
    auto result = linphone::Factory::get()->createAddress(utf8(uri));
    if (!result)
        throw error(0, title, QStringLiteral("not a SIP address: ") + uri);
    return result;
}

} // namespace

struct linphoneAccounts::entry
{
    std::shared_ptr<linphone::Account> library;
    // A failed registration is tried again: first after firstRetry,
    // then every retry seconds, each with up to randomRetry more.
    std::unique_ptr<timer> retry;
    int firstRetrySec = 0;
    int retrySec = 0;
    int randomRetrySec = 0;
    // Set by the first failure and cleared by stopRetry(); chooses between the two intervals.
    bool failedBefore = false;
};

linphoneAccounts::linphoneAccounts(reports& owner, timeSource& time)
    : m_owner(owner)
    , m_time(time)
{
}

linphoneAccounts::~linphoneAccounts() = default;

void linphoneAccounts::attach(std::shared_ptr<linphone::Core> core)
{
    m_core = std::move(core);
}

void linphoneAccounts::detach()
{
    // The entries stay in the map, so a later remove() still finds them and, with no core left,
    // merely erases them.
    for (auto& [object, e] : m_accounts)
        m_core->removeAccount(e->library);
    m_core.reset();
}

int linphoneAccounts::create(account& acc, const accountConfig& config)
{
    if (!m_core)
        throw error(0, title, QStringLiteral("the library is not running"));
    auto library = m_core->createAccount(m_core->createAccountParams());
    // The entry has to exist before modify(), which looks the account up; both failure paths below
    // take it out again.
    m_accounts[&acc] = std::make_unique<entry>();
    m_accounts[&acc]->library = library;
    try {
        modify(acc, config);
    } catch (const error&) {
        m_accounts.erase(&acc);
        throw;
    }
    if (m_core->addAccount(library) != 0) {
        m_accounts.erase(&acc);
        throw error(0, title, QStringLiteral("the library refused the account"));
    }
    // Outgoing calls take their From from the default account.
    m_core->setDefaultAccount(library);
    // Ids count up from 0 and are not reused after a removal.
    return m_nextId++;
}

void linphoneAccounts::modify(account& acc, const accountConfig& config)
{
    const auto found = m_accounts.find(&acc);
    if (found == m_accounts.end())
        throw error(0, title, QStringLiteral("no such account"));
    entry& e = *found->second;
    // Both addresses are parsed before anything changes, so a malformed one leaves the account and
    // the core as they were.
    auto identity = address(config.idUri);
    auto registrar = address(config.registrarUri);
    auto params = e.library->getParams()->clone();
    error::check(params->setIdentityAddress(identity), title, QStringLiteral("invalid identity"));
    error::check(params->setServerAddress(registrar), title, QStringLiteral("invalid registrar"));
    params->setExpires(config.timeoutSec);
    params->enableRegister(true);

    // The core would otherwise keep credentials from earlier settings beside the new ones.
    m_core->clearAllAuthInfo();
    for (const authCredential& credential : config.authCreds) {
        const QString realm = credential.realm == QLatin1String("*") ? QString() : credential.realm;
        m_core->addAuthInfo(linphone::Factory::get()->createAuthInfo(utf8(credential.username), "",
                                                                     utf8(credential.password), "", utf8(realm), ""));
    }
    applyCoreSettings(config);

    // Stored before setParams(), so a failure reported from then on uses the new intervals; a
    // retry timer already running keeps its old delay.
    e.firstRetrySec = config.firstRetryIntervalSec;
    e.retrySec = config.retryIntervalSec;
    e.randomRetrySec = config.randomRetryIntervalSec;
    error::check(e.library->setParams(params), title, QStringLiteral("the library refused the settings"));
}

// Media and keep-alive settings are the core's; the program has one account.
void linphoneAccounts::applyCoreSettings(const accountConfig& config)
{
    // Both ends are inclusive: port 4000 with a range of 10 gives 4000 to 4009, and a range of 0
    // or 1 gives just 4000.
    if (config.rtpPort > 0)
        m_core->setAudioPortRange(config.rtpPort, config.rtpPort + qMax(0, config.rtpPortRange - 1));
    if (config.rtpDscp >= 0)
        m_core->setAudioDscp(config.rtpDscp);
    // The library's setting is in milliseconds: 15 seconds become 15000.
    m_core->getConfig()->setInt("sip", "keepalive_period", config.udpKaIntervalSec * 1000);
    m_core->enableKeepAlive(config.udpKaIntervalSec > 0);
    m_core->enableIpv6(config.ipv6);
    // Any use but disabled asks for SRTP; only mandatory, set below, rules out calls without it.
    const auto encryption =
        config.srtp == srtpUse::disabled ? linphone::MediaEncryption::None : linphone::MediaEncryption::SRTP;
    error::check(m_core->setMediaEncryption(encryption), title, QStringLiteral("SRTP is not available"));
    m_core->setMediaEncryptionMandatory(config.srtp == srtpUse::mandatory);
}

void linphoneAccounts::remove(account& acc)
{
    const auto found = m_accounts.find(&acc);
    if (found == m_accounts.end())
        return;
    if (m_core)
        m_core->removeAccount(found->second->library);
    m_accounts.erase(found);
}

account* linphoneAccounts::accountOf(const std::shared_ptr<linphone::Account>& library) const
{
    for (const auto& [object, e] : m_accounts) {
        if (e->library == library)
            return object;
    }
    return nullptr;
}

// The map is ordered by object address, so with several accounts this need not be the one created
// first.
account* linphoneAccounts::first() const
{
    return m_accounts.empty() ? nullptr : m_accounts.begin()->first;
}

bool linphoneAccounts::registering() const
{
    for (const auto& [object, e] : m_accounts) {
        if (e->library->getState() == linphone::RegistrationState::Progress)
            return true;
    }
    return false;
}

std::set<int> linphoneAccounts::serverPorts() const
{
    std::set<int> ports;
    // An address without a port counts with SIP's default, 5061 for TLS and 5060 otherwise; the
    // set holds a shared port once.
    auto note = [&ports](const std::shared_ptr<const linphone::Address>& address) {
        if (!address)
            return;
        const int port = address->getPort();
        ports.insert(port > 0 ? port : (address->getTransport() == linphone::TransportType::Tls ? 5061 : 5060));
    };
    for (const auto& [object, e] : m_accounts) {
        const auto params = e->library->getParams();
        note(params->getServerAddress());
        for (const auto& route : params->getRoutesAddresses())
            note(route);
    }
    return ports;
}

// Unlike serverPorts(), leaves an unnamed port as 0 and keeps duplicates.
std::vector<sipServer> linphoneAccounts::registeredServers() const
{
    std::vector<sipServer> servers;
    auto note = [&servers](const std::shared_ptr<const linphone::Address>& address) {
        if (address)
            servers.push_back(sipServer{text(address->getDomain()), qMax(0, address->getPort())});
    };
    for (const auto& [object, e] : m_accounts) {
        if (e->library->getState() != linphone::RegistrationState::Ok)
            continue;
        const auto params = e->library->getParams();
        note(params->getServerAddress());
        for (const auto& route : params->getRoutesAddresses())
            note(route);
    }
    return servers;
}

void linphoneAccounts::registrationChanged(const std::shared_ptr<linphone::Account>& library,
                                           linphone::RegistrationState state, const std::string& message)
{
    account* object = accountOf(library);
    // Reports for an account no longer in the map end here; scheduleRetry() and stopRetry() rely
    // on the entry being there.
    if (!object)
        return;
    m_owner.noteActivity();
    const QString phrase = QString::fromStdString(message);
    using R = linphone::RegistrationState;
    switch (state) {
    case R::Progress:
        m_owner.reportRegStarted(*object, library->getParams()->registerEnabled());
        break;
    case R::Ok:
        // The timer is dealt with before the owner is told, so nothing here touches the entry
        // after the owner's callback.
        stopRetry(*object);
        m_owner.reportRegState(*object,
                               regStateInfo{0, 200, static_cast<unsigned>(library->getParams()->getExpires()), phrase});
        break;
    case R::Cleared:
        stopRetry(*object);
        m_owner.reportRegState(*object, regStateInfo{0, 200, 0, phrase});
        break;
    case R::Failed: {
        const auto info = library->getErrorInfo();
        // Without error information the code is 0 and the report's own message serves as the
        // phrase.
        const int code = info ? info->getProtocolCode() : 0;
        scheduleRetry(*object);
        m_owner.reportRegState(*object,
                               regStateInfo{0, code, 0, info ? QString::fromStdString(info->getPhrase()) : phrase});
        break;
    }
    case R::None:
        break;
    }
}

// With a first interval of 5, a later one of 60 and a random part of 10, the first failure waits 5
// to 15 seconds and the following ones 60 to 70. A sum of 0 starts no timer.
void linphoneAccounts::scheduleRetry(account& object)
{
    entry& e = *m_accounts.at(&object);
    // With registering switched off there is nothing to try again.
    if (!e.library->getParams()->registerEnabled())
        return;
    // Created and connected once, then reused: connecting at each failure would refresh several
    // times per timeout.
    if (!e.retry) {
        e.retry = m_time.createTimer();
        e.retry->setSingleShot(true);
        auto library = e.library;
        QObject::connect(e.retry.get(), &timer::timeout, e.retry.get(), [library] { library->refreshRegister(); });
    }
    const int base = e.failedBefore ? e.retrySec : e.firstRetrySec;
    const int spread = e.randomRetrySec > 0 ? QRandomGenerator::global()->bounded(e.randomRetrySec + 1) : 0;
    e.failedBefore = true;
    if (base + spread > 0)
        e.retry->start((base + spread) * 1000);
}

// Also forgets the earlier failures, so the next one waits the first interval again.
void linphoneAccounts::stopRetry(account& object)
{
    entry& e = *m_accounts.at(&object);
    e.failedBefore = false;
    if (e.retry)
        e.retry->stop();
}

} // namespace zuv::engine
