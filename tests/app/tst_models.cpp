#include "base/list.h"
#include "base/logger.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "app/modules.h"
#include "app/shellentry.h"
#include "contacts/directoryfeature.h"
#include "tests/app/platformapp.h"

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using zuv::application;

namespace {

// Every list model reachable from the roots: through properties that hold
// objects, the sources of views and the items of the program's lists (one of
// each class per list). New
// models of the program are found here as soon as they are reachable.
class modelWalk
{
public:
    QList<QAbstractItemModel*> models;

    void from(QObject* object)
    {
        if (!object || m_seen.contains(object))
            return;
        m_seen.insert(object);
        if (auto* model = qobject_cast<QAbstractItemModel*>(object)) {
            models.append(model);
            // A view takes up its source when first read, as QML reads it.
            if (const auto* view = qobject_cast<QAbstractProxyModel*>(object); view && view->rowCount() >= 0)
                from(view->sourceModel());
            // One item of each class stands for its list's items: their
            // models are alike, and a directory holds thousands of entries.
            if (const auto* items = qobject_cast<zuv::list*>(object)) {
                QSet<const QMetaObject*> classes;
                for (int row = 0; row < items->count(); ++row) {
                    QObject* item = items->getAt(row).data();
                    if (item && !classes.contains(item->metaObject())) {
                        classes.insert(item->metaObject());
                        from(item);
                    }
                }
            }
        }
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().flags().testFlag(QMetaType::PointerToQObject))
                from(property.read(object).value<QObject*>());
        }
    }

private:
    QSet<QObject*> m_seen;
};

} // namespace

// Qt's model tester on every list model of the application while data
// arrives (sign-ins, log records) and again once it is there.
class tst_models : public QObject
{
    Q_OBJECT

public:
    tst_models(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void everyModelStaysConsistent();

private:
    QList<QAbstractItemModel*> reachableModels()
    {
        modelWalk walk;
        // What QML reaches: the shell, the settings and every feature.
        zuv::modules* features = m_app.modules();
        walk.from(m_app.shell());
        walk.from(m_app.settings());
        walk.from(m_app.permissions());
        walk.from(features->preferences());
        walk.from(features->directory());
        walk.from(features->callsFeature());
        walk.from(features->contactCentre());
        walk.from(features->messaging());
        walk.from(features->routing());
        walk.from(features->integrations());
        walk.from(zuv::logger::instance());
        return walk.models;
    }
    void attachTesters()
    {
        for (QAbstractItemModel* model : reachableModels())
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    // Signed in and the account's directory loaded.
    bool signIn(const QString& user, const QString& password)
    {
        QSignalSpy loaded(m_app.modules()->directory()->contactsManager(), &zuv::contacts::initialized);
        m_app.auth()->login(user, password);
        return QTest::qWaitFor(
            [this, &loaded] { return m_app.auth()->status() == zuv::AuthStatus::Success && !loaded.isEmpty(); },
            scaledMs(10000));
    }

    application& m_app;
    fakePlatformProcess& m_platform;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_models::everyModelStaysConsistent()
{
    m_app.start();
    const QList<QAbstractItemModel*> before = reachableModels();
    // The walk finds the models it must: the log's and the account lists.
    zuv::logger* log = zuv::logger::instance();
    for (QAbstractItemModel* known : std::initializer_list<QAbstractItemModel*>{
             log->visibleRecords(), log->visibleRecords()->sourceModel(), log->modulesNames(),
             m_app.settings()->usersLocal(), m_app.settings()->usersShared()})
        QVERIFY(before.contains(known));
    attachTesters();

    QVERIFY(signIn(QStringLiteral("demo@example.com"), QStringLiteral("demo")));
    // The signed-in account's records and the models inside them are new;
    // the directory's grid is filled.
    zuv::contactsModel* grid = m_app.modules()->directory()->contactsModel();
    QVERIFY(grid->currentModel()->rowCount() > 0);
    QVERIFY(reachableModels().contains(grid->currentModel()));
    attachTesters();

    QVERIFY(signIn(QStringLiteral("secret.check@example.com"), QStringLiteral("Pa55+w/rd-q7")));
    log->info(QStringLiteral("tst_models"), QStringLiteral("records after the second sign-in"));
    QTRY_VERIFY(log->visibleRecords()->rowCount() > 0);
    QCoreApplication::processEvents();
    attachTesters();
}

int main(int argc, char** argv)
{
    // The testers walk a whole model on each of its signals: a company of a
    // few dozen entries shows a fault as well as one of thousands.
    return runWithPlatform<tst_models>(argc, argv, {QStringLiteral("--company-size"), QStringLiteral("40,30")});
}

#include "tst_models.moc"
