#pragma once

#include "sip/callselection.h"

namespace zuv {

class call;
class models;

// The softphone's view of the call the user has selected: the model hub's
// selected call, when it is a call item.
class appCallSelection final : public callSelection
{
public:
    // hub must outlive the selection.
    explicit appCallSelection(const models& hub);

    listItem* item() const override;
    int sipCallId() const override;
    void setMicrophone(int deviceId) const override;
    void setSpeakers(int deviceId) const override;

private:
    call* selected() const;

    const models& m_hub;
};

} // namespace zuv
