#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QString>

namespace zuvPref {

// Base of every preference section: the per-account record and each section
// or list element inside it. A section is filled once from its JSON object
// when a settings file is read and turned back into one on every save.
//
// Conventions of the sections: the constructor sets the defaults and reads
// nothing; parseFromJSON reads only the keys present, with the lenient
// readers of sectionJson (a value they cannot read leaves the default),
// assigns fields without setters or per-property signals and emits
// dataChanged once at the end; toJSON writes every persisted key, defaults
// included, in the form parseFromJSON reads back; setters do nothing on an
// equal value.
class settingsItem : public zuv::listItem
{
    Q_OBJECT

public:
    settingsItem() = default;

    // Fills the section from one object of a settings file; always true.
    bool parseFromJSON(const QJsonObject& object) override = 0;
    // Sections do not take values from one another: true for any item,
    // false with a logged error for a null one.
    bool update(QSharedPointer<zuv::listItem> item) override;
    // The section as a new object of a settings file, every key included.
    virtual QJsonObject toJSON() const = 0;

protected:
    // The list id for parseFromJSON: set without a signal of its own, since
    // the read ends with one dataChanged.
    void setIdQuietly(const QString& id);
    // setIdQuietly with the text of the object's "id", when it has a
    // readable one (see sectionJson::readText).
    void readId(const QJsonObject& object);
    // A text as toJSON writes it percent-encoded.
    static QString encoded(const QString& text);

    // Setter helper: stores value and returns true only when it differs from
    // field (a not-a-number double always differs; QRectF compares fuzzily).
    template <typename T>
    static bool assignIfChanged(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
};

} // namespace zuvPref
