#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "tests/app/listtestitem.h"

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <functional>

// What QML sees of an object that holds lists and selections: its
// properties in order, and its selections written and read as QML does,
// through the meta-object.
namespace qmlFace {

inline void write(QObject& owner, const char* property, zuv::listItem* value)
{
    owner.setProperty(property, QVariant::fromValue(value));
}

inline zuv::listItem* read(const QObject& owner, const char* property)
{
    return owner.property(property).value<zuv::listItem*>();
}

inline QMetaMethod notifyOf(const QObject& owner, const char* property)
{
    const QMetaObject* meta = owner.metaObject();
    return meta->property(meta->indexOfProperty(property)).notifySignal();
}

// One property of the table: name, type, access ("constant", "W" for read,
// write and notify, "" for read and notify) and, for lists and views, the
// object name ("" for none; null: not checked).
struct property
{
    const char* name;
    const char* type;
    const char* access;
    const char* objectName;
};

// The data of a test of every property in order: one row per property and
// a last one, "no more", that finds none after them.
inline void addRows(const QList<property>& rows)
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("objectName");
    for (int i = 0; i < rows.size(); ++i) {
        const property& r = rows[i];
        QTest::newRow(r.name) << i << QByteArray(r.type) << QString(r.access)
                              << (r.objectName ? QString(r.objectName) : QString());
    }
    QTest::newRow("no more") << int(rows.size()) << QByteArray() << QString() << QString();
}

// The property of the current row (addRows) is the one at its index, from
// the class's own first, with that name, type, access and object name.
inline void verifyProperty(const QObject& owner)
{
    QFETCH(int, index);
    QFETCH(QByteArray, type);
    QFETCH(QString, access);
    QFETCH(QString, objectName);
    const QMetaObject* meta = owner.metaObject();
    const int position = meta->propertyOffset() + index;
    if (type.isEmpty()) {
        QCOMPARE(meta->propertyCount(), position);
        return;
    }
    QVERIFY(position < meta->propertyCount());
    const QMetaProperty found = meta->property(position);
    QCOMPARE(found.name(), QTest::currentDataTag());
    QCOMPARE(found.typeName(), type);
    QCOMPARE(found.isConstant(), access == "constant");
    QCOMPARE(found.isWritable(), access == "W");
    const QByteArray notify = access == "constant" ? QByteArray() : found.name() + QByteArray("Changed()");
    QCOMPARE(found.notifySignal().methodSignature(), notify);
    if (!objectName.isNull()) {
        const QObject* model = found.read(&owner).value<QObject*>();
        QVERIFY(model);
        QCOMPARE(model->objectName(), objectName);
    }
}

// A QML write of a selection looked up in source: an item of the list is
// taken, another object with its id stands for it, an unknown one and null
// clear it. A write signals even when the stored entry stays the same,
// unless onlyOnChange; writing the current object again never does. make
// builds the items, for a list that takes only its own kind.
using itemMaker = std::function<QSharedPointer<zuv::listItem>(const QString& id)>;
inline void verifySelectionWrites(QObject& owner, const char* property, zuv::list& source, bool onlyOnChange,
                                  const itemMaker& make = &plainItem::make)
{
    const auto listed = make("a");
    const auto twin = make("a"); // same id, not in the list
    const auto stranger = make("b");
    source.append(listed);
    write(owner, property, nullptr); // the calls select their first call by themselves
    QCOMPARE(read(owner, property), nullptr);
    QSignalSpy changed(&owner, notifyOf(owner, property));

    write(owner, property, listed.data());
    QCOMPARE(read(owner, property), listed.data());
    QCOMPARE(changed.size(), 1);

    write(owner, property, listed.data());
    QCOMPARE(changed.size(), 1);

    write(owner, property, twin.data());
    QCOMPARE(read(owner, property), listed.data());
    QCOMPARE(changed.size(), onlyOnChange ? 1 : 2);

    const int before = changed.size();
    write(owner, property, stranger.data());
    QCOMPARE(read(owner, property), nullptr);
    QCOMPARE(changed.size(), before + 1);

    write(owner, property, stranger.data());
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);

    write(owner, property, nullptr);
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);
}

} // namespace qmlFace
