#pragma once

#include "ai/tools/aiquerytool.h"

namespace zuv {

// "chat_translation": a text translated by the AI instance into the target
// language, from the given source language or the one it detects.
class translationTool : public aiQueryTool
{
    Q_OBJECT

public:
    explicit translationTool(const chatToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;
};

} // namespace zuv
