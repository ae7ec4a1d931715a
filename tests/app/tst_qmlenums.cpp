/*
 * Checks that the C++ enums of the zuv.enums module read in QML as the same names and numbers, and
 * that QML cannot create their types. Data rows name a holder or an expression; two helpers wrap
 * that text in a small document and load it in one shared engine, returning either the resulting
 * value or the load errors. The native side comes from Qt's meta-object data, so a new enumerator
 * is covered without a change here. One further test compares two enums purely in C++.
 */
#include "base/authstatus.h"
#include "base/channelstatus.h"
#include "base/chatmessagetype.h"
#include "base/contactstatus.h"
#include "base/foldertype.h"
#include "base/phonedevicestatus.h"
#include "base/popupdirectiontype.h"
#include "base/profiletype.h"
#include "base/siperror.h"
#include "base/sipregistrationstate.h"
#include "base/ticket.h"
#include "base/warninglevel.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

class tst_qmlenums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void publishedHolders_data();
    void publishedHolders();
    void expressions_data();
    void expressions();
    void contactAndDeviceStatusAgree();

private:
    // The value of a QML expression in a document that imports the module,
    // in a bare engine: the module comes with the link of its plugin.
    QVariant evaluate(const QString& expression);
    // Stops at loading and makes no object, since the refusal to create a type is already reported
    // when the document is compiled.
    QList<QQmlError> errorsOfDocument(const QString& body);

    QQmlEngine m_engine;
};

// A wrong name in an expression only warns; here it fails the test.
void tst_qmlenums::init()
{
    // Qt Test drops this setting when a test function ends, so it is set anew here, before each
    // function and data row.
    QTest::failOnWarning(QRegularExpression(".*"));
}

QVariant tst_qmlenums::evaluate(const QString& expression)
{
    QQmlComponent component(&m_engine);
    component.setData(("import QtQml\nimport zuv.enums 1.0\nQtObject { property var value: " + expression + " }").toUtf8(),
                      QUrl("qrc:/tests/evaluate.qml"));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning() << component.errorString();
    // Null means the document failed to load. The caller then gets an invalid QVariant, and the
    // warning above has already failed the test. The value is read out before the unique_ptr
    // deletes the object.
    return object ? object->property("value") : QVariant();
}

QList<QQmlError> tst_qmlenums::errorsOfDocument(const QString& body)
{
    QQmlComponent component(&m_engine);
    component.setData(("import QtQml\nimport zuv.enums 1.0\n" + body).toUtf8(), QUrl("qrc:/tests/create.qml"));
    return component.errors();
}

void tst_qmlenums::publishedHolders_data()
{
    QTest::addColumn<const QMetaObject*>("holder");
    // The row name doubles as the QML type name in the test, so it must match the published name
    // exactly.
    QTest::newRow("FolderType") << &zuv::FolderType::staticMetaObject;
    QTest::newRow("AuthStatus") << &zuv::AuthStatus::staticMetaObject;
    QTest::newRow("ChannelStatus") << &zuv::ChannelStatus::staticMetaObject;
    QTest::newRow("PhoneDeviceStatus") << &zuv::PhoneDeviceStatus::staticMetaObject;
    QTest::newRow("ContactStatus") << &zuv::ContactStatus::staticMetaObject;
    QTest::newRow("ProfileType") << &zuv::ProfileType::staticMetaObject;
    QTest::newRow("WarningLevel") << &zuv::WarningLevel::staticMetaObject;
    QTest::newRow("Ticket") << &zuv::Ticket::staticMetaObject;
    QTest::newRow("ChatMessageType") << &zuv::ChatMessageType::staticMetaObject;
    QTest::newRow("SipError") << &zuv::SipError::staticMetaObject;
    QTest::newRow("SipRegistrationState") << &SipRegistrationState::staticMetaObject;
    QTest::newRow("PopupDirectionType") << &zuv::PopupDirectionType::staticMetaObject;
}

// Every enumerator reads in QML as its native number, and QML refuses to
// create the type, with the empty reason (so QML's own text).
void tst_qmlenums::publishedHolders()
{
    QFETCH(const QMetaObject*, holder);
    const QString name = QTest::currentDataTag();
    QCOMPARE(holder->enumeratorCount(), 1);
    const QMetaEnum values = holder->enumerator(0);
    QCOMPARE(values.name(), "Enum");
    // With no keys the loops below would pass without checking anything.
    QVERIFY(values.keyCount() > 1);

    QStringList expressions;
    for (int i = 0; i < values.keyCount(); ++i)
        expressions << name + '.' + values.key(i);
    // One array literal such as [Name.A, Name.B] reads all the keys from a single document, in the
    // order of the native enumerator.
    const QVariantList read = evaluate('[' + expressions.join(", ") + ']').toList();
    QCOMPARE(read.size(), values.keyCount());
    for (int i = 0; i < values.keyCount(); ++i) {
        // A name unknown to QML gives an invalid value, whose toInt() is 0; without this check it
        // would pass for an enumerator that is 0.
        QVERIFY2(read.at(i).isValid(), qPrintable(expressions.at(i)));
        QCOMPARE(read.at(i).toInt(), values.value(i));
    }

    const QList<QQmlError> errors = errorsOfDocument(name + " {}");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().description(), QString("Type cannot be created in QML."));
}

// Values QML documents rely on; publishedHolders ties each to its native number.
void tst_qmlenums::expressions_data()
{
    QTest::addColumn<QString>("expression");
    // A QVariant column, as the rows expect numbers, a boolean and a string. The string comes from
    // typeof, which yields "undefined" for an undeclared name where a plain read would throw.
    QTest::addColumn<QVariant>("expected");
    // 9 is binary 1001, so two bits are set in one enumerator.
    QTest::newRow("combined bits") << "ContactStatus.InUseAndRinging" << QVariant(9);
    QTest::newRow("negative folder") << "FolderType.NonFolder" << QVariant(-1);
    QTest::newRow("negative profile") << "ProfileType.Unknown" << QVariant(-1);
    QTest::newRow("negative chat kind") << "ChatMessageType.Invalid" << QVariant(-1);
    // The strict === does not convert types, so this passes only if the enumerator is a plain
    // number in QML.
    QTest::newRow("error code 1 is the microphone")
        << "(function (code) { return code === SipError.Microphone })(1)" << QVariant(true);
    // Native only: QML has no such name.
    QTest::newRow("call direction unpublished") << "typeof CallDirection" << QVariant("undefined");
}

void tst_qmlenums::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    QCOMPARE(evaluate(expression), expected);
}

// Both come from the state of one extension, so they must never drift apart.
void tst_qmlenums::contactAndDeviceStatusAgree()
{
    const QMetaEnum contact = QMetaEnum::fromType<zuv::ContactStatus::Enum>();
    const QMetaEnum device = QMetaEnum::fromType<zuv::PhoneDeviceStatus::Enum>();
    // Comes first because a failed QCOMPARE leaves the function, so the loop's index is valid for
    // both enums.
    QCOMPARE(contact.keyCount(), device.keyCount());
    for (int i = 0; i < contact.keyCount(); ++i) {
        // Keys are paired by index, so the declaration order must agree too, not just the set of
        // names.
        QCOMPARE(contact.key(i), device.key(i));
        QCOMPARE(contact.value(i), device.value(i));
    }
}

// A QCoreApplication is enough, as the documents use only QtQml objects and show nothing.
QTEST_GUILESS_MAIN(tst_qmlenums)
#include "tst_qmlenums.moc"
