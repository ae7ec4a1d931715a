/*
 * Checks the CurrentStyle singleton in an engine of the test's own, through a small probe document
 * that hands out the singleton and assigns its type. Most checks pick a style by number, then read
 * colours, texts and group objects from it by dotted path through Qt's property system. Engine
 * warnings gather in m_warnings, and cleanup() fails the test that caused them. QtTest runs the
 * slots in the order they are declared, and that order matters: the first two need the type still
 * bound to the application's choice, which the first assignment ends for good.
 */
#include "app/application.h"
#include "base/appinfo.h"
#include "base/utility.h"

#include <QColor>
#include <QImage>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using zuv::application;

namespace {

// Reaches the singleton as views do, and assigns its type as the root window does.
constexpr char probeDocument[] = R"(
import QtQml
import Styles

QtObject {
    readonly property QtObject current: CurrentStyle
    readonly property var themes: [CurrentStyle.Light, CurrentStyle.Dark]
    function assignType(value) { CurrentStyle.type = value }
}
)";

// The value at a dotted path below a style object, such as "button2.backgroundNormalColor".
QVariant valueAt(const QObject* object, const QString& path)
{
    // The loop follows every name but the last as an object, and the last is read as the value.
    // For "messageInput.dropdown.inputStyle.textColor" it steps through three objects and then
    // reads textColor; a path of one name skips the loop and is read from the given object itself.
    const QStringList names = path.split('.');
    for (qsizetype i = 0; object && i + 1 < names.size(); ++i)
        object = object->property(qPrintable(names.at(i))).value<QObject*>();
    // A name that leads to no object ends the walk with null, and the result is then an invalid
    // QVariant, not a default value.
    return object ? object->property(qPrintable(names.last())) : QVariant();
}

// Gives null both for a broken path and for a value that is no object. Two nulls compare equal, so
// callers check the result before they compare objects.
QObject* objectAt(const QObject* object, const QString& path)
{
    return valueAt(object, path).value<QObject*>();
}

// Colours compare as colours ("#fd7662" is "#FD7662"), everything else as text.
bool sameValue(const QVariant& value, const QString& expected)
{
    // Equality includes the alpha channel: "transparent" parses to black with alpha 0 and so
    // differs from "#000000".
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>() == QColor::fromString(expected);
    // An unknown path gives an invalid QVariant, whose text is empty; without the validity check
    // it would match an expectation of empty text. Numbers are compared by their text as well, so
    // a radius of 18 matches "18".
    return value.isValid() && value.toString() == expected;
}

// Every leaf value of a style, by its path; shared objects show under each name.
void collect(const QObject* object, const QString& prefix, QMap<QString, QVariant>& values)
{
    // Walks the groups depth first and joins the names with dots, as valueAt() expects them. There
    // is no record of objects already visited, so the groups must not refer back to an object
    // above them, or the recursion would not end.
    const QMetaObject* meta = object->metaObject();
    // Starting after QObject's own properties leaves out objectName, which is no part of a style.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(object);
        const QString path = prefix + QString::fromLatin1(property.name());
        // A property of an object type that holds null falls through to the else branch and is
        // stored as a leaf, so a group that vanishes after a switch still shows up as a
        // difference.
        if (const QObject* member = value.value<QObject*>())
            collect(member, path + '.', values);
        else
            values.insert(path, value);
    }
}

// The contrast ratio of two colours as WCAG defines it (1 to 21).
double contrast(const QColor& first, const QColor& second)
{
    // Relative luminance: each channel is made linear, then weighted by how bright the eye sees
    // it. The weights add up to 1, so black gives 0 and white 1. Alpha plays no part, so a
    // translucent colour is measured as if it were opaque.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    // The 0.05 keeps the division defined for black. White on black gives 1.05 / 0.05 = 21, and
    // #777777 on white about 1.05 / 0.234 = 4.48, just short of the 4.5 asked of a notice's texts.
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    // Dividing the larger by the smaller makes the order of the two colours irrelevant.
    return std::max(a, b) / std::min(a, b);
}

// Starts with an empty prefix, so a value that sits directly on the style is stored under its bare
// name, such as "secondaryColor". The map holds the values themselves and can be compared after
// the style has been switched.
QMap<QString, QVariant> snapshot(const QObject* style)
{
    QMap<QString, QVariant> values;
    collect(style, QString(), values);
    return values;
}

