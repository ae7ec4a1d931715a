/*
 * A tool whose outcome is fixed by the mode given at construction. invoke records the call id and
 * then, for echo and failing, emits the outcome before it returns; a silent call stays open until
 * the test passes its id to answer. The ids in invoked show which calls arrived, and in what
 * order.
 */
#pragma once

#include "ai/llmtool.h"

#include <QJsonDocument>
#include <QStringList>

// A tool whose answer the test chooses: the call's own arguments echoed at
// once, a failure, or nothing until the test answers.
class testTool : public zuv::llmTool
{
public:
    enum class mode { echo, failing, silent };

    testTool(const QString& name, mode how, bool confirm = false)
        : llmTool(name)
        , m_mode(how)
        , m_confirm(confirm)
    {
    }

    QString name() const override { return wireName(); }
    QString description() const override { return QStringLiteral("Test tool ") + wireName(); }
    QJsonObject parameters() const override
    {
        return {{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), QJsonObject()}};
    }
    bool requiresConfirmation() const override { return m_confirm; }
    QString confirmationText(const QJsonObject& arguments) const override
    {
        // Both values go into one arg call, so a "%1" inside the arguments is not replaced.
        return QStringLiteral("Run %1 with %2").arg(wireName(), compact(arguments));
    }
    void invoke(const QString& callId, const QJsonObject& arguments) override
    {
        // Recorded before any signal, so a directly connected slot already sees the id.
        invoked.append(callId);
        if (m_mode == mode::echo)
            Q_EMIT finished(callId, wireName() + ':' + compact(arguments));
        else if (m_mode == mode::failing)
            Q_EMIT failed(callId, QStringLiteral("boom"));
    }
    // The id is passed on unchecked, so the test must give one that was invoked.
    void answer(const QString& callId, const QString& result) { Q_EMIT finished(callId, result); }

    QStringList invoked;

private:
    static QString compact(const QJsonObject& object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    mode m_mode;
    bool m_confirm;
};
