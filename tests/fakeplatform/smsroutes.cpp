/*
 * Serves sent SMS and message templates from data generated on first use, and plays the
 * confirmations that follow a send. A send is checked, stored as a message and entered in
 * m_pending with its destinations in confirmation order. The mode then decides who calls
 * confirmNow: the send itself, a timer per destination, or a caller of confirm. confirmNow takes
 * one destination off the list, stamps the message once the list is empty and pushes it to the
 * sender's connections.
 */
#include "tests/fakeplatform/smsroutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

namespace {

using answer = fakePlatform::answer;

// In the order of the enum mode, since names and values are converted by position both ways: index
// 2 is "manual" and mode::manual.
const QStringList modeNames{"timer", "beforeReply", "manual"};

answer jsonReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

QDateTime now()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// "numbers[0]", "numbers[1]", ... up to the first index that is missing.
QStringList numbersOf(const fakeRequest& request)
{
    // The list's own size is the next index to ask for, so with numbers[0] and numbers[2] sent,
    // the lookup of numbers[1] ends the loop and one number is kept.
    QStringList numbers;
    while (const std::optional<QString> number = request.formField(QStringLiteral("numbers[%1]")
                                                                       .arg(numbers.size())
                                                                       .toUtf8()))
        numbers.append(*number);
    return numbers;
}

// The refusal of a send; empty when it may go out.
QString sendProblem(const QString& sender, const QString& body, const QStringList& numbers)
{
    static const QRegularExpression dialable(QStringLiteral("^[0-9*]+$"));
    if (numbers.isEmpty())
        return QStringLiteral("an SMS needs at least one number (numbers[0])");
    for (const QString& number : numbers) {
        if (!dialable.match(number).hasMatch())
            return QStringLiteral("numbers may hold only digits and *: ") + number;
    }
    if (body.isEmpty())
        return QStringLiteral("an SMS needs a body");
    if (sender.isEmpty())
        return QStringLiteral("an SMS needs a sender");
    return {};
}

} // namespace

