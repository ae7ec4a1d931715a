#pragma once

namespace zuv {

class listItem;

// The call the user has selected, which the calls layer above the softphone
// keeps and the composition root implements: the headsets activate its SIP
// call, the audio preferences hand it the devices the user chooses.
class callSelection
{
public:
    virtual ~callSelection() = default;

    // The selected call's item, whose dataChanged tells of a new SIP call;
    // null when no call is selected.
    virtual listItem* item() const = 0;
    // Its SIP call id; -1 when no call is selected or it has no SIP call.
    virtual int sipCallId() const = 0;
    // The engine's device index for its microphone, or its speakers;
    // nothing when no call is selected.
    virtual void setMicrophone(int deviceId) const = 0;
    virtual void setSpeakers(int deviceId) const = 0;
};

} // namespace zuv
