#include "routing/automations.h"

#include "base/list.h"
#include "base/logger.h"
#include "routing/routingcontext.h"
#include "settings/user.h"

#include <utility>

namespace zuv {

automations::automations(const zuv::routingContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_selected(QSharedPointer<zuvPref::autom>::create())
{
}

void automations::qmlSetSelectedAutomation(zuvPref::autom* value)
{
    if (!value)
        return;
    zuv::list* stored = localAutomations("qmlSetSelectedAutomation");
    if (!stored)
        return;
    if (const QSharedPointer<zuv::listItem> item = stored->getById(value->id()))
        select(copyOf(item));
}

void automations::qmlCreateAutomation()
{
    select(QSharedPointer<zuvPref::autom>::create());
}

void automations::qmlEditAutomation(int itemIndex)
{
    zuv::list* stored = localAutomations("qmlEditAutomation");
    if (!stored)
        return;
    if (const QSharedPointer<zuv::listItem> item = stored->getAt(itemIndex))
        select(copyOf(item));
}

void automations::qmlSaveSelectedAutomation()
{
    zuv::list* stored = localAutomations("qmlSaveSelectedAutomation");
    if (!stored)
        return;
    if (const QSharedPointer<zuv::listItem> item = stored->getById(m_selected->id()))
        item->update(m_selected);
    else
        stored->insertItem(stored->count(), m_selected);
}

void automations::qmlRemoveSelectedAutomation()
{
    if (zuv::list* stored = localAutomations("qmlRemoveSelectedAutomation"))
        stored->remove(m_selected->id());
}

void automations::qmlRemoveAutomation(int itemIndex)
{
    if (zuv::list* stored = localAutomations("qmlRemoveAutomation"))
        stored->remove(itemIndex);
}

zuv::list* automations::localAutomations(const char* operation) const
{
    zuvPref::user* local = m_context.localPreferences();
    if (!local) {
        logger::instance()->warning(logger::classModule(this),
                                    QString::fromLatin1(operation) + QStringLiteral(": no local user"));
        return nullptr;
    }
    return local->automations();
}

void automations::select(QSharedPointer<zuvPref::autom> automation)
{
    // The record the views still show lives until they have heard of the change.
    const QSharedPointer<zuvPref::autom> previous = std::exchange(m_selected, std::move(automation));
    Q_EMIT selectedAutomationChanged();
}

QSharedPointer<zuvPref::autom> automations::copyOf(const QSharedPointer<zuv::listItem>& stored)
{
    auto copy = QSharedPointer<zuvPref::autom>::create();
    copy->update(stored);
    return copy;
}

} // namespace zuv
