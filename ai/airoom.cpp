/*
 * Runs one chat room whose other side is the AI engine. createChat() builds the room and lists it;
 * from then on a question goes to the engine and its prompt id waits in m_pending. The engine's
 * signals come back to the slots, which act only on ids found in that set, so prompts started
 * elsewhere leave the room alone. Room, contact and pending ids are shared by all steps, and
 * room() decides whether the room still counts as present. New messages reach the room through
 * push().
 */
#include "ai/airoom.h"

#include "ai/ai.h"
#include "ai/modelmarkup.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>

namespace zuv {

namespace {

// aiRoom::tr is borrowed because a free function has no translation context of its own.
QString welcome()
{
    return aiRoom::tr("Hi and welcome to the AI Assistant. Please write a question below to get started!") +
           QStringLiteral("\n\n") +
           aiRoom::tr("We do not guarantee that the information provided by this AI assistant is accurate, complete, "
                      "or up-to-date and take no responsibility for any losses or damages incurred through the use "
                      "of this AI assistant. By using the AI assistant, you agree to this.");
}

} // namespace

aiRoom::aiRoom(zuv::ai& engine, messagingContext& messaging, permission permitted, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_messaging(messaging)
    , m_permitted(std::move(permitted))
{
    // Made once here, not per room: a new room never doubles them.
    connect(&m_engine, &ai::promptFinished, this, &aiRoom::onAiFinished);
    connect(&m_engine, &ai::promptFailed, this, &aiRoom::onAiFailed);
    connect(&m_engine, &ai::toolFinished, this, &aiRoom::onToolFinished);
}

void aiRoom::setResponsesCount(int value)
{
    // createChat() and clear() set 0 even when it is 0 already; the signal is kept for real
    // changes.
    if (m_responsesCount == value)
        return;
    m_responsesCount = value;
    Q_EMIT responsesCountChanged();
}

// Membership is tested by id at each call. Once the chats list is reloaded without the room this
// turns null, although m_room still holds the object.
chat* aiRoom::room() const
{
    const list* rooms = m_messaging.chats();
    return m_room && rooms && rooms->contains(m_room->id()) ? m_room.data() : nullptr;
}

void aiRoom::createChat()
{
    // An empty m_permitted counts as no permission; calling an empty std::function would throw.
    list* rooms = m_messaging.chats();
    if (!rooms || rooms->contains(QString::fromLatin1(roomId)) || !m_permitted || !m_permitted())
        return;
    // A new list is a new sign-in or a reload: the old conversation ends.
    m_pending.clear();
    m_engine.clearConversation();
    setResponsesCount(0);

    const QSharedPointer<contact> ai = listedContact();
    auto made = QSharedPointer<chat>::create(m_messaging);
    made->setName(tr("AI Assistant"));
    made->setId(QString::fromLatin1(roomId));
    made->addMemberId(ai->id());
    made->setFirstMember(ai);
    made->setIsBot(true);
    made->setFolder(tr("Pinned"));
    // Has to be set before the greeting is made, as both setFromText() and push() go through
    // m_room.
    m_room = made;
    auto greeting = QSharedPointer<chatMessage>::create(m_messaging);
    greeting->setFromText(m_room->id(), ai->id(), welcome());
    // Pushed directly, because addAnswer() asks room(), which is still null until the insert
    // below.
    push(greeting);
    rooms->insertItem(0, m_room);
}

// Prefers the directory's entry and adopts it as m_contact. Otherwise the contact made earlier is
// used again, or made now, and appended, so it returns to a directory that was reloaded without
// it.
QSharedPointer<contact> aiRoom::listedContact()
{
    contactsModel* directory = m_messaging.directory();
    const QString id = QString::fromLatin1(contactId);
    if (directory) {
        if (auto listed = directory->contactById(id).objectCast<contact>())
            return m_contact = listed;
    }
    if (!m_contact) {
        m_contact = QSharedPointer<contact>::create();
        m_contact->setName(tr("AI Assistant"));
        m_contact->setHidden(true);
        m_contact->setId(id);
        m_contact->addLocalAvatar(QStringLiteral("file:///") + utility::assetsDir() + QStringLiteral("/images/AiAvatar.svg"));
    }
    if (directory)
        directory->directory().append(m_contact);
    return m_contact;
}

bool aiRoom::addAnswer(const QString& text)
{
    if (!room() || !m_contact || text.trimmed().isEmpty())
        return false;
    auto message = QSharedPointer<chatMessage>::create(m_messaging);
    message->setPlainText(m_room->id(), m_contact->id(), modelMarkup::safeHtml(text));
    push(message);
    return true;
}

void aiRoom::qmlSendMessage(chat* target, const QString& text)
{
    // The null test comes first: with the room unlisted, room() is null too and a null target
    // would match it.
    if (!target || target != room())
        return;
    const contact* own = m_messaging.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("qmlSendMessage: own user is null"),
                                    QString());
        return;
    }
    // The slots match on this id, which is stored only after prompt() has returned, so answers
    // must arrive later than this call.
    const QString id = m_engine.prompt(text);
    auto question = QSharedPointer<chatMessage>::create(m_messaging);
    question->setFromText(m_room->id(), own->id(), text);
    push(question);
    if (id.isEmpty()) {
        addAnswer(tr("Sorry, the AI assistant is currently unavailable. Please try again later."));
        return;
    }
    m_pending.insert(id);
    m_room->setWrittingContact(m_contact);
}

void aiRoom::clear()
{
    // Dropped so that a late answer never lands in the emptied room.
    m_pending.clear();
    // The dropped ids no longer reach endWaiting() through the slots, so the writing mark is
    // removed here.
    endWaiting();
    setResponsesCount(0);
    m_engine.clearConversation();
}

void aiRoom::onAiFinished(const QString& promptId, const QString& answer)
{
    if (!m_pending.remove(promptId))
        return;
    QString text = answer;
    text.remove(QStringLiteral("```"));
    // An answer of nothing but code fences is blank by now: it adds no message and is not counted,
    // yet the waiting still ends.
    if (addAnswer(text))
        setResponsesCount(m_responsesCount + 1);
    endWaiting();
}

void aiRoom::onAiFailed(const QString& promptId, const QString&)
{
    if (m_pending.remove(promptId))
        endWaiting();
}

void aiRoom::onToolFinished(const QString& promptId, const QString&, const QString& name, const QString& result)
{
    // The id is only looked up, not removed, since the answer to the same prompt is still to come.
    if (!m_pending.contains(promptId) || !room())
        return;
    if (name != QLatin1String("render_stats") && name != QLatin1String("render_bars"))
        return;
    auto message = QSharedPointer<chatMessage>::create(m_messaging);
    message->setWidget(QJsonDocument::fromJson(result.toUtf8()).object());
    push(message);
}

// Callers make sure that m_room is set and that the item is a chatMessage; neither is tested here.
void aiRoom::push(const QSharedPointer<listItem>& message)
{
    m_room->pushMessage(message);
    // All there is: the views never page this room from the platform.
    m_room->setAllRowsCount(m_room->messages()->count());
    const auto* shown = qobject_cast<const chatMessage*>(message.data());
    m_room->setLastMessage(shown->summary(), shown->created());
}

void aiRoom::endWaiting()
{
    if (room())
        m_room->setWrittingContact(nullptr);
}

} // namespace zuv
