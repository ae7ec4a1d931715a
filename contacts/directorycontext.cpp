/*
 * Supplies the fallback context, whose lists and lookups are null and whose notifications do
 * nothing.
 */
#include "contacts/directorycontext.h"

#include "base/listitem.h"
#include "base/timesource.h"

namespace zuv {

namespace {

class noDirectoryContext final : public directoryContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    // The interface promises a clock that is never null, so this service cannot be missing like
    // the others.
    timeSource* time() const override { return timeSource::system(); }
    list* profiles() const override { return nullptr; }
    list* colors() const override { return nullptr; }
    list* icons() const override { return nullptr; }
    void directoryOrderChanged() const override {}
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    contact* ownUser() const override { return nullptr; }
    listItem* selectedContact() const override { return nullptr; }
};

} // namespace

const directoryContext& directoryContext::none()
{
    // Built on the first call and shared by every later caller.
    static const noDirectoryContext context;
    return context;
}

} // namespace zuv
