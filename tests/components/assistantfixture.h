#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace zuv {
class aiFeature;
} // namespace zuv

// The assistant panel's cases: the program's AI feature (the views' ZUVAI),
// with what the engine would report put in by hand, as no model runs here.
//
//     assistantFixture.addWidget({kind: "bars", items: [{label: "Sales", value: 7}]})
//     assistantFixture.requestConfirmation("c1", "Call 200?")
class assistantFixture : public QObject
{
    Q_OBJECT

public:
    // The feature must outlive the fixture.
    explicit assistantFixture(zuv::aiFeature& feature, QObject* parent = nullptr);

    // Appends a widget message made from the payload {"kind", "items"}.
    Q_INVOKABLE void addWidget(const QJsonObject& payload);
    // Appends an answer as the panel keeps it.
    Q_INVOKABLE void addAnswer(const QString& text);
    // The engine asks the user about a tool call.
    Q_INVOKABLE void requestConfirmation(const QString& callId, const QString& text);
    // Starts a fresh conversation.
    Q_INVOKABLE void reset();

private:
    zuv::aiFeature& m_feature;
};
