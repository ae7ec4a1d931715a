#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "settings/updater.h"
#include "sip/audiodevicelists.h"
#include "sip/audiopreferences.h"

#include <QObject>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

class callSelection;
class connectionManager;
class settings;
class sip;
struct featureServices;

// The preferences feature: the interface languages and the chosen one, the
// softphone's audio devices with the audio preferences that fill them, and
// the update channel's releases with the updater that reads them. QML
// reaches it as the singleton ZUVPreferences of the module zuv.sip:
//
//     import zuv.sip
//     ListView { model: ZUVPreferences.inputAudioDevices }
//     onClicked: ZUVPreferences.audioPreferencesManager.qmlStopRingTone()
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; each engine gets that
// one instance and never owns it; without one, ZUVPreferences reads as null.
class preferencesFeature : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVPreferences)
    QML_SINGLETON
    // The interface languages (zuv::language); the chosen one, or null.
    Q_PROPERTY(zuv::list* languages READ languages CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedLanguage READ selectedLanguage NOTIFY selectedLanguageChanged)
    // The engine's audio devices and the views of inputs, outputs and ring outputs.
    Q_PROPERTY(zuv::list* audioDevices READ audioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* inputAudioDevices READ inputAudioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* outputAudioDevices READ outputAudioDevices CONSTANT)
    Q_PROPERTY(zuv::listProxy* ringAudioDevices READ ringAudioDevices CONSTANT)
    // The system's outputs that can play the ring tone.
    Q_PROPERTY(zuv::list* qtRingAudioDevices READ qtRingAudioDevices CONSTANT)
    // The releases of the update channel's last reply.
    Q_PROPERTY(zuv::list* versions READ versions CONSTANT)
    Q_PROPERTY(zuv::updater* updaterManager READ updaterManager CONSTANT)
    Q_PROPERTY(zuv::audioPreferences* audioPreferencesManager READ audioPreferencesManager CONSTANT)

public:
    // The updater asks the update channel through shared.rest; store,
    // connection, facade and selectedCall (the call that gets the chosen
    // devices) must outlive the feature.
    preferencesFeature(const featureServices& shared, settings* store, connectionManager* connection, sip* facade,
                       const callSelection& selectedCall, QObject* parent = nullptr);
    ~preferencesFeature() override;

    // The instance every engine's ZUVPreferences is; null: none. A feature
    // that goes takes itself out.
    static void setQmlInstance(preferencesFeature* feature);
    static preferencesFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::list* languages() { return &m_languages; }
    zuv::listItem* selectedLanguage() const { return m_selectedLanguage.data(); }
    // Stores the language and signals only on change.
    void setSelectedLanguage(QSharedPointer<zuv::listItem> value);
    // Selects the language with that id; an unknown id selects none.
    Q_INVOKABLE void selectLanguage(const QString& languageId);

    zuv::list* audioDevices() { return m_audio.audioDevices(); }
    zuv::listProxy* inputAudioDevices() { return m_audio.inputAudioDevices(); }
    zuv::listProxy* outputAudioDevices() { return m_audio.outputAudioDevices(); }
    zuv::listProxy* ringAudioDevices() { return m_audio.ringAudioDevices(); }
    zuv::list* qtRingAudioDevices() { return m_audio.qtRingAudioDevices(); }
    zuv::list* versions() { return &m_versions; }
    zuv::updater* updaterManager() { return &m_updater; }
    zuv::audioPreferences* audioPreferencesManager() { return &m_audioPreferences; }

Q_SIGNALS:
    void selectedLanguageChanged();

private:
    // Lists before the managers that fill them.
    zuv::list m_languages;
    zuv::list m_versions;
    zuv::audioDeviceLists m_audio;
    QSharedPointer<zuv::listItem> m_selectedLanguage;
    zuv::updater m_updater;
    zuv::audioPreferences m_audioPreferences;
};

} // namespace zuv
