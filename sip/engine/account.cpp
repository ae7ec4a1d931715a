/*
 * Ties the object to one account of the endpoint: create() obtains the id, modify() requires it
 * and the destructor gives the account back. A negative m_id means not created.
 */
#include "sip/engine/account.h"

#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"

namespace zuv::engine {

account::account(endpoint& ep)
    : m_endpoint(ep)
{
}

account::~account()
{
    if (isValid()) {
        m_endpoint.accountRemove(*this);
        m_endpoint.removeAccount(this);
    }
}

void account::create(const accountConfig& config)
{
    if (isValid())
        throw error(0, QStringLiteral("account create"), QStringLiteral("the account exists already"));
    // If accountCreate() throws, m_id stays -1, so the destructor removes nothing and create() may
    // be called again.
    m_id = m_endpoint.accountCreate(*this, config);
    m_endpoint.addAccount(this);
}

void account::modify(const accountConfig& config)
{
    if (!isValid())
        throw error(0, QStringLiteral("account modify"), QStringLiteral("the account was not created"));
    m_endpoint.accountModify(*this, config);
}

void account::onRegStarted(bool) {}
void account::onRegState(const regStateInfo&) {}
void account::onIncomingCall(const incomingCallParam&) {}

} // namespace zuv::engine
