// The least a Qt Quick program pays here: one window of the main window's
// size that draws a text and a coloured card, so that bench_startup sees
// content in its first frame as it does in the program's.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window {
    width: 952; height: 762; visible: true; color: "#1d2b3a"
    Rectangle {
        anchors.centerIn: parent; width: 400; height: 300; radius: 12; color: "#f4f6f8"
        Text { anchors.centerIn: parent; text: "Sign in"; font.pixelSize: 28; color: "#1d2b3a" }
    }
}
)");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