// Serves the failure message only; the verdict comes from comparing the whole maps. It goes
// through the keys of the first map, so a path that is gone from the second is listed, while one
// found only in the second is not.
QString changedPaths(const QMap<QString, QVariant>& before, const QMap<QString, QVariant>& after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            changed << it.key();
    }
    return changed.join(' ');
}

} // namespace

// The style module as the program links it: resolved through the application's
// import path, switched by the application's choice or by an assignment.
class tst_styles : public QObject
{
    Q_OBJECT

public:
    explicit tst_styles(application& app) : m_app(app) {}

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    // Before any test shows the other style.
    void eachStyleIsBuiltWhenFirstShown();
    // Before the tests that assign the type, which ends its binding.
    void typeFollowsTheApplicationUntilAssigned();
    void singletonAsViewsSeeIt();
    void onlyPublicTypesAreVisible_data();
    void onlyPublicTypesAreVisible();
    void groupsFitTheirTypes_data();
    void groupsFitTheirTypes();
    void values_data();
    void values();
    void sharedObjects_data();
    void sharedObjects();
    void otherTypesHaveNoStyle_data();
    void otherTypesHaveNoStyle();
    void switchingBackKeepsEveryValue();
    void bindingsFollowTheSwitch();
    void brandedImagesAreInstalled();
    void noticeTextsStandOutFromTheNotice();
    void switchStatesStandApart();
    void typefaceFaces_data();
    void typefaceFaces();

private:
    int type() const { return m_current->property("type").toInt(); }
    // The styles built so far.
    QObjectList builtStyles() const;
    // Null while the type is neither 0 nor 1, so tests that need a style check the result first.
    QObject* currentObject() const { return m_current->property("object").value<QObject*>(); }
    void assignType(int value)
    {
        // A parameter without a type in a QML function is a QVariant to the meta-object system, so
        // the argument must be passed as one for the call to be found. A failing QVERIFY leaves
        // only this function: the test is marked as failed, but its caller goes on.
        QVERIFY(QMetaObject::invokeMethod(m_probe.get(), "assignType", Q_ARG(QVariant, value)));
    }
    // The pointer may be kept over later switches, because a style once built stays alive and
    // comes back as the same object.
    QObject* styleOfType(int value)
    {
        assignType(value);
        return currentObject();
    }
    // The caller owns the object, which outlives the component it came from. A document that does
    // not compile gives null and prints its errors, so callers need only check the pointer.
    std::unique_ptr<QObject> create(const QByteArray& document)
    {
        QQmlComponent component(&m_engine);
        component.setData(document, QUrl("qrc:/tests/styles.qml"));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning() << component.errorString();
        return object;
    }

    application& m_app;
    QQmlEngine m_engine;
    // Declared after m_engine and so destroyed before it: objects made from QML have to go before
    // their engine does.
    std::unique_ptr<QObject> m_probe;
    // The singleton itself, which belongs to m_engine. It stays the same object through every
    // switch; only what its object property holds is exchanged.
    QObject* m_current = nullptr;
    // Filled by the handler connected in initTestCase() and emptied by cleanup().
    QStringList m_warnings;
};

void tst_styles::initTestCase()
{
    // Connected before the probe is created, so that warnings from loading the style module count
    // too. QtTest does not run cleanup() after initTestCase(), so they stay in the list and fail
    // the first test.
    connect(&m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            m_warnings << warning.toString();
    });
    // An engine of its own: the program's root document assigns the type at
    // every switch of the application's style.
    m_app.prepareEngine(m_engine);
    // Has to follow prepareEngine(), since the probe imports Styles and the module is found
    // through the application's import path.
    m_probe = create(probeDocument);
    QVERIFY(m_probe);
    m_current = m_probe->property("current").value<QObject*>();
    QVERIFY(m_current);
}

