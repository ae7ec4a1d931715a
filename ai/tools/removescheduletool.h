#pragma once

#include "ai/tools/scheduletool.h"

namespace zuv {

// "remove_schedule": deletes one of the own user's planned entries, the
// whole series, once the user has agreed. The ids are looked up among the
// own user's entries first and the confirmation names the entry found
// there, never the model's wording; entries of outside calendars and of
// other users are refused.
class removeScheduleTool : public scheduleTool
{
    Q_OBJECT

public:
    explicit removeScheduleTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    bool requiresConfirmation() const override { return true; }
    QString confirmationText(const QJsonObject& arguments) const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The own user's entry the arguments name; null when they name none
    // (another calendar, another user's entry, an unknown id).
    QSharedPointer<zuv::schedule> resolve(const QJsonObject& arguments) const;
};

} // namespace zuv
