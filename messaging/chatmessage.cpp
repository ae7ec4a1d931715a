#include "messaging/chatmessage.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>

namespace zuv {

namespace {

bool isWebLink(const QString& link)
{
    return link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The first length characters of text; a cut between the two halves of a
// character drops the whole character.
QString leadingPart(const QString& text, int length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(std::max(length, 0));
}

} // namespace

chatMessage::chatMessage(messagingContext& context)
    : chatMessageBase(context)
{
    storeType(Type::Text);
}

chatMessage::~chatMessage() = default;

QSharedPointer<contact> chatMessage::author() const
{
    return m_author;
}

QString chatMessage::link() const
{
    const QJsonArray& items = attachments();
    const QString url = items.isEmpty() ? QString() : items.first().toObject().value(QLatin1String("url")).toString();
    return url.isEmpty() ? m_content : url;
}

QString chatMessage::leadingContent() const
{
    return leadingPart(m_content, summaryLength);
}

QString chatMessage::summary() const
{
    // Text given as display markup (the AI room's answers) reads as its words.
    if (m_textAsGiven)
        return utility::toSafeDisplayHtml(
            leadingPart(QTextDocumentFragment::fromHtml(m_content).toPlainText(), summaryLength));
    return utility::toSafeDisplayHtml(leadingContent());
}

bool chatMessage::hasTextBesideLink() const
{
    return (type() == Type::Image || type() == Type::WebPreview) && !m_textAsGiven
        && m_content.trimmed() != utility::decodeHtmlEntities(m_links.value(0));
}

void chatMessage::buildShownText()
{
    m_isCut = !m_textAsGiven && m_content.size() > m_shownLength;
    m_shownText = m_isCut ? utility::toSafeDisplayHtml(leadingPart(m_content, m_shownLength)) : text();
}

void chatMessage::showMore()
{
    if (!m_isCut)
        return;
    m_shownLength += shownPartLength;
    buildShownText();
    Q_EMIT dataChanged();
}

void chatMessage::setAuthorById(const QString& listId)
{
    const contactsModel* directory = context().directory();
    m_author = directory ? directory->contactById(listId).objectCast<contact>() : nullptr;
}

void chatMessage::buildDisplayText()
{
    m_links.clear();
    m_textAsGiven = false;
    storeText(utility::toSafeDisplayHtml(m_content, &m_links));
    // The links are taken from escaped text: "&amp;" in an address is "&".
    const QString first = m_links.isEmpty() ? QString() : utility::decodeHtmlEntities(m_links.first());
    if (m_links.size() == 1 && isWebLink(first)) {
        storeType(utility::isImageUrl(first) ? Type::Image : Type::WebPreview);
        storeAttachments(QJsonArray{QJsonObject{{QStringLiteral("url"), first}}});
    } else {
        storeType(Type::Text);
        storeAttachments({});
    }
    buildShownText();
}

bool chatMessage::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("pbx_chat_room_id", m_chatId);
    record.readText("message", m_content);
    if (const std::optional<QDateTime> created = record.dateTime("created"))
        storeCreated(*created);
    buildDisplayText();
    if (const std::optional<QString> authorId = record.text("pbx_user_id"))
        setAuthorById(*authorId + QStringLiteral("_user"));
    Q_EMIT dataChanged();
    return true;
}

bool chatMessage::update(QSharedPointer<listItem> other)
{
    if (!chatMessageBase::update(other))
        return false;
    const auto* source = qobject_cast<const chatMessage*>(other.data());
    if (source) {
        m_author = source->m_author;
        m_chatId = source->m_chatId;
        m_content = source->m_content;
        m_links = source->m_links;
        m_shownText = source->m_shownText;
        m_shownLength = source->m_shownLength;
        m_isCut = source->m_isCut;
        m_textAsGiven = source->m_textAsGiven;
    }
    Q_EMIT dataChanged();
    return true;
}

void chatMessage::setFromText(const QString& chatId, const QString& authorId, const QString& text)
{
    m_chatId = chatId;
    setAuthorById(authorId);
    m_content = text;
    buildDisplayText();
    storeCreated(context().time()->now());
    Q_EMIT dataChanged();
}

void chatMessage::setPlainText(const QString& chatId, const QString& authorId, const QString& text)
{
    m_chatId = chatId;
    setAuthorById(authorId);
    m_content = text;
    m_links.clear();
    storeText(text);
    m_textAsGiven = true;
    buildShownText();
    storeType(Type::Text);
    storeAttachments({});
    storeCreated(context().time()->now());
    Q_EMIT dataChanged();
}

void chatMessage::setLocalText(bool own, const QString& text)
{
    storeType(Type::Text);
    const contact* ownUser = own ? context().ownUser() : nullptr;
    if (ownUser)
        setAuthorById(ownUser->id());
    else
        m_author.reset();
    m_content = text;
    storeText(text);
    m_textAsGiven = true;
    buildShownText();
    Q_EMIT dataChanged();
}

bool chatMessage::setWidget(const QJsonObject& payload)
{
    const jsonRecord record(payload, this);
    storeType(typeFromKind(record.text("kind").value_or(QString())));
    storeAttachments(record.array("items"));
    m_author.reset();
    Q_EMIT dataChanged();
    return true;
}

void chatMessage::answer(const QString& text)
{
    restAPIManager* rest = context().rest();
    const QUrl url = apiUrl::build({QStringLiteral("chat"), QStringLiteral("room"), m_chatId, QStringLiteral("message")});
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("answer: not sent"));
        return;
    }
    rest->send(std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url),
                                                QByteArray("message=") + utility::escape(text)));
}

} // namespace zuv
