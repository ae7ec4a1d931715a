#pragma once

#include "contactcentre/allcallers.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/omnigroups.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatsessions.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The contact-centre feature: its collections, selections and counter (the
// context it derives from) and the managers of the queues, the all-queues
// history, the omnichannel groups and the live web chat, all built from the
// shared services. QML reaches it as the singleton ZUVContactCentre of the
// module zuv.contactcentre:
//
//     import zuv.contactcentre
//     ListView { model: ZUVContactCentre.visibleQueues }
//     onClicked: ZUVContactCentre.webchatSessionsManager.qmlReserveSession(chat)
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; each engine gets that
// one instance and never owns it. Without one, ZUVContactCentre reads as
// null.
class contactCentreFeature : public zuv::contactCentreContext
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVContactCentre)
    QML_SINGLETON
    // The call queues: load, stored order, queue events, the one-second tick.
    Q_PROPERTY(zuv::queues* queuesManager READ queuesManager CONSTANT)
    // The all-queues call and web chat history.
    Q_PROPERTY(zuv::allCallers* allCallersManager READ allCallersManager CONSTANT)
    // The omnichannel groups.
    Q_PROPERTY(zuv::omnigroups* omnigroupsManager READ omnigroupsManager CONSTANT)
    // The live web chat: sessions, their notices, the own chat history.
    Q_PROPERTY(zuv::webchatSessions* webchatSessionsManager READ webchatSessionsManager CONSTANT)

public:
    // See contactCentreContext for what may be null.
    contactCentreFeature(const featureServices& shared, zuv::contactsModel* directory, QObject* parent = nullptr);
    ~contactCentreFeature() override;

    // The instance every engine's ZUVContactCentre is; null: none. A
    // feature that goes takes itself out.
    static void setQmlInstance(contactCentreFeature* feature);
    static contactCentreFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::queues* queuesManager() { return &m_queuesManager; }
    zuv::allCallers* allCallersManager() { return &m_allCallersManager; }
    zuv::omnigroups* omnigroupsManager() { return &m_omnigroupsManager; }

private:
    zuv::queues m_queuesManager;
    zuv::allCallers m_allCallersManager;
    zuv::omnigroups m_omnigroupsManager;
    // After the queues and the groups, whose signals it takes.
    zuv::webchatSessions m_webchatSessionsManager;
};

} // namespace zuv