// QtTest calls this after each test function and after each data row, so a warning is charged to
// the row that caused it.
void tst_styles::cleanup()
{
    // The list is emptied before the check, because a failing QVERIFY2 returns at once and would
    // otherwise leave the warnings to fail the next test as well.
    const QStringList warnings = std::exchange(m_warnings, {});
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QObjectList tst_styles::builtStyles() const
{
    // Relies on the singleton's __choice property, whose children are the styles built so far and
    // the components that build them. If the property is gone the list is empty, and the
    // comparison with the shown style fails.
    const auto* choice = m_current->property("__choice").value<QObject*>();
    if (!choice)
        return {};
    QObjectList styles = choice->children();
    // What remains after the components are taken out is counted as a style, so any other kind of
    // child given to this object would upset the counts.
    styles.removeIf([](const QObject* child) { return qobject_cast<const QQmlComponent*>(child); });
    return styles;
}

// A start builds only the style it shows; the other is built when first
// shown, and each is kept: a switch back finds the very object it left.
void tst_styles::eachStyleIsBuiltWhenFirstShown()
{
    QObject* const light = currentObject();
    QVERIFY(light);
    QCOMPARE(builtStyles(), QObjectList{light});

    m_app.setStyle(1);
    QObject* const dark = currentObject();
    QVERIFY(dark);
    QVERIFY(dark != light);
    m_app.setStyle(0);
    QCOMPARE(currentObject(), light);
    m_app.setStyle(1);
    QCOMPARE(currentObject(), dark);
    QCOMPARE(builtStyles().size(), 2);
    // Puts back style 0, which the next test expects when it starts.
    m_app.setStyle(0);
}

void tst_styles::typeFollowsTheApplicationUntilAssigned()
{
    QCOMPARE(type(), 0);
    // The accent colour differs between the themes, so it tells which style is really behind the
    // type: #1A4E64 for light, #151515 for dark.
    QVERIFY(sameValue(valueAt(currentObject(), "app.accentColor"), "#1A4E64"));

    m_app.setStyle(1);
    QCOMPARE(type(), 1);
    QVERIFY(sameValue(valueAt(currentObject(), "app.accentColor"), "#151515"));

    // A saved index that is neither theme leaves no style until one is chosen.
    m_app.setStyle(2);
    // The type keeps the index it was given although no style belongs to it; only the object
    // becomes null.
    QCOMPARE(type(), 2);
    QVERIFY(!currentObject());

    m_app.setStyle(0);
    QCOMPARE(type(), 0);

    assignType(1);
    m_app.setStyle(0);
    QCOMPARE(m_app.currentStyleIndex(), 0);
    QCOMPARE(type(), 1);
    QVERIFY(sameValue(valueAt(currentObject(), "app.accentColor"), "#151515"));
}

// From the resources: the program needs no file on disk for the module.
void tst_styles::singletonAsViewsSeeIt()
{
    const QQmlContext* context = qmlContext(m_current);
    QVERIFY(context);
    // The base URL of the singleton's context names the document it was created from, so a copy
    // found on disk would show here as a file URL.
    QCOMPARE(context->baseUrl(), QUrl("qrc:/Styles/Styles/CurrentStyle.qml"));
    // Pins the numbers behind the names: Light is 0 and Dark is 1. The plain 0 and 1 passed to
    // setStyle() and styleOfType() throughout these tests rest on this.
    QCOMPARE(m_probe->property("themes").toList(), (QVariantList{0, 1}));
}

void tst_styles::onlyPublicTypesAreVisible_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("visible");
    // The groups' types, which views declare; not what assembles the styles.
    for (const char* type : {"GroupBoxStyle", "EmojiPickerStyle", "PlaceholderStyle", "ButtonStyle", "AppStyle",
                             "SearchBarStyle", "CheckBoxStyle", "Images"})
        QTest::newRow(type) << QByteArray(type) << true;
    for (const char* type : {"StyleTemplate", "LightStyleTemplate", "DarkStyleTemplate", "LightStyle", "DarkStyle"})
        QTest::newRow(type) << QByteArray(type) << false;
}

void tst_styles::onlyPublicTypesAreVisible()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, visible);
    QQmlComponent component(&m_engine);
    component.setData("import Styles\n" + type + " {}\n", QUrl("qrc:/tests/visibility.qml"));
    // The document is only compiled, never created; a component is ready once the type's name has
    // been resolved.
    QCOMPARE(component.isReady(), visible);
    // The reason is checked along with the failure. If the import itself failed, the component
    // would not be ready either, and every hidden type would seem to pass.
    if (!visible)
        QVERIFY2(component.errorString().contains(type + " is not a type"), qPrintable(component.errorString()));
}

