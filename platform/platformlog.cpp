#include "platform/platformlog.h"

#include <QDebug>
#include <QObject>

#include <atomic>

namespace zuv {

namespace {

std::atomic<platformLog::sink> warningSinkInUse{nullptr};

} // namespace

void platformLog::setWarningSink(sink warningSink)
{
    warningSinkInUse = warningSink;
}

void platformLog::warning(const QObject* source, const QString& description, const QString& data)
{
    if (const sink target = warningSinkInUse.load()) {
        target(source, description, data);
        return;
    }
    qWarning().noquote() << source->metaObject()->className() << description << data;
}

} // namespace zuv
