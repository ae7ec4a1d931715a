#pragma once

#include "routing/cfc.h"
#include "routing/cfcsound.h"
#include "routing/soundfile.h"
#include "routing/sounditem.h"
#include "routing/tbrexception.h"
#include "routing/timebasedrouting.h"
#include "routing/ttslanguage.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The company's call routing items as types of the module zuv.routing, so
// that the routing views declare what they hold and qmllint checks every
// member they reach. They come from their managers only.
struct qmlCfc
{
    Q_GADGET
    QML_FOREIGN(zuv::cfc)
    QML_NAMED_ELEMENT(ZUVCfc)
    QML_UNCREATABLE("Cannot create type ZUVCfc in QML")
};

struct qmlCfcSound
{
    Q_GADGET
    QML_FOREIGN(zuv::cfcSound)
    QML_NAMED_ELEMENT(ZUVCfcSound)
    QML_UNCREATABLE("Cannot create type ZUVCfcSound in QML")
};

struct qmlSoundItem
{
    Q_GADGET
    QML_FOREIGN(zuv::soundItem)
    QML_NAMED_ELEMENT(ZUVSoundItem)
    QML_UNCREATABLE("Cannot create type ZUVSoundItem in QML")
};

struct qmlSoundFile
{
    Q_GADGET
    QML_FOREIGN(zuv::soundFile)
    QML_NAMED_ELEMENT(ZUVSoundFile)
    QML_UNCREATABLE("Cannot create type ZUVSoundFile in QML")
};

struct qmlTtsLanguage
{
    Q_GADGET
    QML_FOREIGN(zuv::ttsLanguage)
    QML_NAMED_ELEMENT(ZUVTtsLanguage)
    QML_UNCREATABLE("Cannot create type ZUVTtsLanguage in QML")
};

struct qmlTimeBasedRouting
{
    Q_GADGET
    QML_FOREIGN(zuv::timeBasedRouting)
    QML_NAMED_ELEMENT(ZUVTimeBasedRouting)
    QML_UNCREATABLE("Cannot create type ZUVTimeBasedRouting in QML")
};

struct qmlTbrException
{
    Q_GADGET
    QML_FOREIGN(zuv::tbrException)
    QML_NAMED_ELEMENT(ZUVTbrException)
    QML_UNCREATABLE("Cannot create type ZUVTbrException in QML")
};

} // namespace zuv