void tst_styles::groupsFitTheirTypes_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("button") << QByteArray("ButtonStyle") << "button5";
    // The same group appears here as a ButtonStyle and in the next row as a CheckBoxStyle. Both
    // can hold only if the type of checkBox derives from ButtonStyle.
    QTest::newRow("derived group") << QByteArray("ButtonStyle") << "checkBox";
    QTest::newRow("own type") << QByteArray("CheckBoxStyle") << "checkBox";
    QTest::newRow("nested group") << QByteArray("ButtonStyle") << "popupListForLightBackground.buttonStyle";
    QTest::newRow("alias") << QByteArray("ChatMessageStyle") << "smsMessage";
    QTest::newRow("global") << QByteArray("BasicsStyle") << "basics";
}

// A view's property of a group's type holds the very group the style built:
// the module's type and the one the templates import by path are one type.
void tst_styles::groupsFitTheirTypes()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, path);
    // For the first row this makes "property ButtonStyle group: CurrentStyle.object.button5". An
    // object of an unrelated type cannot be assigned to such a property, so the comparison below
    // would fail, and the engine's warning would fail cleanup().
    const std::unique_ptr<QObject> view = create("import QtQml\nimport Styles\nQtObject { property " + type +
                                                 " group: CurrentStyle.object." + path.toUtf8() + " }\n");
    QVERIFY(view);
    QObject* const expected = objectAt(currentObject(), path);
    // Without this check a mistyped path would give null on both sides and pass as equal.
    QVERIFY(expected);
    QCOMPARE(view->property("group").value<QObject*>(), expected);
}

