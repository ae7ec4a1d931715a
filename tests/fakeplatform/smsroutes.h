#pragma once

#include "tests/fakeplatform/demosms.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/voicemailroutes.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// The demo user's sent SMS and message templates (demosms.h) as the platform
// serves them: message pages, sending with its checks, one message, and the
// template list with create, change and removal. Every user sees the demo
// user's data. A sent message is confirmed per destination a moment later:
// one "SmsConfirmation" with the message to the sending user each time,
// "confirmed" null until the last destination. How and when the
// confirmations come is set through configure (see the README's "SMS").
class smsRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = voicemailRoutes::handlerTable;
    using pushFunction = directoryRoutes::pushFunction;
    using reach = voicemailRoutes::reach;

    // userOf names the user a bearer token belongs to.
    smsRoutes(directoryRoutes* directory, std::function<QString(const QString&)> userOf, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // Back to the generated data and the default confirmations; pending timers do nothing.
    void reset();
    demoSms& data();

    // {"mode": "timer" | "beforeReply" | "manual", "order": "forward" | "reverse",
    // "delayMs"}, each optional; false and an error text for another value.
    bool configure(const QJsonObject& options, QString* error);
    // Confirms destination (empty: the next in the confirmation order) of a
    // sent message that waits for it and pushes "SmsConfirmation".
    reach confirm(const QString& id, const QString& destination, QJsonObject* message, QString* error);
    // Everything as the admin interface lists it.
    QJsonObject state();

private:
    using answer = fakePlatform::answer;

    enum class mode { timer, beforeReply, manual };
    // The destinations of a sent message still to confirm, in confirmation order.
    struct pending
    {
        QString user;
        QStringList destinations;
    };

    answer page(const fakeRequest& request);
    answer send(const fakeRequest& request);
    answer message(const fakeRequest& request);
    answer templates(const fakeRequest& request);
    answer createTemplate(const fakeRequest& request);
    answer changeTemplate(const fakeRequest& request);
    answer removeTemplate(const fakeRequest& request);
    // Confirms one pending destination; the connections reached.
    int confirmNow(const QString& id, const QString& destination);
    void scheduleConfirmations(const QString& id);
    int push(const QString& user, const QJsonObject& payload);

    directoryRoutes* m_directory;
    std::function<QString(const QString&)> m_userOf;
    pushFunction m_push;
    std::optional<demoSms> m_data;
    QHash<QString, pending> m_pending;
    mode m_mode = mode::timer;
    bool m_reverse = false;
    int m_delayMs = 300;
    // Timers of an earlier reset find another generation and do nothing.
    int m_generation = 0;
};
