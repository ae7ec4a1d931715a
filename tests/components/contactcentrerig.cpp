/*
 * Runs a contact centre feature beside the program's own, with the program's directory and window
 * but a recorder behind its REST layer. The inner shell passes notices and navigation on to the
 * program and overrides only whether the window is active. The constructor wires the feature to
 * the directory's own user and search, makes it the instance QML sees, and registers its managers
 * for clicks on notices.
 */
#include "contactcentrerig.h"

#include "platformrecorder.h"

#include "app/application.h"
#include "app/modules.h"
#include "backend/featureservices.h"
#include "backend/featureshell.h"
#include "backend/restapimanager.h"
#include "backend/services.h"
#include "contactcentre/contactcentrefeature.h"
#include "contacts/contact.h"

// The program's window, which the user is always looking at.
class contactCentreRig::shell final : public zuv::featureShell
{
public:
    // Keeps only a reference, so the program's shell has to outlive the rig.
    explicit shell(zuv::featureShell& program) : m_program(program) {}

    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) override
    {
        m_program.showNotification(id, type, timeout, data);
    }
    void removeNotification(const QString& id) override { m_program.removeNotification(id); }
    void navigateTo(const QString& module, const QJsonObject& initData) override
    {
        m_program.navigateTo(module, initData);
    }
    // A fixed answer keeps the cases independent of which window the desktop has in front.
    bool isWindowActive() const override { return true; }
    QString currentModuleObjectName() const override { return m_program.currentModuleObjectName(); }
    QString currentSubmoduleObjectName() const override { return m_program.currentSubmoduleObjectName(); }

private:
    zuv::featureShell& m_program;
};

// Members are initialised in the order the class declares them, not the order written here. The
// recorder has to stay declared before the REST layer made from it, and the feature last, so that
// it is destroyed before everything it uses.
contactCentreRig::contactCentreRig(zuv::application& app)
    : m_platform(std::make_unique<platformRecorder>())
    , m_shell(std::make_unique<shell>(app.modules()->shell()))
    , m_rest(m_platform->makeRest())
{
    zuv::featureServices shared = zuv::featureServices::of(*app.services(), m_shell.get());
    shared.rest = m_rest.get();
    shared.events = nullptr;
    zuv::directoryFeature* directory = app.modules()->directory();
    m_feature = std::make_unique<zuv::contactCentreFeature>(shared, directory->contactsModel());
    // The direct call below covers the user already known; the signal brings later changes. With
    // the feature as context object, the connections end when it is destroyed.
    const auto followOwnUser = [this, directory] { m_feature->setOwnUser(directory->ownUser()); };
    followOwnUser();
    QObject::connect(directory, &zuv::directoryFeature::ownUserChanged, m_feature.get(), followOwnUser);
    QObject::connect(directory, &zuv::directoryFeature::searchTextChanged, m_feature.get(),
                     [this, directory] { m_feature->setSearchText(directory->searchText()); });
    zuv::contactCentreFeature::setQmlInstance(m_feature.get());
    // The notices' clicks reach the rig's queues and chats.
    using origin = zuv::NotificationOrigin;
    zuv::notificationRoutes& routes = app.notificationRoutes();
    routes.add(origin::QueueCaller, m_feature->queuesManager());
    routes.add(origin::QueueLongWait, m_feature->queuesManager());
    routes.add(origin::WebchatSession, m_feature->webchatSessionsManager());
    routes.add(origin::WebchatMessage, m_feature->webchatSessionsManager());
}

// Defaulted here and not in the header, where the recorder, shell, REST layer and feature are only
// declared: unique_ptr needs the complete types to delete them.
contactCentreRig::~contactCentreRig() = default;

void contactCentreRig::useRecorder()
{
    // The constructor does not call this, so a case whose requests build on the variable has to do
    // so first.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
}
