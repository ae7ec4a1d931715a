#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zuv {

class auth;
class settings;

// What starts after a sign-in, in three stages. Each time the login status
// becomes Success the periodic save is switched on and the first stage runs
// (any other status switches the save off and starts nothing); the later
// stages run each time the signal given for them is emitted while signed
// in. A stage with no such signal runs right after the stage before it, so
// a manager that ends a stage can come later without the stages after it
// waiting for nothing.
// Inside a stage the managers start in the order they were added. Nothing is
// guarded: a second Success runs the whole chain again.
//
// The chain also tells when the data of a sign-in has arrived (loading):
// it waits for the signal of a later stage only while that stage or one
// after it has managers to start, and for each manager added with a loaded
// signal until that signal comes. What is not built is not waited for.
class startChain : public QObject
{
    Q_OBJECT
    // The data of the last sign-in is still on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The stage whose data is awaited; -1 while nothing is.
    Q_PROPERTY(int awaitedStage READ awaitedStage NOTIFY loadingChanged)

public:
    enum class stage {
        signedIn,           // the directory load
        directoryLoaded,    // the permissions, then the managers that need the directory
        permissionsApplied, // the managers that need the permissions
    };
    Q_ENUM(stage)

    // login and store must outlive the chain.
    startChain(auth* login, settings* store, QObject* parent = nullptr);

    // The step runs at the stage, after those added before it.
    void add(stage at, std::function<void()> step) { m_stages.at(index(at)).push_back({std::move(step), false}); }

    // The manager's init() runs at the stage, after those added before it.
    template <class manager>
    void add(stage at, manager* starting)
    {
        add(at, [starting] { starting->init(); });
    }

    // Likewise, and the loading waits for the manager's loaded signal after
    // each of its starts.
    template <class manager>
    void add(stage at, manager* starting, void (manager::*loaded)())
    {
        std::vector<entry>& managers = m_stages.at(index(at));
        const std::size_t position = managers.size();
        managers.push_back({[starting] { starting->init(); }, true});
        connect(starting, loaded, this, [this, at, position] { loadArrived(at, position); });
    }

    // Likewise; a failed load ends the wait as well.
    template <class manager>
    void add(stage at, manager* starting, void (manager::*loaded)(), void (manager::*failed)())
    {
        add(at, starting, loaded);
        const std::size_t position = m_stages.at(index(at)).size() - 1;
        connect(starting, failed, this, [this, at, position] { loadArrived(at, position); });
    }

    // Every emission of signal while signed in runs the stage, which then
    // no longer follows the stage before it. A load of an earlier sign-in
    // that ends after a failed one starts nothing.
    template <class sender>
    void runOn(stage at, sender* emitter, void (sender::*signal)())
    {
        m_triggered.at(index(at)) = true;
        connect(emitter, signal, this, [this, at] {
            if (m_signedIn)
                run(at);
        });
    }

    bool loading() const { return awaited().has_value(); }
    int awaitedStage() const;

Q_SIGNALS:
    void loadingChanged();

private:
    struct entry
    {
        std::function<void()> init;
        bool reportsLoaded;
        // Started in this sign-in's chain and its data not yet arrived.
        bool pending = false;
    };

    static std::size_t index(stage at) { return static_cast<std::size_t>(at); }
    void run(stage at);
    void onStatusChanged();
    void loadArrived(stage at, std::size_t position);
    // Whether the stage or one after it starts any manager.
    bool hasWork(std::size_t from) const;
    std::optional<stage> awaited() const;
    // Tells a change of the awaited stage, in the log too.
    void followLoading();

    auth* m_login;
    settings* m_store;
    static constexpr std::size_t stageCount = 3;
    std::array<std::vector<entry>, stageCount> m_stages;
    // Stages that wait for a signal of their own.
    std::array<bool, stageCount> m_triggered{};
    // Stages that have run since the last Success.
    std::array<bool, stageCount> m_ran{};
    bool m_signedIn = false;
    // The awaited stage last notified (-1: none).
    int m_notified = -1;
    // Each sign-in's chain logs what it waits for at least once.
    bool m_logged = true;
};

} // namespace zuv
