#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zuv {

// The modules and tabs the assistant may open, with what each is, for the
// model. Each name is one the side menu's route table opens.
class assistantModules
{
public:
    struct entry
    {
        const char* name;
        const char* description;
    };

    // In the order the model is shown them; only names the route table opens.
    static QList<entry> all();
    static QStringList names();
    // Compared with letter case.
    static bool contains(const QString& name);
};

} // namespace zuv
