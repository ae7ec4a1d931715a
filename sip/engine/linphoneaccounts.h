#pragma once

#include "sip/engine/accountconfig.h"
#include "sip/engine/sipserver.h"

#include <linphone++/enums.hh>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace linphone {
class Account;
class Core;
} // namespace linphone

namespace zuv {
class timeSource;
class timer;
} // namespace zuv

namespace zuv::engine {

class account;

// The accounts of a liblinphone core: their settings, the library's reports
// of their registration turned into the endpoint's, and the retries of a
// failed registration on the time source. Lives on the SIP thread.
class linphoneAccounts
{
public:
    // What the accounts tell the endpoint.
    class reports
    {
    public:
        virtual ~reports() = default;
        virtual void reportRegStarted(account& acc, bool renew) = 0;
        virtual void reportRegState(account& acc, const regStateInfo& info) = 0;
        // The library was asked for something it answers within a few turns.
        virtual void noteActivity() = 0;
    };

    // time: where the retries take their time from.
    linphoneAccounts(reports& owner, timeSource& time);
    ~linphoneAccounts();
    linphoneAccounts(const linphoneAccounts&) = delete;
    linphoneAccounts& operator=(const linphoneAccounts&) = delete;

    // The core the accounts are made on; detach() takes them off it, and
    // only their removal is left.
    void attach(std::shared_ptr<linphone::Core> core);
    void detach();

    // Returns the account's id. Throws engine::error when the library
    // refuses the account or its settings; nothing is kept then.
    int create(account& acc, const accountConfig& config);
    // Throws engine::error for an unknown account or refused settings.
    void modify(account& acc, const accountConfig& config);
    void remove(account& acc);

    // The library's report of a registration.
    void registrationChanged(const std::shared_ptr<linphone::Account>& library, linphone::RegistrationState state,
                             const std::string& message);
    // Whether a registration is under way.
    bool registering() const;
    // The ports of the registrars and proxies the accounts use.
    std::set<int> serverPorts() const;
    // The registrars and proxies of the accounts registered now.
    std::vector<sipServer> registeredServers() const;
    // The account that takes incoming calls; null when there is none.
    account* first() const;

private:
    struct entry;

    account* accountOf(const std::shared_ptr<linphone::Account>& library) const;
    void applyCoreSettings(const accountConfig& config);
    void scheduleRetry(account& object);
    void stopRetry(account& object);

    reports& m_owner;
    timeSource& m_time;
    std::shared_ptr<linphone::Core> m_core;
    std::map<account*, std::unique_ptr<entry>> m_accounts;
    int m_nextId = 0;
};

} // namespace zuv::engine
