#pragma once

#include "sip/callselection.h"

namespace zuv {

class call;
class callsFeature;

// The softphone's view of the call the user has selected: the calls
// feature's selected call, when it is a call item.
class appCallSelection final : public callSelection
{
public:
    // feature must outlive the selection, which reads it only after it is
    // built (the composition builds the feature later).
    explicit appCallSelection(const callsFeature* feature);

    listItem* item() const override;
    int sipCallId() const override;
    void setMicrophone(int deviceId) const override;
    void setSpeakers(int deviceId) const override;

private:
    call* selected() const;

    const callsFeature* m_feature;
};

} // namespace zuv