void tst_styles::values_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    // The path serves as the row's name too, so a failure names the value at once; a path should
    // therefore appear only once in the table.
    const auto row = [](const char* path, const char* light, const char* dark) {
        QTest::newRow(path) << QString(path) << QString(light) << QString(dark);
    };
    // The brand over the two themes.
    row("app.accentColor", "#1A4E64", "#151515");
    row("app.lightAccentColor", "#E1F2F8", "#2C2E33");
    row("app.canvasBackgroundColor", "#FAFAFA", "#141414");
    row("app.authBackgroundColor", "#1A4E64", "#151515");
    row("app.authFormBackgroundImage", "", "");
    row("app.authFormLogoImage", "/images/Logo4.png", "/images/Logo4.png");
    row("defaultButtonStyle.backgroundNormalColor", "#fd7662", "#2A2A2A");
    row("defaultButtonStyle.backgroundHoveredColor", "#fd7662", "#2A2A2A");
    row("defaultButtonStyle.backgroundPressedColor", "#FFFFFF", "transparent");
    row("defaultButtonStyle.backgroundDisabledColor", "#D1D1D1", "#3A3A3A");
    row("defaultButtonStyle.iconPressedColor", "#fd7662", "#2A2A2A");
    row("defaultButtonStyle.textPressedColor", "#fd7662", "#2A2A2A");
    row("callTravel.iconBackgroundColor", "#1A4E64", "#181818");
    row("callTravel.lineColor", "#1A4E64", "#181818");
    row("callTravel.haloColor", "#1A4E64", "#B7B7B7");
    row("tabBar.highlightColor", "#1A4E64", "#777777");
    row("pageIndicator.activeDotColor", "#1A4E64", "#151515");
    row("switcher.backgroundPressedColor", "#1A4E64", "#3C8DAD");
    row("switcher.backgroundCheckedColor", "#1A4E64", "#3C8DAD");
    row("tileStat.progressColor", "#1A4E64", "#FFFFFF");
    row("tileStat.valueTextColor2", "#EA5B0C", "#B7B7B7");
    // A checked colour is its pressed twin, whichever name a layer set.
    row("checkBox.textPressedColor", "#3D3D3D", "#FFFFFF");
    row("checkBox.textCheckedColor", "#3D3D3D", "#FFFFFF");
    row("radioButton.textCheckedColor", "#3D3D3D", "#FFFFFF");
    row("button2.backgroundCheckedColor", "#F3F3F3", "#B7B7B7");
    row("button2.backgroundHoveredColor", "#DADADA", "#B7B7B7");
    row("button2.backgroundNormalColor", "#F3F3F3", "#2A2A2A");
    // In the light style button3 is the very object of button2, hence the same #F3F3F3. The dark
    // style gives it an object of its own, with #272727 against #2A2A2A. bindingsFollowTheSwitch()
    // uses this pair again.
    row("button3.backgroundNormalColor", "#F3F3F3", "#272727");
    row("searchBar.backgroundColor", "#F6F6F6", "#151515");
    row("mainSearchBar.backgroundColor", "#FFFFFF", "#151515");
    row("searchBar.iconColor", "#222222", "#B7B7B7");
    // No theme touches these.
    row("notificationInput.input.textColor", "#222222", "#222222");
    row("notificationInput.input.placeholderTextColor", "#6E6E6E", "#6E6E6E");
    row("basics.warningColor", "#E25957", "#E25957");
    row("basics.todayColor", "#DE8624", "#DE8624");
    row("images.aiAvatarImage", "/images/AiAvatar.svg", "/images/AiAvatar.svg");
    row("counter2.backgroundColor", "#303F99", "#303F99");
    row("cardMenu.radius", "18", "18");
    row("toolTip.radius", "10", "10");
    row("defaultSingleLineInput.radius", "12", "12");
    row("defaultButtonStyle.radius", "10", "10");
    row("sideMenu.button.iconDisabledColor", "#999999", "#999999");
    // Type defaults, template settings and theme settings in between.
    row("sideMenu.button.textDisabledColor", "#999999", "#B7B7B7");
    row("trayNotification.button.backgroundNormalColor", "#3F3F3F", "#F9F9F9");
    row("trayNotification.button.iconNormalColor", "#FFFFFF", "#FFFFFF");
    row("messageInput.button.iconNormalColor", "#606060", "#777777");
    row("messageInput.button.iconPressedColor", "#3D3D3D", "#FFFFFF");
    row("messageInput.dropdown.inputStyle.textColor", "#3D3D3D", "#FFFFFF");
    row("popupListForDarkBackground.buttonStyle.backgroundNormalColor", "#3D3D3D", "#262626");
    row("popupListForLightBackground.subTextPressedColor", "#727272", "#606060");
    row("module.headerButtonStyle.iconHoveredColor", "#292929", "#FFFFFF");
    row("tabBar.buttonStyle.iconNormalColor", "#606060", "#B7B7B7");
    // The tabBarStyle of the picker is the tabBar object itself, so these colours must match the
    // row of tabBar.highlightColor. In the same way smsMessage in the next row reads the object of
    // chatMessage.
    row("emojiPickerStyle.tabBarStyle.highlightColor", "#1A4E64", "#777777");
    row("smsMessage.ownBackgroundColor", "#ECF1F9", "#2A323E");
    row("chatMessage.ownButtonStyle.iconPressedColor", "#FFFFFF", "#151515");
    row("switcher.indicatorIconDisabledColor", "#FFFFFF", "#818181");
    row("listDelegate.backgroundNormalColor", "#FFFFFF", "transparent");
    row("listDelegate.subTextNormalColor", "#3D3D3D", "#B7B7B7");
    row("counter3.backgroundColor", "#FFFFFF", "#4B4B4B");
    row("button5.backgroundNormalColor", "#FFFFFF", "#222222");
    row("toolButton4.borderNormalColor", "#E5E5E5", "#4A4A4A");
    row("historyFilterButton.backgroundCheckedColor", "#1A4E64", "#B7B7B7");
    row("historyFilterButton.textCheckedColor", "#FFFFFF", "#2A2A2A");
    // The CRM buttons of the call rows.
    row("integrationButton.radius", "5", "5");
    row("integrationButton.backgroundNormalColor", "#606060", "#4A4A4A");
    row("integrationButton.backgroundHoveredColor", "#3D3D3D", "#606060");
    row("integrationButton.backgroundPressedColor", "#999999", "#777777");
    row("integrationButton.textNormalColor", "#FFFFFF", "#FFFFFF");
}

void tst_styles::values()
{
    QFETCH(QString, path);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    // Switches to light and then to dark, and leaves dark shown. Tests that run later therefore
    // choose their style first and do not count on the one they find.
    const QVariant lightValue = valueAt(styleOfType(0), path);
    QVERIFY2(sameValue(lightValue, light), qPrintable("light: " + lightValue.toString()));
    const QVariant darkValue = valueAt(styleOfType(1), path);
    QVERIFY2(sameValue(darkValue, dark), qPrintable("dark: " + darkValue.toString()));
}

