// The least a Qt Quick program pays here: one empty window of the main
// window's size. bench_startup measures it beside the program.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 952; height: 762; visible: true }\n");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
