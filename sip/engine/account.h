#pragma once

#include "sip/engine/accountconfig.h"
#include "sip/engine/callinfo.h"

namespace zuv::engine {

class endpoint;

// A SIP account of the endpoint. Derive from it and override the callbacks;
// they run on the SIP thread. Failing operations throw engine::error.
class account
{
public:
    explicit account(endpoint& ep);
    virtual ~account();
    account(const account&) = delete;
    account& operator=(const account&) = delete;

    // Adds the account to the library; it registers at once.
    void create(const accountConfig& config);
    // Replaces the configuration of a created account; it registers again.
    void modify(const accountConfig& config);
    bool isValid() const { return m_id >= 0; }
    // -1 until created.
    int getId() const { return m_id; }

    endpoint& ep() const { return m_endpoint; }

    // A registration (renew true) or an unregistration (false) starts.
    virtual void onRegStarted(bool renew);
    virtual void onRegState(const regStateInfo& info);
    // A new INVITE in slot param.callId. Create a call object on that slot
    // here to answer or refuse it.
    virtual void onIncomingCall(const incomingCallParam& param);

private:
    endpoint& m_endpoint;
    int m_id = -1;
};

} // namespace zuv::engine
