#include "settings/shortcut.h"

#include "settings/sectionjson.h"

namespace zuvPref {

namespace {

// The file holds portable text, so it is read back in the same form; the
// native form would depend on the platform and the loaded translation.
QKeySequence fromText(const QString& text)
{
    return QKeySequence(text, QKeySequence::PortableText);
}

// Qt reads a text it does not understand ("Ctrl + F", a lone "Ctrl") as an
// unknown key, which no key press ever matches.
bool typeable(const QKeySequence& keys)
{
    if (keys.isEmpty())
        return false;
    for (int chord = 0; chord < keys.count(); ++chord) {
        if (keys[chord].key() == Qt::Key_unknown)
            return false;
    }
    return true;
}

} // namespace

shortcut::shortcut() = default;

shortcut::shortcut(const QString& id, const QString& category, const QString& sequence, const QString& displayText,
                   bool editable, bool visibleInFullscreen, const QString& description)
    : m_sequence(fromText(sequence))
    , m_description(description)
    , m_displayText(displayText)
    , m_category(category)
    , m_editable(editable)
    , m_visibleInFullscreen(visibleInFullscreen)
{
    setId(id);
}

QString shortcut::sequence() const
{
    return m_sequence.toString(QKeySequence::PortableText);
}

bool shortcut::parseFromJSON(const QJsonObject& object)
{
    readId(object);
    sectionJson::readText(object, QStringLiteral("category"), m_category);
    sectionJson::readText(object, QStringLiteral("description"), m_description);
    sectionJson::readText(object, QStringLiteral("displayText"), m_displayText);
    QString sequenceText = sequence();
    sectionJson::readText(object, QStringLiteral("sequence"), sequenceText);
    m_sequence = fromText(sequenceText);
    sectionJson::readBool(object, QStringLiteral("editable"), m_editable);
    sectionJson::readBool(object, QStringLiteral("visibleInFullscreen"), m_visibleInFullscreen);
    Q_EMIT dataChanged();
    return true;
}

QJsonObject shortcut::toJSON() const
{
    return {
        {QStringLiteral("id"), encoded(id())},
        {QStringLiteral("category"), encoded(m_category)},
        {QStringLiteral("description"), encoded(m_description)},
        {QStringLiteral("displayText"), encoded(m_displayText)},
        {QStringLiteral("sequence"), encoded(sequence())},
        {QStringLiteral("visibleInFullscreen"), m_visibleInFullscreen},
        {QStringLiteral("editable"), m_editable},
    };
}

void shortcut::setNewSequence(const QString& sequence)
{
    // A text that cannot be typed would leave the shortcut dead, with a
    // display text that promises keys it no longer has.
    const QKeySequence keys = fromText(sequence);
    if (!m_editable || !typeable(keys))
        return;
    m_sequence = keys;
    m_displayText = QString(sequence).replace(u'+', QStringLiteral(" + "));
    Q_EMIT dataChanged();
}

} // namespace zuvPref
