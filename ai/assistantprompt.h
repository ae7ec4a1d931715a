#pragma once

#include <QString>

namespace zuv {

// The assistant's system prompt: its scope, how it uses the tools, what it
// may state, the language it writes in and the formatting it may use.
class assistantPrompt
{
public:
    // languageName: the interface language's name ("English" when empty).
    static QString compose(const QString& languageName);
};

} // namespace zuv
