/*
 * Passes a text to the AI instance for language detection and leaves the outcome to the shared
 * query handling of its base class. The constructor names the two ai members that report success
 * and failure of this kind of query, and invoke starts a query and hands what detectLanguage
 * returned to await together with the call id.
 */
#include "ai/tools/detectlanguagetool.h"

#include "ai/tools/toolschema.h"

namespace zuv {

namespace {

const QString detectedTextKey = QStringLiteral("text");

} // namespace

detectLanguageTool::detectLanguageTool(const chatToolContext& context, QObject* parent)
    : aiQueryTool(QStringLiteral("detect_language"), context, &ai::detectLanguageFinished, &ai::detectLanguageFailed,
                  parent)
{
}

QString detectLanguageTool::description() const
{
    return QStringLiteral("Detects the language of the provided `text` and returns its ISO 639-1 code (e.g. \"en\", "
                          "\"pl\", \"sv\"). The output is the bare code with no quotes, labels, or commentary.");
}

QJsonObject detectLanguageTool::parameters() const
{
    return toolSchema::object({{detectedTextKey,
                                toolSchema::property(QStringLiteral("string"),
                                                     QStringLiteral("The text whose language should be detected."))}},
                              {detectedTextKey});
}

void detectLanguageTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString subject = text(arguments, detectedTextKey);
    if (subject.isEmpty()) {
        failEmpty(callId, detectedTextKey);
        return;
    }
    // The AI instance may be gone before the tool, so it is looked up anew for each call. Without
    // one, await gets an empty string in place of a query, along with the text for a request that
    // could not be dispatched.
    await(callId, assistant() ? assistant()->detectLanguage(subject) : QString(),
          QStringLiteral("Failed to dispatch language-detection request (LLM client not configured or nothing to "
                         "detect)"));
}

} // namespace zuv
