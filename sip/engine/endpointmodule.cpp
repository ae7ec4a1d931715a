/*
 * Finds the module's file and wraps the loading of it in a function. factory() settles the path at
 * once, but the library is loaded and its entry called only when the returned function runs; a
 * failure at any of these steps throws an error with the path.
 */
#include "sip/engine/endpointmodule.h"

#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace zuv::engine {

QString endpointModule::programFile()
{
    return QStringLiteral(ZUV_ENGINE_MODULE_FILE);
}

QString endpointModule::location(const QString& fileName)
{
    // The name alone: a folder in it would reach outside the program's
    // folder, or into the working directory.
    const QString name = QFileInfo(fileName).fileName();
    // applicationDirPath needs an application object; without one the bare name is returned.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isFile())
            return beside;
    }
    return name;
}

endpointFactory endpointModule::factory(const QString& fileName)
{
    const QString path = location(fileName);
    return [path]() -> std::unique_ptr<endpoint> {
        const QString title = QStringLiteral("Engine module");
        // Never unloaded: see the class.
        QLibrary library(path);
        // The QLibrary destructor does not unload, so the code stays mapped after this function
        // returns and a later call finds it loaded.
        if (!library.load())
            throw error(0, title, QStringLiteral("%1 not loaded: %2").arg(path, library.errorString()));
        const auto entry = reinterpret_cast<entryFunction>(library.resolve(entryName));
        if (!entry)
            throw error(0, title, QStringLiteral("%1 has no %2: %3")
                                      .arg(path, QLatin1String(entryName), library.errorString()));
        std::unique_ptr<endpoint> made(entry());
        if (!made)
            throw error(0, title, QStringLiteral("%1 made no endpoint").arg(path));
        return made;
    };
}

} // namespace zuv::engine
