#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Documents bind their shortcuts to ZUVKeys instead of QML's StandardKey;
// a Shortcut must end up with the very keys StandardKey gives it.
class tst_standardkeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortcutTakesThePlatformsKeys_data();
    void shortcutTakesThePlatformsKeys();
};

void tst_standardkeys::shortcutTakesThePlatformsKeys_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("qts");
    QTest::newRow("save") << "ZUVKeys.save" << "StandardKey.Save";
}

void tst_standardkeys::shortcutTakesThePlatformsKeys()
{
    QFETCH(QString, ours);
    QFETCH(QString, qts);
    // A sequence a Shortcut cannot read only warns; here it fails the test.
    QTest::failOnWarning(QRegularExpression(".*"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(("import QtQuick\nimport zuv.enums 1.0\n"
                       "Item {\n"
                       "  property string ours: oursShortcut.portableText\n"
                       "  property string qts: qtsShortcut.portableText\n"
                       "  Shortcut { id: oursShortcut; sequence: " + ours + " }\n"
                       "  Shortcut { id: qtsShortcut; sequence: " + qts + " }\n"
                       "}").toUtf8(),
                      QUrl("qrc:/tests/shortcuts.qml"));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QVERIFY(!object->property("qts").toString().isEmpty());
    QCOMPARE(object->property("ours").toString(), object->property("qts").toString());
}

QTEST_MAIN(tst_standardkeys)
#include "tst_standardkeys.moc"