smsRoutes::smsRoutes(directoryRoutes* directory, std::function<QString(const QString&)> userOf, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_userOf(std::move(userOf))
{
}

void smsRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (smsRoutes::*)(const fakeRequest&)>> table{
        {"smsPage", &smsRoutes::page},
        {"smsSend", &smsRoutes::send},
        {"smsMessage", &smsRoutes::message},
        {"messageTemplates", &smsRoutes::templates},
        {"messageTemplateCreate", &smsRoutes::createTemplate},
        {"messageTemplateUpdate", &smsRoutes::changeTemplate},
        {"messageTemplateRemove", &smsRoutes::removeTemplate}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

void smsRoutes::reset()
{
    m_data.reset();
    m_pending.clear();
    m_mode = mode::timer;
    m_reverse = false;
    m_delayMs = 300;
    // No handle to a running timer is kept, so none can be stopped; the new number makes those
    // started earlier fail their check, even if the new data has a pending message with the same
    // id.
    ++m_generation;
}

demoSms& smsRoutes::data()
{
    // Built on first use, and again after a reset, with the directory's company at that moment. A
    // reference from here must not be kept across reset, which destroys the object.
    if (!m_data)
        m_data = demoSms::generate(m_directory->company(), now());
    return *m_data;
}

bool smsRoutes::configure(const QJsonObject& options, QString* error)
{
    // A missing option falls back to the current setting, so {"delayMs": 50} leaves mode and order
    // as they are. Nothing is assigned before the check, so a refused call changes nothing.
    const QString modeName = options["mode"].toString(modeNames[int(m_mode)]);
    const QString order = options["order"].toString(m_reverse ? "reverse" : "forward");
    const int delay = options["delayMs"].toInt(m_delayMs);
    if (!modeNames.contains(modeName) || (order != "forward" && order != "reverse") || delay < 0) {
        *error = "mode must be timer, beforeReply or manual, order forward or reverse, delayMs 0 or more";
        return false;
    }
    m_mode = mode(modeNames.indexOf(modeName));
    m_reverse = order == "reverse";
    m_delayMs = delay;
    return true;
}

smsRoutes::reach smsRoutes::confirm(const QString& id, const QString& destination, QJsonObject* message,
                                    QString* error)
{
    // Looked up without operator[], which would add an entry for an unknown id. confirmNow may
    // remove the entry, so the iterator must not be used after that call.
    const auto waiting = m_pending.constFind(id);
    if (waiting == m_pending.cend() || (!destination.isEmpty() && !waiting->destinations.contains(destination))) {
        *error = "no such message waiting for a confirmation of that destination";
        return std::nullopt;
    }
    const int reached = confirmNow(id, destination.isEmpty() ? waiting->destinations.first() : destination);
    *message = data().messages[demoVoicemail::rowOf(data().messages, id)];
    return reached;
}

QJsonObject smsRoutes::state()
{
    const auto array = [](const QList<QJsonObject>& rows) {
        QJsonArray list;
        for (const QJsonObject& row : rows)
            list.append(row);
        return list;
    };
    QJsonObject pendingIds;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        pendingIds[it.key()] = QJsonArray::fromStringList(it->destinations);
    const QJsonObject confirmations{
        {"mode", modeNames[int(m_mode)]}, {"order", m_reverse ? "reverse" : "forward"}, {"delayMs", m_delayMs}};
    return {{"sms", array(data().messages)},
            {"pending", pendingIds},
            {"confirmations", confirmations},
            {"templates", array(data().templates)}};
}

answer smsRoutes::page(const fakeRequest& request)
{
    const std::optional<voicemailRoutes::page> asked = voicemailRoutes::readPage(request, "order");
    if (!asked)
        return answer::error(400, "limit, limit_from or order malformed");
    return jsonReply({{"count", data().messages.size()}, {"sms", voicemailRoutes::pageOf(data().messages, *asked)}});
}

answer smsRoutes::send(const fakeRequest& request)
{
    const QString sender = request.formValue("sender");
    const QString body = request.formValue("body");
    const QStringList numbers = numbersOf(request);
    const QString problem = sendProblem(sender, body, numbers);
    if (!problem.isEmpty())
        return answer::error(400, problem);
    const QJsonObject sent = data().makeMessage(sender, body, numbers, now());
    const QString id = sent["id"].toString();
    // Must be stored before any confirmation, because confirmNow looks the message up by id and
    // pushes nothing when it is not found.
    data().messages.prepend(sent);
    QStringList order = numbers;
    if (m_reverse)
        std::reverse(order.begin(), order.end());
    m_pending.insert(id, {m_userOf(request.bearerToken()), order});
    if (m_mode == mode::beforeReply) {
        // Ends because confirmNow takes one destination off per round and removes the entry with
        // the last. A number sent twice is in the list twice and gets two confirmations.
        while (m_pending.contains(id))
            confirmNow(id, m_pending[id].destinations.first());
    } else if (m_mode == mode::timer) {
        scheduleConfirmations(id);
    }
    // The reply is the copy made before any confirmation, so even in beforeReply mode it lacks the
    // "confirmed" time set on the stored message.
    return jsonReply(sent);
}

answer smsRoutes::message(const fakeRequest& request)
{
    const qsizetype row = demoVoicemail::rowOf(data().messages, request.segment(3));
    return row < 0 ? answer::error(404, "no such SMS") : jsonReply(data().messages[row]);
}

answer smsRoutes::templates(const fakeRequest&)
{
    QJsonArray list;
    for (const QJsonObject& row : data().templates)
        list.append(row);
    return answer::json(200, QJsonDocument(list));
}

answer smsRoutes::createTemplate(const fakeRequest& request)
{
    const QString name = request.formValue("name");
    const QString text = request.formValue("text");
    if (name.isEmpty() || text.isEmpty())
        return answer::error(400, "a template needs a name and a text");
    const QJsonObject made = data().makeTemplate(name, text, request.formValue("type"));
    data().templates.append(made);
    return jsonReply({{"id", made["id"]}});
}

answer smsRoutes::changeTemplate(const fakeRequest& request)
{
    const qsizetype row = demoVoicemail::rowOf(data().templates, request.segment(3));
    if (row < 0)
        return answer::error(404, "no such template");
    const QString name = request.formValue("name");
    const QString text = request.formValue("text");
    if (name.isEmpty() || text.isEmpty())
        return answer::error(400, "a template needs a name and a text");
    // Edited in place, so the id and any further fields stay. The type is stored as received,
    // while name and text must not be empty.
    QJsonObject& changed = data().templates[row];
    changed["name"] = name;
    changed["text"] = text;
    changed["type"] = request.formValue("type");
    return jsonReply({});
}

answer smsRoutes::removeTemplate(const fakeRequest& request)
{
    const qsizetype row = demoVoicemail::rowOf(data().templates, request.segment(3));
    if (row < 0)
        return answer::error(404, "no such template");
    data().templates.removeAt(row);
    return jsonReply({});
}

int smsRoutes::confirmNow(const QString& id, const QString& destination)
{
    // The id must still be pending: operator[] would add an entry for an unknown one, and its
    // empty list would count as fully confirmed. The callers check this first.
    pending& waiting = m_pending[id];
    waiting.destinations.removeOne(destination);
    // Copied because waiting refers into m_pending and is invalid once the entry is removed below.
    const QString user = waiting.user;
    const qsizetype row = demoVoicemail::rowOf(data().messages, id);
    if (waiting.destinations.isEmpty()) {
        m_pending.remove(id);
        // A message removed meanwhile has nothing left to confirm.
        if (row >= 0)
            data().messages[row]["confirmed"] = demoVoicemail::timeText(now());
    }
    // Pushed for each destination, not just the last: with two numbers the first push still lacks
    // the new "confirmed" time and the second carries it.
    return row < 0 ? 0 : push(user, data().messages[row]);
}

// One destination after another, delayMs apart.
void smsRoutes::scheduleConfirmations(const QString& id)
{
    // Delays count from now, not from the previous confirmation: three destinations at 300 ms come
    // due after 300, 600 and 900 ms. They run from the event loop, so send goes on without
    // waiting.
    const QStringList destinations = m_pending.value(id).destinations;
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        QTimer::singleShot(m_delayMs * int(i + 1), this,
                           [this, id, destination = destinations[i], generation = m_generation] {
                               // confirm may have dealt with this destination in the meantime; for
                               // a finished message value() gives an empty list and adds no entry.
                               if (generation == m_generation
                                   && m_pending.value(id).destinations.contains(destination))
                                   confirmNow(id, destination);
                           });
    }
}

int smsRoutes::push(const QString& user, const QJsonObject& payload)
{
    if (!m_push)
        return 0;
    const QJsonArray events{QJsonObject{{"name", "SmsConfirmation"}, {"payload", payload}}};
    // With an empty user the filter accepts any token; otherwise only tokens of the same user,
    // which keeps confirmations from other users' connections.
    return m_push(events, [this, user](const QString& token) { return user.isEmpty() || m_userOf(token) == user; });
}
