/*
 * Feeds the assistant panel without a model: messages are appended straight to the feature's
 * message list, and a confirmation is raised by emitting the assistant's own signal. The views
 * then react as they would to the engine.
 */
#include "assistantfixture.h"

#include "ai/aifeature.h"
#include "ai/modelmarkup.h"
#include "messaging/chatmessage.h"

assistantFixture::assistantFixture(zuv::aiFeature& feature, QObject* parent)
    : QObject(parent)
    , m_feature(feature)
{
}

void assistantFixture::addWidget(const QJsonObject& payload)
{
    auto message = QSharedPointer<zuv::chatMessage>::create();
    message->setWidget(payload);
    m_feature.assistantMessages()->append(message);
}

void assistantFixture::addAnswer(const QString& text)
{
    auto message = QSharedPointer<zuv::chatMessage>::create();
    // The text passes through safeHtml() first, so a case hands in the model's raw markup.
    message->setLocalText(false, zuv::modelMarkup::safeHtml(text));
    m_feature.assistantMessages()->append(message);
}

void assistantFixture::requestConfirmation(const QString& callId, const QString& text)
{
    Q_EMIT m_feature.assistant()->toolConfirmationRequested(callId, QStringLiteral("call"), text);
}

void assistantFixture::reset()
{
    m_feature.panel()->qmlClearConversation();
}