void tst_styles::sharedObjects_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("dark");
    // The two flags say whether both paths lead to one object in the light and in the dark style.
    // The row's name is put together from the paths, such as "button3 = button2".
    const auto row = [](const char* first, const char* second, bool light, bool dark) {
        QTest::addRow("%s = %s", first, second) << QString(first) << QString(second) << light << dark;
    };
    row("smsMessage", "chatMessage", true, true);
    row("dragHandle", "splitterHandle", true, true);
    row("trayNotification.closeButton", "button4", true, true);
    row("emojiPickerStyle.tabBarStyle", "tabBar", true, true);
    row("tabBar.buttonStyle", "toolButton4", true, true);
    row("messageInput.input", "defaultSingleLineInput", true, true);
    row("datePicker.input", "defaultSingleLineInput", true, true);
    row("datePicker.popup", "menuPopupForLightBackground", true, true);
    row("popupListForLightBackground.popupStyle", "menuPopupForLightBackground", true, true);
    row("popupListForDarkBackground.popupStyle", "menuPopupForDarkBackground", true, true);
    row("messageInput.dropdown", "dropdownForDarkBackground", true, true);
    row("notificationInput.dropdown", "dropdownForDarkBackground", true, true);
    row("sideMenu.dropdown", "dropdownForLightBackground", true, true);
    row("mainSearchBar.button1", "button5", true, true);
    row("searchBar.button1", "button5", true, true);
    row("button3", "button2", true, false);
    row("messageInput.button", "toolButton5", true, false);
    row("mainSearchBar.button2", "toolButton5", true, false);
    row("searchBar.button2", "toolButton5", true, false);
    // Apart in light and one object in dark, as the values show: the backgrounds are #F6F6F6 and
    // #FFFFFF in light, but both #151515 in dark.
    row("searchBar", "mainSearchBar", false, true);
    row("module.headerButtonStyle", "toolButton4", false, true);
    // The same button has a row further up for light: mainSearchBar.button2 is toolButton5 there
    // and toolButton4 in dark.
    row("mainSearchBar.button2", "toolButton4", false, true);
    row("dropdownForLightBackground.inputStyle", "defaultSingleLineInput", false, true);
    row("dropdownForLightBackground.dropIndicatorStyle", "dropIndicator", false, true);
    row("dropdownForDarkBackground.popupListStyle", "popupListForDarkBackground", false, true);
    row("popupListForDarkBackground.buttonStyle", "popupListForLightBackground.buttonStyle", false, true);
    // Kept apart in both styles: if these were one object, a setting made for the one would show
    // in the other.
    row("notificationInput.input", "defaultSingleLineInput", false, false);
    row("defaultMenuPopupStyle", "menuPopupForLightBackground", false, false);
}

void tst_styles::sharedObjects()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, light);
    QFETCH(bool, dark);
    for (const auto& [type, shared] : {std::pair{0, light}, std::pair{1, dark}}) {
        const QObject* style = styleOfType(type);
        const QObject* firstObject = objectAt(style, first);
        const QObject* secondObject = objectAt(style, second);
        // Both must exist before they are compared, since two nulls would count as a shared
        // object.
        QVERIFY(firstObject);
        QVERIFY(secondObject);
        QVERIFY2((firstObject == secondObject) == shared, type == 0 ? "light" : "dark");
    }
}

void tst_styles::otherTypesHaveNoStyle_data()
{
    QTest::addColumn<int>("type");
    // The two rows are the nearest numbers outside the valid range of 0 to 1.
    QTest::newRow("-1") << -1;
    QTest::newRow("2") << 2;
}

void tst_styles::otherTypesHaveNoStyle()
{
    QFETCH(int, type);
    const QObject* light = styleOfType(0);
    QVERIFY(light);
    // Made after the light style is shown, so that this first switch is not counted. The signal is
    // declared in QML and has no C++ member to point to, hence the SIGNAL() form.
    QSignalSpy objectChanged(m_current, SIGNAL(objectChanged()));
    assignType(type);
    QVERIFY(!currentObject());
    QCOMPARE(styleOfType(0), light);
    // One change from light to nothing and one from nothing back to light.
    QCOMPARE(objectChanged.count(), 2);
}

