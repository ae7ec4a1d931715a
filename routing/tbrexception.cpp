/*
 * Holds one allowed exception kind and turns its raw platform names into labels. parseFromJSON
 * fills the fields from a record with a nested destination object and signals once at the end; the
 * setters go through change, which signals only when store reports a change. The labels are
 * computed on each read: displayName from the name, destinationLabel from two lookup tables, one
 * for the application and one for the fixed destination names. The stored fields keep the raw
 * text, so requests can send it untranslated.
 */
#include "routing/tbrexception.h"

#include "calls/jsonrecord.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>

namespace zuv {

namespace {

QString applicationLabel(const QString& appName)
{
    // The keys must be lower case, because the lookup lowers appName first: "RingGroup" finds
    // "ringgroup" and gives "Ring Group". The table is built once and holds untranslated literals;
    // QT_TRANSLATE_NOOP only marks them for the translation tools.
    static const QHash<QString, const char*> labels{
        {QStringLiteral("ringgroup"), QT_TRANSLATE_NOOP("zuv::tbrException", "Ring Group")},
        {QStringLiteral("setcid"), QT_TRANSLATE_NOOP("zuv::tbrException", "Set Caller ID")},
        {QStringLiteral("blackhole"), QT_TRANSLATE_NOOP("zuv::tbrException", "Blackhole")},
        {QStringLiteral("announcement"), QT_TRANSLATE_NOOP("zuv::tbrException", "Announcement")},
        {QStringLiteral("queue"), QT_TRANSLATE_NOOP("zuv::tbrException", "Queue")},
        {QStringLiteral("soundfiles"), QT_TRANSLATE_NOOP("zuv::tbrException", "Sound Files")},
        {QStringLiteral("moh"), QT_TRANSLATE_NOOP("zuv::tbrException", "Music on Hold")},
        {QStringLiteral("destination"), QT_TRANSLATE_NOOP("zuv::tbrException", "Destination")},
        {QStringLiteral("ivr"), QT_TRANSLATE_NOOP("zuv::tbrException", "IVR")},
        {QStringLiteral("core"), QT_TRANSLATE_NOOP("zuv::tbrException", "Core")},
        {QStringLiteral("tbr"), QT_TRANSLATE_NOOP("zuv::tbrException", "Time Based Route")},
        {QStringLiteral("voicemail"), QT_TRANSLATE_NOOP("zuv::tbrException", "Voicemail")},
        {QStringLiteral("user"), QT_TRANSLATE_NOOP("zuv::tbrException", "User")},
        {QStringLiteral("did"), QT_TRANSLATE_NOOP("zuv::tbrException", "DID")},
        {QStringLiteral("num2mail"), QT_TRANSLATE_NOOP("zuv::tbrException", "Number to Mail")},
        {QStringLiteral("miscapp"), QT_TRANSLATE_NOOP("zuv::tbrException", "Misc Application")},
        {QStringLiteral("cfc"), QT_TRANSLATE_NOOP("zuv::tbrException", "Call Flow Control")},
        {QStringLiteral("quorvane"), QT_TRANSLATE_NOOP("zuv::tbrException", "Quorvane")},
        {QStringLiteral("callback"), QT_TRANSLATE_NOOP("zuv::tbrException", "Callback")},
        {QStringLiteral("page"), QT_TRANSLATE_NOOP("zuv::tbrException", "Paging")},
        {QStringLiteral("queuecallerpriority"), QT_TRANSLATE_NOOP("zuv::tbrException", "Queue Caller Priority")},
        {QStringLiteral("callbackrecording"), QT_TRANSLATE_NOOP("zuv::tbrException", "Callback Recording")},
        {QStringLiteral("queueskill"), QT_TRANSLATE_NOOP("zuv::tbrException", "Queue Skill")},
        {QStringLiteral("setlanguage"), QT_TRANSLATE_NOOP("zuv::tbrException", "Set Language")},
        {QStringLiteral("calleridroute"), QT_TRANSLATE_NOOP("zuv::tbrException", "Caller ID Route")},
        {QStringLiteral("commonvm"), QT_TRANSLATE_NOOP("zuv::tbrException", "Common Voicemail")},
        {QStringLiteral("cms"), QT_TRANSLATE_NOOP("zuv::tbrException", "CMS")},
        {QStringLiteral("languageroute"), QT_TRANSLATE_NOOP("zuv::tbrException", "Language Route")},
    };
    // Translated on each call and not in the table, so a language switched at run time shows up at
    // the next read. An empty or unlisted appName gives "Unknown".
    return QCoreApplication::translate("zuv::tbrException",
                                       labels.value(appName.toLower(), QT_TRANSLATE_NOOP("zuv::tbrException", "Unknown")));
}

// Only the platform's fixed destination names are translated; any other
// is the name the company gave it.
QString destinationNameLabel(const QString& name)
{
    static const QHash<QString, const char*> labels{
        {QStringLiteral("hangup"), QT_TRANSLATE_NOOP("zuv::tbrException", "Hangup")},
        {QStringLiteral("busy"), QT_TRANSLATE_NOOP("zuv::tbrException", "Busy")},
        {QStringLiteral("musiconhold"), QT_TRANSLATE_NOOP("zuv::tbrException", "Music on Hold")},
        {QStringLiteral("ring"), QT_TRANSLATE_NOOP("zuv::tbrException", "Ring")},
        {QStringLiteral("congestion"), QT_TRANSLATE_NOOP("zuv::tbrException", "Congestion")},
    };
    // The null default tells an unlisted name from a fixed one: "BUSY" becomes the translated
    // "Busy", while "Sales" matches nothing and returns with its own spelling.
    const char* label = labels.value(name.toLower(), nullptr);
    return label ? QCoreApplication::translate("zuv::tbrException", label) : name;
}

} // namespace

const QString tbrException::defaultColorHex = QStringLiteral("#AAB0B2");

void tbrException::change(QString& field, const QString& value)
{
    // dataChanged is the notify signal of all the properties here, so a setter that changes
    // nothing must not emit it, or bindings would be evaluated again for nothing.
    if (store(field, value))
        Q_EMIT dataChanged();
}

void tbrException::setName(const QString& value)
{
    change(m_name, value);
}

void tbrException::setConditionType(const QString& value)
{
    change(m_conditionType, value);
}

void tbrException::setDestinationAppName(const QString& value)
{
    change(m_destinationAppName, value);
}

void tbrException::setDestinationDescription(const QString& value)
{
    change(m_destinationDescription, value);
}

void tbrException::setDestinationExtension(const QString& value)
{
    change(m_destinationExtension, value);
}

void tbrException::setDestinationId(const QString& value)
{
    change(m_destinationId, value);
}

void tbrException::setDestinationName(const QString& value)
{
    change(m_destinationName, value);
}

void tbrException::setDestinationPbxDestinationId(const QString& value)
{
    change(m_destinationPbxDestinationId, value);
}

void tbrException::setColorHex(const QString& value)
{
    change(m_colorHex, value);
}

QString tbrException::displayName() const
{
    // Only the whole name counts, in any case: "CLOSED" is translated, "Closed today" is returned
    // as it is. m_name stays untouched, since requestCreateException sends it to the platform.
    if (m_name.compare(QLatin1String("Closed"), Qt::CaseInsensitive) == 0)
        return tr("Closed");
    return m_name;
}

QString tbrException::destinationLabel() const
{
    // An app name "queue" with the destination "Support" gives "Queue, Support"; the separator is
    // there even when the name is empty.
    return applicationLabel(m_destinationAppName) + QStringLiteral(", ") + destinationNameLabel(m_destinationName);
}

bool tbrException::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // Without an id in the record the item keeps the one it has.
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    // The fields are written directly and not through the setters, so a whole record causes the
    // single dataChanged below and no view is told of it half read.
    record.readText("name", m_name);
    record.readText("condition_type", m_conditionType);
    // The default colour replaces only a colour that was read and is empty; when readText returns
    // false, m_colorHex stays as it was.
    if (record.readText("pbx_color_hex", m_colorHex) && m_colorHex.isEmpty())
        m_colorHex = defaultColorHex;
    // Only an object names a destination: null or another value leaves it.
    if (record.value("destination").isObject()) {
        const jsonRecord destination(record.object("destination"), this);
        destination.readText("app_name", m_destinationAppName);
        destination.readText("description", m_destinationDescription);
        destination.readText("extension", m_destinationExtension);
        destination.readText("id", m_destinationId);
        destination.readText("name", m_destinationName);
        destination.readText("pbx_destination_id", m_destinationPbxDestinationId);
    }
    Q_EMIT dataChanged();
    return true;
}

bool tbrException::update(QSharedPointer<listItem> other)
{
    if (!updateSource<tbrException>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
