/*
 * Turns the model's arguments into a translation query to the AI instance, whose answer arrives
 * later. The constructor gives the base class the pair of ai members that report a finished or
 * failed translation. For each call, invoke checks the required texts, starts the query and passes
 * its request id to await together with the callId.
 */
#include "ai/tools/translationtool.h"

#include "ai/tools/toolschema.h"

namespace zuv {

namespace {

// These keys serve both parameters and invoke, so the names offered to the model are the ones read
// back.
const QString targetLanguageKey = QStringLiteral("targetLanguage");
const QString sourceTextKey = QStringLiteral("sourceText");
const QString sourceLanguageKey = QStringLiteral("sourceLanguage");

} // namespace

translationTool::translationTool(const chatToolContext& context, QObject* parent)
    : aiQueryTool(QStringLiteral("chat_translation"), context, &ai::translateFinished, &ai::translateFailed, parent)
{
}

QString translationTool::description() const
{
    return QStringLiteral(
        "Translates `sourceText` into `targetLanguage` (ISO 639-1 code, e.g. \"en\", \"pl\", \"sv\"). "
        "`sourceLanguage` is optional — when omitted the source language is auto-detected from `sourceText`. Returns "
        "the translated text as plain text.");
}

QJsonObject translationTool::parameters() const
{
    const QString text = QStringLiteral("string");
    // Only the target language and the text are required; the source language stays out of that
    // list so that the model may omit it.
    return toolSchema::object(
        {{targetLanguageKey,
          toolSchema::property(text,
                               QStringLiteral("Target language as an ISO 639-1 code (e.g. \"en\", \"pl\", \"sv\")."))},
         {sourceTextKey, toolSchema::property(text, QStringLiteral("The text to translate."))},
         {sourceLanguageKey,
          toolSchema::property(text,
                               QStringLiteral("Optional source language as an ISO 639-1 code. Omit to "
                                              "auto-detect the language from sourceText."))}},
        {targetLanguageKey, sourceTextKey});
}

void translationTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString targetLanguage = text(arguments, targetLanguageKey);
    // The checks run in order and stop at the first failure, so a call lacking both texts reports
    // only targetLanguage.
    if (targetLanguage.isEmpty()) {
        failEmpty(callId, targetLanguageKey);
        return;
    }
    const QString sourceText = text(arguments, sourceTextKey);
    if (sourceText.isEmpty()) {
        failEmpty(callId, sourceTextKey);
        return;
    }
    // The source language is passed on unchecked because it is optional. Without an AI instance
    // the request id is empty, and await receives it with the message for a request that could not
    // be dispatched.
    const QString requestId = assistant()
        ? assistant()->translate(sourceText, targetLanguage, text(arguments, sourceLanguageKey))
        : QString();
    await(callId, requestId,
          QStringLiteral("Failed to dispatch translation request (LLM client not configured or nothing to translate)"));
}

} // namespace zuv
