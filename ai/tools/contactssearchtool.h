#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "contacts_search": the directory's colleagues and contacts whose name,
// number or extension matches the query, read from the directory list
// when invoked.
class contactsSearchTool : public assistantTool
{
    Q_OBJECT

public:
    explicit contactsSearchTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
