#pragma once

#include "tests/fakeplatform/demohistory.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/voicemailroutes.h"

#include <QObject>

#include <functional>
#include <optional>

// The demo user's own call history (demohistory.h) as the platform serves
// it: pages with a filter and search, removal of one record or all, and the
// unread missed-call counter. Every user sees the demo user's history. A
// demo call that ends becomes the newest record and is pushed as "Cdr" to
// its user; a missed one raises the counter.
class historyRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = voicemailRoutes::handlerTable;
    using pushFunction = directoryRoutes::pushFunction;
    using reach = voicemailRoutes::reach;

    // userOf names the user a bearer token belongs to.
    historyRoutes(directoryRoutes* directory, std::function<QString(const QString&)> userOf,
                  QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // Back to the generated data; made again on the next request.
    void reset();
    demoHistory& data();
    // Adds "callhistory" (the unread missed calls) to counters.
    void addUnreadCounts(QJsonObject& counters);
    // {"unread", "calls"}.
    QJsonObject state();

    // A new record for fields (what they leave out filled), or the record
    // whose "id" they name changed by them where it is; pushed as "Cdr" to the user's
    // connections (empty: every connection). A new missed call raises the counter.
    reach cdrArrived(const QJsonObject& fields, const QString& user, QJsonObject* row, QString* error);

public Q_SLOTS:
    // A call of user ended; answeredAt is invalid when nobody ever talked.
    void callEnded(const QString& user, const QString& guid, const QJsonObject& call, const QDateTime& answeredAt);

private:
    using answer = fakePlatform::answer;

    answer page(const fakeRequest& request);
    answer remove(const fakeRequest& request);
    answer removeAll(const fakeRequest& request);
    answer markAllRead(const fakeRequest& request);
    // Whether the row's numbers or the remote user's or contact's name hold search.
    bool found(const QJsonObject& row, const QString& search);
    int push(const QString& user, const QString& name, const QJsonObject& payload);

    directoryRoutes* m_directory;
    std::function<QString(const QString&)> m_userOf;
    pushFunction m_push;
    std::optional<demoHistory> m_data;
};
