#include "settings/autom.h"

#include "base/logger.h"
#include "base/utility.h"
#include "settings/sectionjson.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace zuvPref {

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString actionTypeKey = QStringLiteral("actionType");
const QString actionTargetKey = QStringLiteral("actionTarget");
const QString actionTargetArgsKey = QStringLiteral("actionTargetArgs");
const QString clipboardKey = QStringLiteral("clipboardContentTemplate");

// Values of actionType that have a handler, and the one a stored type that
// is no number reads as: it must not fall back to starting a program.
enum : int { unreadableAction = -1, programAction = 0, webPageAction = 1, clipboardAction = 2 };

// Rules are created and read on the GUI thread only.
quint64 lastRuleNumber = 0;

QString nextRuleId()
{
    return QString::number(++lastRuleNumber);
}

// New ids are decimal numbers from the counter; a stored id in that form is
// kept behind the counter so that no later rule takes it again.
void reserveRuleId(const QString& id)
{
    bool isNumber = false;
    const quint64 number = id.toULongLong(&isNumber);
    if (isNumber && QString::number(number) == id && number > lastRuleNumber
        && number < std::numeric_limits<quint64>::max())
        lastRuleNumber = number;
}

// Puts each placeholder's value into the text in one pass, so a value that
// looks like a placeholder itself is kept as it is. Where two placeholders
// start at the same place, the earlier pair wins.
QString substituted(const QString& text, const autom::placeholderList& placeholders)
{
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = QStringView(text).mid(at);
        const auto match = std::find_if(placeholders.begin(), placeholders.end(), [rest](const auto& pair) {
            return !pair.first.isEmpty() && rest.startsWith(pair.first);
        });
        if (match == placeholders.end()) {
            result += text.at(at++);
        } else {
            result += match->second;
            at += match->first.size();
        }
    }
    return result;
}

// The values as they may stand anywhere in a web address: every character
// that means something there (/ ? & # : and so on) is percent-encoded.
autom::placeholderList urlEncoded(autom::placeholderList placeholders)
{
    for (auto& pair : placeholders)
        pair.second = QString::fromLatin1(QUrl::toPercentEncoding(pair.second));
    return placeholders;
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
}

bool isRemoteNumber(const QString& placeholder)
{
    return placeholder == QLatin1String("$(REMOTE_NUMBER)") || placeholder == QLatin1String("$(CALLERNUMBER)");
}

} // namespace

autom::autom()
    : callTriggers(false)
    , m_clipboardContentTemplate(QStringLiteral("$(REMOTE_NUMBER)"))
{
    setIdQuietly(nextRuleId());
}

void autom::setName(const QString& value)
{
    if (assignIfChanged(m_name, value))
        Q_EMIT dataChanged();
}

void autom::setActionType(int value)
{
    if (assignIfChanged(m_actionType, value))
        Q_EMIT dataChanged();
}

void autom::setActionTarget(const QString& value)
{
    if (assignIfChanged(m_actionTarget, value))
        Q_EMIT dataChanged();
}

void autom::setActionTargetArgs(const QString& value)
{
    if (assignIfChanged(m_actionTargetArgs, value))
        Q_EMIT dataChanged();
}

void autom::setClipboardContentTemplate(const QString& value)
{
    if (assignIfChanged(m_clipboardContentTemplate, value))
        Q_EMIT dataChanged();
}

void autom::run(const placeholderList& placeholders) const
{
    switch (m_actionType) {
    case programAction:
        startProgram(placeholders);
        return;
    case webPageAction:
        openWebPage(placeholders);
        return;
    case clipboardAction:
        copyToClipboard(placeholders);
        return;
    default:
        zuv::logger::instance()->error(zuv::logger::classModule(this), QStringLiteral("missing handler"),
                                       QStringLiteral("action type: ") + QString::number(m_actionType));
    }
}

// The template is split before the values go in: a value with blanks,
// quotes or shell syntax stays one argument, and no shell is involved.
void autom::startProgram(const placeholderList& placeholders) const
{
    QStringList arguments = QProcess::splitCommand(m_actionTargetArgs);
    for (QString& argument : arguments)
        argument = substituted(argument, placeholders);
    if (QProcess::startDetached(m_actionTarget, arguments))
        return;
    zuv::logger::instance()->error(zuv::logger::classModule(this), QStringLiteral("start detached process"),
                                   QStringLiteral("action type: ") + m_actionTarget + QStringLiteral(" app args: ")
                                       + arguments.join(QLatin1Char(' ')));
}

// The caller's values cannot make the address anything but the page the
// template names, and nothing but a web page is handed to the desktop.
void autom::openWebPage(const placeholderList& placeholders) const
{
    const QUrl url(substituted(m_actionTarget, urlEncoded(placeholders)), QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        zuv::logger::instance()->warning(zuv::logger::classModule(this),
                                         QStringLiteral("web address refused: only http and https are opened"),
                                         m_actionTarget);
        return;
    }
    QDesktopServices::openUrl(url);
}

// A template that is empty when the remote number's pair comes (from the
// start, or emptied by the values before) copies that number.
void autom::copyToClipboard(const placeholderList& placeholders) const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    QString text = m_clipboardContentTemplate;
    for (const auto& [placeholder, value] : placeholders) {
        if (text.isEmpty() && isRemoteNumber(placeholder)) {
            text = value;
            break;
        }
        text.replace(placeholder, value);
    }
    if (!text.isEmpty())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString autom::displayText() const
{
    return m_name;
}

bool autom::parseFromJSON(const QJsonObject& object)
{
    {
        const QSignalBlocker quiet(this);
        QString storedId = id();
        sectionJson::readText(object, idKey, storedId);
        setId(storedId);
        reserveRuleId(storedId);
        readTriggers(object);
        sectionJson::readText(object, clipboardKey, m_clipboardContentTemplate);
        sectionJson::readText(object, nameKey, m_name);
        if (object.contains(actionTypeKey))
            m_actionType = zuv::utility::parseInt(object.value(actionTypeKey), unreadableAction);
        sectionJson::readText(object, actionTargetKey, m_actionTarget);
        sectionJson::readText(object, actionTargetArgsKey, m_actionTargetArgs);
    }
    Q_EMIT dataChanged();
    return true;
}

bool autom::update(QSharedPointer<zuv::listItem> other)
{
    if (!other)
        return settingsItem::update(other);
    const autom* source = updateSource<autom>(other);
    if (!source)
        return false;
    {
        const QSignalBlocker quiet(this);
        setId(source->id());
        setDeprecated(source->deprecated());
        copyTriggers(*source);
        m_clipboardContentTemplate = source->m_clipboardContentTemplate;
        m_name = source->m_name;
        m_actionType = source->m_actionType;
        m_actionTarget = source->m_actionTarget;
        m_actionTargetArgs = source->m_actionTargetArgs;
    }
    Q_EMIT dataChanged();
    return true;
}

QJsonObject autom::toJSON() const
{
    QJsonObject object;
    object.insert(idKey, encoded(id()));
    writeTriggers(object);
    object.insert(clipboardKey, encoded(m_clipboardContentTemplate));
    object.insert(nameKey, encoded(m_name));
    object.insert(actionTypeKey, m_actionType);
    object.insert(actionTargetKey, encoded(m_actionTarget));
    object.insert(actionTargetArgsKey, encoded(m_actionTargetArgs));
    return object;
}

} // namespace zuvPref
