/*
 * Reads the platform's Save binding as portable text, such as "Ctrl+S", or empty where it has
 * none.
 */
#include "base/standardkeys.h"

#include <QKeySequence>

namespace zuv {

standardKeys::standardKeys(QObject* parent) : QObject(parent) {}

QString standardKeys::save() const
{
    return QKeySequence(QKeySequence::Save).toString(QKeySequence::PortableText);
}

} // namespace zuv
