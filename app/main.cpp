#include "app/programentry.h"

#include <QtQml/qqmlextensionplugin.h>

// The style module, linked in statically through zuvapp (whose link brings
// the plugin to the tests as well).
Q_IMPORT_QML_PLUGIN(StylesPlugin)

int main(int argc, char** argv)
{
    return zuv::programEntry::run(argc, argv);
}
