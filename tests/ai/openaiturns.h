#pragma once

#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "modelserver.h"

#include <QJsonDocument>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A provisioned key as the platform sends it, under the build's passphrase.
inline QString provisioned(const QString& key)
{
    const QString passphrase = QString::fromUtf8(zuv::xorScramble(zuv::buildKeys::scrambledPassphrase()));
    return zuv::aes(passphrase).encrypt(key.toUtf8());
}

// An OpenAI Responses reply that ends the turn with the text.
inline QJsonObject answer(const QString& text)
{
    return {{"status", "completed"},
            {"output", QJsonArray{QJsonObject{{"type", "message"},
                                              {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", text}}}}}}}};
}

// A parked request's reply with that body.
inline modelServer::reply replyWith(const QJsonObject& body, int status = 200)
{
    return {status, QJsonDocument(body).toJson()};
}