// Both styles persist: a round trip through the other one changes nothing.
void tst_styles::switchingBackKeepsEveryValue()
{
    const QMap<QString, QVariant> light = snapshot(styleOfType(0));
    const QMap<QString, QVariant> dark = snapshot(styleOfType(1));
    // These three checks keep the comparisons below from passing on nothing: the snapshot must
    // reach into nested groups, hold the values of the style itself, and differ between the two
    // styles.
    QVERIFY(light.contains("searchBar.button2.iconHoveredColor"));
    QVERIFY(light.contains("secondaryColor"));
    QVERIFY(light != dark);
    const QMap<QString, QVariant> lightAgain = snapshot(styleOfType(0));
    QVERIFY2(lightAgain == light, qPrintable(changedPaths(light, lightAgain)));
    const QMap<QString, QVariant> darkAgain = snapshot(styleOfType(1));
    QVERIFY2(darkAgain == dark, qPrintable(changedPaths(dark, darkAgain)));
}

void tst_styles::bindingsFollowTheSwitch()
{
    assignType(0);
    // The background goes through a property that holds the whole group, while the accent is read
    // straight from the singleton. Both bindings must be evaluated again when the singleton's
    // object is exchanged.
    const std::unique_ptr<QObject> view = create(R"(
import QtQuick
import Styles

QtObject {
    readonly property var style: CurrentStyle.object.button3
    property color background: style.backgroundNormalColor
    property color accent: CurrentStyle.object.app.accentColor
}
)");
    QVERIFY(view);
    QCOMPARE(view->property("accent").value<QColor>(), QColor("#1A4E64"));
    QCOMPARE(view->property("background").value<QColor>(), QColor("#F3F3F3"));
    QSignalSpy accentChanged(view.get(), SIGNAL(accentChanged()));

    assignType(1);
    QCOMPARE(view->property("accent").value<QColor>(), QColor("#151515"));
    QCOMPARE(view->property("background").value<QColor>(), QColor("#272727"));
    assignType(0);
    QCOMPARE(view->property("accent").value<QColor>(), QColor("#1A4E64"));
    QCOMPARE(view->property("background").value<QColor>(), QColor("#F3F3F3"));
    // One change for each of the two switches; a binding that passed through some value in between
    // would raise the count.
    QCOMPARE(accentChanged.count(), 2);
}

// Every image a style names lies in the installed assets and loads; the
// template's logo too, for a branding that keeps it.
// A notice's texts, its reply field's included, can be read on its face in
// both styles.
void tst_styles::noticeTextsStandOutFromTheNotice()
{
    for (int styleType : {0, 1}) {
        QObject* style = styleOfType(styleType);
        const QColor face = valueAt(style, "trayNotification.backgroundColor").value<QColor>();
        for (const char* path : {"trayNotification.textColor", "trayNotification.input.textColor"}) {
            const double ratio = contrast(valueAt(style, path).value<QColor>(), face);
            // 4.5 is the least contrast WCAG asks at level AA for text of normal size. The message
            // gives the style, the path and the ratio reached.
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("style %1, %2: %3").arg(styleType).arg(path).arg(ratio)));
        }
    }
}

