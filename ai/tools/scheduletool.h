#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

#include <QDateTime>

namespace zuv {

class contact;
class networkRequest;
class schedule;
class scheduler;

// What the schedule tools share: the own user and the calendar manager of
// the directory feature, the time window they read, and answers that name
// the platform's HTTP status when it refused.
class scheduleTool : public assistantTool
{
    Q_OBJECT

public:
    scheduleTool(const QString& name, const assistantToolContext& context, QObject* parent = nullptr);

protected:
    static const QString windowFailure;

    // A text argument's schema.
    static QJsonObject textArgument(const QString& description);
    zuv::scheduler* calendarManager() const;
    // The signed-in user's directory entry; null while not loaded.
    QSharedPointer<zuv::contact> ownUser() const;
    // "from" and "to" of the arguments; false unless both are times and
    // "to" is later.
    static bool readWindow(const QJsonObject& arguments, QDateTime* from, QDateTime* to);
    // The entry's name, its profile's when it has none.
    static QString entryName(const zuv::schedule& entry);
    // The calendar the entry lives in: its own, or its profile's "api" one.
    static QString calendarOf(const zuv::schedule& entry);
    // The entry comes from an outside calendar the platform keeps in step
    // ("api" marks the entries made in the program or through the platform).
    static bool isOutside(const zuv::schedule& entry);
    // Answers the call with failure followed by " (status N)" when the
    // platform refuses the request, N the HTTP status (0 without an answer).
    void failWithStatus(const QString& callId, zuv::networkRequest* request, const QString& failure);
    // The same, and the built result once the platform accepted it.
    void answerWithStatus(const QString& callId, zuv::networkRequest* request, const QString& failure,
                          const resultBuilder& build);

    assistantToolContext m_context;
};

} // namespace zuv
