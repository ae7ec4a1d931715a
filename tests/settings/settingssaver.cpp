// The crash test's child: saves the settings generation after generation
// until it is killed. Its one argument is the application name whose data
// folder to use. It prints "loaded <local> <shared>" with the generations it
// found (-1 for a file that holds no whole one), then "saving <n>" before
// each save. A generation n is the text "g<n>" in the local record's
// language and its one skipped version, and in the shared record's language
// and the last selected language.

#include "settings/settings.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

int generationOf(const QString& mark)
{
    bool ok = false;
    const int generation = mark.mid(1).toInt(&ok);
    return mark.startsWith('g') && ok ? generation : -1;
}

int localGeneration(zuv::settings& store)
{
    const QString mark = store.selectedUserLocal()->language();
    return store.skippedVersions() == QStringList{mark} ? generationOf(mark) : -1;
}

int sharedGeneration(zuv::settings& store)
{
    const QString mark = store.lastSelectedLanguage();
    return store.selectedUserShared()->language() == mark ? generationOf(mark) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 1)
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    zuv::settings store;
    const int local = localGeneration(store);
    const int shared = sharedGeneration(store);
    std::printf("loaded %d %d\n", local, shared);
    std::fflush(stdout);

    // Ends by itself should the test not kill it.
    QElapsedTimer running;
    running.start();
    QString previous = store.selectedUserLocal()->language();
    for (int generation = qMax(local, shared) + 1; running.elapsed() < 10000; ++generation) {
        const QString mark = QStringLiteral("g%1").arg(generation);
        store.selectedUserLocal()->setLanguage(mark);
        store.selectedUserShared()->setLanguage(mark);
        store.setLastSelectedLanguage(mark);
        store.removeSkippedVersion(previous, QString());
        store.addSkippedVersion(mark, QString());
        previous = mark;
        std::printf("saving %d\n", generation);
        std::fflush(stdout);
        store.save();
    }
    return 0;
}
