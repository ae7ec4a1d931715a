#include "platform/registry.h"

#include <QSettings>

namespace zuv {

namespace {

constexpr auto organisation = "Kestovar";
constexpr auto application = "Ostrand";

QSettings::Scope qtScope(registry::scope where)
{
    return where == registry::scope::user ? QSettings::UserScope : QSettings::SystemScope;
}

} // namespace

QVariant registry::value(scope where, const QString& key, const QVariant& defaultValue)
{
    QSettings settings(QSettings::NativeFormat, qtScope(where), organisation, application);
    // A user value never falls back to the system one: the two scopes are
    // separate stores, as on the platform the values come from.
    settings.setFallbacksEnabled(false);
    return settings.value(key, defaultValue);
}

void registry::setUserValue(const QString& key, const QVariant& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
    settings.setValue(key, value);
}

} // namespace zuv
