#pragma once

#include "ai/tools/scheduletool.h"

namespace zuv {

class profile;

// "create_schedule": plans one of the own user's profiles for a window,
// once or repeating, through the calendar manager; done only when the
// platform answered with the new entry's id.
class createScheduleTool : public scheduleTool
{
    Q_OBJECT

public:
    explicit createScheduleTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The own user's profile of that id; null when it is not one of them.
    QSharedPointer<zuv::profile> ownProfile(const QString& profileId) const;
    // "repeatEvery": 1 unless a whole number of at least 1.
    static int repeatEvery(const QJsonObject& arguments);
};

} // namespace zuv
