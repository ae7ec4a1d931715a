#pragma once

#include "contactcentre/omnigroup.h"

#include <QObject>
#include <QSharedPointer>

namespace zuv {

class contactCentreContext;

// Loads the user's omnichannel groups into the hub's list, keeping those
// with a web chat channel; every load replaces what an earlier one (or an
// earlier account) left there.
class omnigroups : public QObject
{
    Q_OBJECT

public:
    explicit omnigroups(contactCentreContext& context, QObject* parent = nullptr);

Q_SIGNALS:
    // A group with a web chat channel is in the hub's list; once per group
    // and load.
    void omnigroupCreated(QSharedPointer<zuv::omnigroup> omnigroup);

public Q_SLOTS:
    void init();
    // The finished handler of init's request: reads the reply from the
    // request that sent the signal.
    void omnigroupConfigReceived();

private:
    contactCentreContext& m_context;
};

} // namespace zuv

Q_DECLARE_METATYPE(QSharedPointer<zuv::omnigroup>)
