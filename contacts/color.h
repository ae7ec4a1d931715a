#pragma once

#include "base/listitem.h"

#include <QSharedPointer>
#include <QString>

namespace zuv {

class directoryContext;

// A named colour of the platform's list, or one of the two built-in ones
// that schedules fall back to. Views paint with its hex text.
class color : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    // Such as "#990000".
    Q_PROPERTY(QString hex READ hex CONSTANT)

public:
    // The context is taken for symmetry with the other directory items; a
    // colour sends nothing of its own.
    explicit color(const zuv::directoryContext* context = nullptr);
    color(const QString& name, const QString& hex, const zuv::directoryContext* context = nullptr);

    QString name() const { return m_name; }
    QString hex() const { return m_hex; }

    // Reads "id", "name" and "hex" when present.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing: a colour of the platform never changes in place.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // New colours on every call, never added to the platform's list.
    static QSharedPointer<zuv::color> customColor(const QString& hex);
    static QSharedPointer<zuv::color> defaultColor();
    // The first colour of the context's list whose hex equals hex exactly
    // (letter case counts); null when there is none.
    static QSharedPointer<zuv::color> findByHex(const QString& hex, const zuv::directoryContext* context);

private:
    QString m_name;
    QString m_hex;
};

} // namespace zuv
