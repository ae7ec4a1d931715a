/*
 * Checks resources by building small QML scenes from strings and inspecting the live objects. Each
 * test slot runs once per row of its matching _data slot and gets its root object from create(),
 * which uses one engine shared by the whole class. The font and picture tests wait for a loaded
 * status and then read properties. The mask test shows a window, grabs a frame and compares one
 * pixel with the row's expected colour.
 */
#include <QFont>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <cstdlib>
#include <memory>

// The typeface, the pictures and the opacity mask that the interface takes
// from the program's resources, checked through the QML types that use them.
class tst_uiresources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void font_data();
    void font();
    void image_data();
    void image();
    void opacityMask_data();
    void opacityMask();

private:
    std::unique_ptr<QObject> create(const QByteArray& qml);

    // Outlives the objects made from it, because each test holds its object in a local pointer
    // that is released when the test returns.
    QQmlEngine m_engine;
};

// Returns null when the QML does not compile or instantiate, after logging the component's errors,
// so callers verify the pointer first. The caller owns the object, which does not need the
// component once it exists.
std::unique_ptr<QObject> tst_uiresources::create(const QByteArray& qml)
{
    QQmlComponent component(&m_engine);
    // The URL is the base for relative paths and the name shown in errors; the QML itself comes
    // from the string.
    component.setData(qml, QUrl("qrc:/tests/scene.qml"));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

void tst_uiresources::font_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    // The cast matters because a row value must have exactly the column's type, int here, not the
    // enum's.
    QTest::newRow("regular") << "Inter_24pt-Regular.ttf" << int(QFont::Normal) << false;
    QTest::newRow("medium") << "Inter_24pt-Medium.ttf" << int(QFont::Medium) << false;
    QTest::newRow("bold") << "Inter_24pt-Bold.ttf" << int(QFont::Bold) << false;
    QTest::newRow("light") << "Inter_24pt-Light.ttf" << int(QFont::Light) << false;
    QTest::newRow("medium italic") << "Inter_24pt-MediumItalic.ttf" << int(QFont::Medium) << true;
    QTest::newRow("bold italic") << "Inter_24pt-BoldItalic.ttf" << int(QFont::Bold) << true;
    QTest::newRow("light italic") << "Inter_24pt-LightItalic.ttf" << int(QFont::Light) << true;
}

// Each file loads as the Inter family, and holds the style its name says.
void tst_uiresources::font()
{
    QFETCH(QString, file);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    const auto loader = create("import QtQuick\nFontLoader { source: \"qrc:///ui/Fonts/" + file.toUtf8() + "\" }");
    QVERIFY(loader);
    // Loading may finish after create() returns, so the status is polled while events are
    // processed.
    QTRY_COMPARE(loader->property("status").toInt(), 1); // FontLoader.Ready
    QCOMPARE(loader->property("name").toString(), QStringLiteral("Inter"));
    // The family name is the same for all seven files; only this font value tells weight and slant
    // apart.
    const QFont font = loader->property("font").value<QFont>();
    QCOMPARE(font.weight(), weight);
    QCOMPARE(font.italic(), italic);
}

void tst_uiresources::image_data()
{
    QTest::addColumn<QString>("file");
    const char* const files[] = {
        "Warning.png", "Information.png", "NoAvatar.svg", "RectShadow.png", "RoundShadow.png",
        "TypingIndicator.png", "snowflake.png", "HubspotIcon.png", "PipedriveIcon.png",
        "SalesforceIcon.png", "SupportpalIcon.png", "FreshdeskIcon.png", "ZendeskIcon.png",
        "LimeIcon.png", "Dynamics365Icon.svg", "guide/01_welcome.png", "guide/02_searchbar.png",
        "guide/03_active_call.png", "guide/04_transfer_button.png", "guide/05_contacts.png",
        "guide/06_settings.png", "guide/07_profiles.png",
    };
    // The path serves as both row name and data, so a failure names its picture.
    for (const char* file : files)
        QTest::newRow(file) << QString::fromLatin1(file);
}

