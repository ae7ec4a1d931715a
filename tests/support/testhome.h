#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

// A home of its own for each run of a test: CTest names the test's folder
// (ZUV_TEST_HOME_ROOT) and the run makes a new one inside it before main()
// and removes it at exit, so two runs of one build folder at once never
// share settings, logs, caches or the runtime folder's sockets. The programs
// a test starts inherit the run's folders: the variable is gone for them.
class testHome
{
public:
    testHome()
    {
        const QByteArray root = qgetenv("ZUV_TEST_HOME_ROOT");
        if (root.isEmpty())
            return;
        qunsetenv("ZUV_TEST_HOME_ROOT");
        std::error_code error;
        std::filesystem::create_directories(root.constData(), error);
        std::string pattern = root.toStdString() + "/run-XXXXXX";
        if (error || !mkdtemp(pattern.data()))
            qFatal("Cannot make a home for the test in %s", root.constData());
        m_folder = pattern;
        const std::string runtime = m_folder + "/runtime";
        // The runtime folder must be the user's alone.
        if (mkdir(runtime.c_str(), 0700) != 0)
            qFatal("Cannot make the test's runtime folder %s", runtime.c_str());
        qputenv("HOME", QByteArray::fromStdString(m_folder));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_folder + "/data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_folder + "/config"));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_folder + "/cache"));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    }

    ~testHome()
    {
        if (m_folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    testHome(const testHome&) = delete;
    testHome& operator=(const testHome&) = delete;

private:
    std::string m_folder;
};
