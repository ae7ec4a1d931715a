#pragma once

#include <QColor>
#include <QObject>

namespace zuv {

// The lamps of the busy light as the machine offers them: found and opened
// together, then addressed by index in the order they were found. A write
// to a lamp that is not open does nothing.
class busylightBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Releases the lamps opened before, then finds and opens every lamp
    // attached now; the number opened.
    virtual int openLamps() = 0;
    // Releases every open lamp.
    virtual void closeLamps() = 0;
    // Dark, with no flashing left over.
    virtual void switchOff(int lamp) = 0;
    // Lit in the colour, steady or flashing.
    virtual void setColour(int lamp, const QColor& colour, bool flashing) = 0;
};

} // namespace zuv
