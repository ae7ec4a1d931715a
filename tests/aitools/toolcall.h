#pragma once

#include "ai/llmtool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>

// One call of a tool as the model would make it, and what the tool answered
// for its call id.
class toolCall
{
public:
    toolCall(zuv::llmTool& tool, const QJsonObject& arguments)
        : m_finished(&tool, &zuv::llmTool::finished)
        , m_failed(&tool, &zuv::llmTool::failed)
        , m_callId(QStringLiteral("call-%1").arg(++s_calls))
    {
        tool.invoke(m_callId, arguments);
    }

    // Waits, generously, for an answer that comes later; false when none came.
    bool awaited() { return QTest::qWaitFor([this] { return answers() > 0; }, scaledMs(20000)); }

    // How many answers came; the contract is exactly one.
    int answers() const { return ofThisCall(m_finished).size() + ofThisCall(m_failed).size(); }
    bool answered() const { return answers() > 0; }
    bool succeeded() const { return !ofThisCall(m_finished).isEmpty(); }
    // The result, or the failure's text.
    QString text() const
    {
        const QStringList results = ofThisCall(m_finished);
        const QStringList failures = ofThisCall(m_failed);
        return results.isEmpty() ? failures.value(0) : results.first();
    }
    QJsonDocument json() const { return QJsonDocument::fromJson(text().toUtf8()); }

private:
    QStringList ofThisCall(const QSignalSpy& spy) const
    {
        QStringList texts;
        for (const QList<QVariant>& one : spy) {
            if (one.at(0).toString() == m_callId)
                texts << one.at(1).toString();
        }
        return texts;
    }

    static inline int s_calls = 0;
    QSignalSpy m_finished;
    QSignalSpy m_failed;
    QString m_callId;
};
