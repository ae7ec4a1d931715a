/*
 * Reads a colour of the platform from JSON, builds the two fallback colours from fixed names, and
 * finds a listed colour by its hex text.
 */
#include "contacts/color.h"

#include "base/list.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"

namespace zuv {

color::color(const directoryContext* /*context*/)
{
}

color::color(const QString& name, const QString& hex, const directoryContext* /*context*/)
    : m_name(name)
    , m_hex(hex)
{
}

bool color::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // A record without an id leaves the list id as it was.
    if (const auto id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("hex", m_hex);
    Q_EMIT dataChanged();
    return true;
}

bool color::update(QSharedPointer<zuv::listItem> other)
{
    // Views hear of an update only when updateSource accepts the other item.
    if (!updateSource<color>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

QSharedPointer<color> color::customColor(const QString& hex)
{
    return QSharedPointer<color>::create(QStringLiteral("custom"), hex);
}

QSharedPointer<color> color::defaultColor()
{
    return QSharedPointer<color>::create(QStringLiteral("default"), QStringLiteral("#990000"));
}

QSharedPointer<color> color::findByHex(const QString& hex, const directoryContext* context)
{
    // A null context is swapped for none(), so only the list pointer needs a check.
    const list* colors = (context ? context : &directoryContext::none())->colors();
    if (!colors)
        return {};
    for (int row = 0; row < colors->count(); ++row) {
        // A row of another type casts to null and is passed over.
        const QSharedPointer<color> candidate = colors->getAt(row).objectCast<color>();
        if (candidate && candidate->m_hex == hex)
            return candidate;
    }
    return {};
}

} // namespace zuv
