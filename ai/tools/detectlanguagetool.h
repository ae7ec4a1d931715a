#pragma once

#include "ai/tools/aiquerytool.h"

namespace zuv {

// "detect_language": the ISO 639-1 code of a text's language, as the AI
// instance detects it.
class detectLanguageTool : public aiQueryTool
{
    Q_OBJECT

public:
    explicit detectLanguageTool(const chatToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;
};

} // namespace zuv
