/*
 * Builds the preferences models and the managers that fill them, and offers them to QML as one
 * shared instance. The version list goes to the updater and the audio lists go to the audio
 * preferences, while the language choice is kept here and changes through a single setter.
 */
#include "sip/preferencesfeature.h"

#include "base/qmlinstance.h"
#include "base/selection.h"
#include "backend/featureservices.h"
#include "backend/restapimanager.h"

namespace zuv {

// The managers receive pointers to the lists during construction, so the lists are declared first
// in the class. Destruction runs in reverse, and the managers go while their lists still exist.
preferencesFeature::preferencesFeature(const featureServices& shared, settings* store, connectionManager* connection,
                                       sip* facade, const callSelection& selectedCall, QObject* parent)
    : QObject(parent)
    , m_updater(shared.rest, &m_versions, store, shared.time)
    , m_audioPreferences(facade, connection, store, m_audio.preferenceLists(), selectedCall, shared.time)
{
    m_languages.setObjectName(QStringLiteral("languagesListModel"));
    m_versions.setObjectName(QStringLiteral("versionsListModel"));
}

preferencesFeature::~preferencesFeature() = default;

void preferencesFeature::setQmlInstance(preferencesFeature* feature)
{
    qmlInstance<preferencesFeature>::set(feature);
}

preferencesFeature* preferencesFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<preferencesFeature>::get();
}

void preferencesFeature::setSelectedLanguage(QSharedPointer<listItem> value)
{
    // The shared pointer keeps the chosen item alive even if the list lets go of it.
    selection::store(this, m_selectedLanguage, std::move(value), &preferencesFeature::selectedLanguageChanged);
}

void preferencesFeature::selectLanguage(const QString& languageId)
{
    setSelectedLanguage(m_languages.getById(languageId));
}

} // namespace zuv
