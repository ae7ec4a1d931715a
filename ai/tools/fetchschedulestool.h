#pragma once

#include "ai/tools/scheduletool.h"

namespace zuv {

// "fetch_schedules": the own user's planned presence entries that meet a
// window, asked from the platform through the calendar manager; a series
// is listed once, with its first occurrence in the window in local time.
class fetchSchedulesTool : public scheduleTool
{
    Q_OBJECT

public:
    explicit fetchSchedulesTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    QJsonArray entriesOf(const QByteArray& reply, const QDateTime& from, const QDateTime& to) const;
    static QJsonObject entryOf(const zuv::schedule& occurrence);
};

} // namespace zuv
