#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <vector>

namespace zuv {

class auth;
class settings;

// What starts after a sign-in, in three stages. Each time the login status
// becomes Success the periodic save is switched on and the first stage runs
// (any other status switches the save off and starts nothing); the later
// stages run each time the signal given for them is emitted. A stage with no
// such signal runs right after the stage before it, so a manager that ends a
// stage can come later without the stages after it waiting for nothing.
// Inside a stage the managers start in the order they were added. Nothing is
// guarded: a second Success runs the whole chain again.
class startChain : public QObject
{
    Q_OBJECT

public:
    enum class stage {
        signedIn,           // the directory load
        directoryLoaded,    // the permissions, then the managers that need the directory
        permissionsApplied, // the managers that need the permissions
    };

    // login and store must outlive the chain.
    startChain(auth* login, settings* store, QObject* parent = nullptr);

    // The manager's init() runs at the stage, after those added before it.
    template <class manager>
    void add(stage at, manager* starting)
    {
        m_stages.at(index(at)).push_back([starting] { starting->init(); });
    }

    // Every emission of signal runs the stage, which then no longer
    // follows the stage before it.
    template <class sender>
    void runOn(stage at, sender* emitter, void (sender::*signal)())
    {
        m_triggered.at(index(at)) = true;
        connect(emitter, signal, this, [this, at] { run(at); });
    }

private:
    static std::size_t index(stage at) { return static_cast<std::size_t>(at); }
    void run(stage at);
    void onStatusChanged();

    auth* m_login;
    settings* m_store;
    static constexpr std::size_t stageCount = 3;
    std::array<std::vector<std::function<void()>>, stageCount> m_stages;
    // Stages that wait for a signal of their own.
    std::array<bool, stageCount> m_triggered{};
};

} // namespace zuv