void tst_uiresources::image()
{
    QFETCH(QString, file);
    const auto image = create("import QtQuick\nImage { source: \"qrc:///ui/Images/" + file.toUtf8() + "\" }");
    QVERIFY(image);
    QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    // The scene sets no size, so the implicit size comes from the decoded picture.
    QVERIFY(image->property("implicitWidth").toReal() > 0);
    QVERIFY(image->property("implicitHeight").toReal() > 0);
}

void tst_uiresources::opacityMask_data()
{
    // A red source over a blue window, 40 by 40; the corner pixel lies
    // outside a 5-pixel rounding, the centre well inside it.
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<bool>("leftHalfMask");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    // With radius 5 the corner arc is centred on (5, 5). This pixel's middle, (0.5, 0.5), is about
    // 6.4 away, so it is cut.
    const QPoint corner(0, 0);
    const QPoint centre(20, 20);
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    QTest::newRow("rounded: corner cut") << 5 << false << 1.0 << false << corner << blue;
    QTest::newRow("rounded: centre shown") << 5 << false << 1.0 << false << centre << red;
    QTest::newRow("inverted: corner shown") << 5 << true << 1.0 << false << corner << red;
    QTest::newRow("inverted: centre cut") << 5 << true << 1.0 << false << centre << blue;
    QTest::newRow("square: corner shown") << 0 << false << 1.0 << false << corner << red;
    // Half of red 255 and half of the window's blue 255 are 127.5 each, given here as 128 and 127.
    QTest::newRow("half opacity") << 5 << false << 0.5 << false << centre << QColor(128, 0, 127);
    // The mask covers x from 0 to 19, so x = 10 shows the source and x = 30 the window. Row 20 is
    // far from the rounded corners.
    QTest::newRow("own mask: covered") << 5 << false << 1.0 << true << QPoint(10, 20) << red;
    QTest::newRow("own mask: clear") << 5 << false << 1.0 << true << QPoint(30, 20) << blue;
}

// Renders the effect with a scene graph that runs its shaders, and reads
// back what reached the window.
void tst_uiresources::opacityMask()
{
    QFETCH(int, radius);
    QFETCH(bool, invert);
    QFETCH(qreal, opacity);
    QFETCH(bool, leftHalfMask);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);

    // The source and the mask are invisible, so they do not paint themselves, but their enabled
    // layers still give the effect textures to sample.
    const auto scene = create(R"(
        import QtQuick
        import QtQuick.Window
        import "qrc:/ui/Effects"
        Window {
            width: 40; height: 40; color: "blue"
            Rectangle { id: red; anchors.fill: parent; color: "red"; visible: false; layer.enabled: true }
            Item {
                objectName: "leftHalf"; anchors.fill: parent; visible: false; layer.enabled: true
                Rectangle { width: 20; height: 40 }
            }
            OpacityMask { objectName: "mask"; anchors.fill: parent; source: red }
        })");
    QVERIFY(scene);
    auto* window = qobject_cast<QQuickWindow*>(scene.get());
    QVERIFY(window);
    QObject* mask = scene->findChild<QObject*>("mask");
    QVERIFY(mask);
    // These names must match the effect's QML properties: setProperty() turns an unknown name into
    // a dynamic property and the effect would keep its default.
    mask->setProperty("radius", radius);
    mask->setProperty("opacityMaskInvert", invert);
    mask->setProperty("opacity", opacity);
    if (leftHalfMask)
        mask->setProperty("opacityMaskSource", QVariant::fromValue(scene->findChild<QObject*>("leftHalf")));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, scaledMs(5000)));
    const QImage image = window->grabWindow();
    // Asked after the grab, once the scene graph is initialised, so a wrong backend is reported
    // before any colour mismatch.
    QVERIFY2(window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL,
             "the pixels need OpenGL: run under Xvfb with QT_QPA_PLATFORM=xcb and QSG_RHI_BACKEND=opengl");
    const QColor actual = image.pixelColor(pixel);
    // Allows for rounding in blending: an expected 128 accepts 126 to 130.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(near(actual.red(), expected.red()) && near(actual.green(), expected.green())
                 && near(actual.blue(), expected.blue()),
             qPrintable(actual.name() + " where " + expected.name() + " was expected"));
}

QTEST_MAIN(tst_uiresources)

#include "tst_uiresources.moc"
