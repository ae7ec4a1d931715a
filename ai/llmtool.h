#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace zuv {

// One action a language model may call: a wire name, a description for the
// model, the JSON schema of its arguments, an optional request for the
// user's confirmation, and an asynchronous invoke. Tools are made without a
// parent; the host that registers one adopts it.
//
// Every invoke is answered exactly once, by finished (the text that goes
// back to the model, as a rule compact JSON) or by failed (a short text
// without prefix), with the same call id, before invoke returns or later.
// Name, description and schema do not change while the tool is registered.
// GUI thread only.
class llmTool : public QObject
{
    Q_OBJECT

public:
    explicit llmTool(const QString& name, QObject* parent = nullptr);

    // The wire name the model calls the tool by; unique within one host.
    virtual QString name() const = 0;
    // When to use the tool, what it returns, how it relates to the others.
    virtual QString description() const = 0;
    // The object schema of the arguments.
    virtual QJsonObject parameters() const = 0;
    // Whether the user must agree before a call runs; asked without side effects.
    virtual bool requiresConfirmation() const;
    // What the user is shown before the call runs.
    virtual QString confirmationText(const QJsonObject& arguments) const;
    // Starts the call; the tool checks its own arguments.
    virtual void invoke(const QString& callId, const QJsonObject& arguments) = 0;

    // Whether a host that consults it (the context-protocol server) offers the tool.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

Q_SIGNALS:
    void finished(const QString& callId, const QString& result);
    void failed(const QString& callId, const QString& error);

protected:
    // The name given to the constructor, for name() to return.
    QString wireName() const { return m_name; }

private:
    QString m_name;
    bool m_enabled = true;
};

} // namespace zuv
