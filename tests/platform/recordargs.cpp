// Test helper: writes its arguments, as a JSON array of strings, to a file
// of its own ("<process id>.json") in the folder that ZUV_RECORD_DIR names.
// The file appears whole or not at all.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QString>

int main(int argc, char** argv)
{
    const QString folder = qEnvironmentVariable("ZUV_RECORD_DIR");
    if (folder.isEmpty())
        return 2;
    QJsonArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QSaveFile file(folder + '/' + QString::number(QCoreApplication::applicationPid()) + ".json");
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(arguments).toJson());
    return file.commit() ? 0 : 1;
}