// On a module's face in either style a switch shows its track and knob when
// off, the brand's colour when on, and, disabled, a grey dimmer than both.
void tst_styles::switchStatesStandApart()
{
    for (int styleType : {0, 1}) {
        QObject* style = styleOfType(styleType);
        const auto colour = [style](const char* path) { return valueAt(style, path).value<QColor>(); };
        const QColor face = colour("module.backgroundColor1");
        const QColor knob = colour("switcher.indicatorIconNormalColor");
        const QColor off = colour("switcher.backgroundNormalColor");
        const QColor on = colour("switcher.backgroundCheckedColor");
        const QColor disabled = colour("switcher.backgroundDisabledColor");
        const QString where = QStringLiteral("style %1").arg(styleType);
        // A failing QVERIFY2 returns from the lambda only, so the checks after it still run. The
        // bound of 3 passed in below is what WCAG asks of the parts of a control.
        const auto atLeast = [&where](double ratio, double bound, const char* what) {
            QVERIFY2(ratio >= bound, qPrintable(QStringLiteral("%1, %2: %3").arg(where, what).arg(ratio)));
        };
        atLeast(contrast(off, face), 3, "off track on the face");
        atLeast(contrast(on, face), 3, "on track on the face");
        atLeast(contrast(knob, off), 3, "knob on the off track");
        atLeast(contrast(knob, on), 3, "knob on the on track");
        // Saturation in HSV is (max - min) / max of the channels, and 0 for a pure grey. The light
        // style's #1A4E64 gives (100 - 26) / 100 = 0.74 and the dark style's #3C8DAD about 0.65,
        // both well above the bound.
        QVERIFY2(on.hsvSaturationF() >= 0.4, qPrintable(where + ": on has no colour"));
        QVERIFY2(off.hsvSaturationF() < 0.1 && disabled.hsvSaturationF() < 0.1,
                 qPrintable(where + ": off or disabled coloured like on"));
        // Compared with the weaker of the two, so that a disabled switch stands out less from the
        // face than either state of an enabled one.
        QVERIFY2(contrast(disabled, face) < std::min(contrast(off, face), contrast(on, face)),
                 qPrintable(where + ": disabled not dimmer than off and on"));
    }
}

void tst_styles::brandedImagesAreInstalled()
{
    // Listed by hand because the styles do not lead to it: authFormLogoImage names Logo4.png in
    // both.
    QStringList names{QStringLiteral("/images/logo5.png")};
    for (int value : {0, 1}) {
        QObject* style = styleOfType(value);
        for (const char* path : {"app.authFormLogoImage", "images.aiAvatarImage"})
            names << valueAt(style, path).toString();
        QCOMPARE(valueAt(style, "app.authFormBackgroundImage").toString(), QString());
    }
    for (const QString& name : std::as_const(names)) {
        // The names begin with a slash and are appended to the assets folder as they are. QImage
        // has to decode the file, so a damaged image fails like an absent one, and the SVG avatar
        // needs Qt's SVG image plugin.
        const QImage image(zuv::utility::assetsDir() + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
    }
}

void tst_styles::typefaceFaces_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("name");
    // This row and the next name the resources in both forms, as a qrc URL and as a path that
    // begins with a colon.
    QTest::newRow("resource URL") << "qrc:/ui/Fonts/Inter_24pt-Regular.ttf" << "ready" << "Inter";
    QTest::newRow("resource path") << ":/ui/Fonts/Inter_24pt-BoldItalic.ttf" << "ready" << "Inter";
    QTest::newRow("no such resource") << "qrc:/ui/Fonts/Inter_24pt-Thin.ttf" << "error" << "";
    QTest::newRow("not a font") << "qrc:/qtquickcontrols2.conf" << "error" << "";
    QTest::newRow("none") << "" << "null" << "";
}

// The faces of the interface's typeface, as Fonts loads them from the resources.
void tst_styles::typefaceFaces()
{
    QFETCH(QString, source);
    QFETCH(QString, state);
    QFETCH(QString, name);
    // The document turns the status into text itself, so the test needs no C++ type for
    // ResourceFont. A status that is neither Ready nor Error reads as "null".
    const auto face = create(QStringLiteral("import Styles\n"
                                            "ResourceFont {\n"
                                            "    source: \"%1\"\n"
                                            "    readonly property string state: status === ResourceFont.Ready ? \"ready\"\n"
                                            "        : status === ResourceFont.Error ? \"error\" : \"null\"\n"
                                            "}\n")
                                 .arg(source)
                                 .toUtf8());
    QVERIFY(face);
    // Read directly after creation, with no event loop in between, so the face must have finished
    // loading by then. In the error rows cleanup() also asks that the failure raised no engine
    // warning.
    QCOMPARE(face->property("state").toString(), state);
    QCOMPARE(face->property("name").toString(), name);
    // Back to none, as an italic face of Fonts goes while the dashboards are not made.
    face->setProperty("source", QString());
    // A cleared source must take back the state and the name at once, after an error as well as
    // after a loaded face.
    QCOMPARE(face->property("state").toString(), QStringLiteral("null"));
    QCOMPARE(face->property("name").toString(), QString());
}

int main(int argc, char** argv)
{
    // Declared before the test and so destroyed after it, because the test keeps a reference.
    // start() is not called, so the program's main document stays out of these tests.
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_styles test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_styles.moc"
