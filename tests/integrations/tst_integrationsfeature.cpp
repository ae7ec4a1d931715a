// The integrations feature as QML reaches it: the singleton of a fresh
// engine is the instance handed in, typed down to its connectors, and the
// engine never owns it; the shared services are what its connectors read.
#include "integrations/integrationsfeature.h"
#include "settings/limeintegration.h"
#include "settings/user.h"
#include "settings/zendeskintegration.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

// Small QML objects are built in real engines and their properties read back in C++, then the
// feature is driven directly through its switches. Qt Test runs the private slots in the order
// they are declared, on one test object in one process. The instance given to setQmlInstance is
// static state, so the QML tests must leave it empty for the next one. The later two tests need no
// engine and vary only the services passed to the constructor.
class tst_integrationsfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void withoutAFeatureTheSingletonIsNull();
    void connectorsReadTheSharedPreferences();
    void withoutServicesNothingIsSwitched();
};

namespace {

std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.integrations\nQtObject { " + body + " }",
                      QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

} // namespace

void tst_integrationsfeature::singletonIsTheHandedInFeature()
{
    zuv::integrationsFeature feature({});
    QPointer<zuv::integrationsFeature> alive(&feature);
    zuv::integrationsFeature::setQmlInstance(&feature);
    {
        // The inner scope destroys the engine while the feature is still on the stack, so the
        // pointer check afterwards shows whether the engine deleted it.
        QQmlEngine engine;
        auto made = readInQml(engine, "property QtObject entry: ZUVIntegrations\n"
                                      "property bool blocked: ZUVIntegrations.blocked\n"
                                      "property int failed: ZUVIntegrations.ProbeFailed\n"
                                      "property ZUVPlatformConnector lime: ZUVIntegrations.limeIntegration\n"
                                      "property ZUVDynamics365 dynamics: ZUVIntegrations.dynamics365Integration\n"
                                      "property QtObject salesforce: ZUVIntegrations.salesforceIntegration");
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QVERIFY(made->property("blocked").toBool());
        QCOMPARE(made->property("failed").toInt(), int(zuv::integrations::ProbeFailed));
        QCOMPARE(made->property("lime").value<QObject*>(), feature.limeIntegration());
        QCOMPARE(made->property("dynamics").value<QObject*>(), feature.dynamics365Integration());
        QCOMPARE(made->property("salesforce").value<QObject*>(), feature.salesforceIntegration());
        // The QML property is a binding, so it turns false only if the feature notifies the
        // change.
        feature.setBlocked(false);
        QVERIFY(!made->property("blocked").toBool());
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    zuv::integrationsFeature::setQmlInstance(nullptr);
}

void tst_integrationsfeature::withoutAFeatureTheSingletonIsNull()
{
    {
        zuv::integrationsFeature gone({});
        // Nothing resets the instance here: the feature's own destruction has to clear it.
        zuv::integrationsFeature::setQmlInstance(&gone);
    }
    QQmlEngine engine;
    auto made = readInQml(engine, "property QtObject entry: ZUVIntegrations");
    QVERIFY(made);
    QVERIFY(!made->property("entry").value<QObject*>());
}

// Switching a connector on goes to the account the services name, and
// switches every other one off.
void tst_integrationsfeature::connectorsReadTheSharedPreferences()
{
    zuvPref::user account;
    // Enabled beforehand, so that its being switched off can be seen.
    account.zendeskIntegration()->setEnabled(true);
    zuv::featureServices shared;
    shared.sharedPreferences = [&account] { return &account; };
    zuv::integrationsFeature feature(shared);
    feature.switchConnector(zuv::integrations::limeRow, true);
    QVERIFY(account.limeIntegration()->enabled());
    QVERIFY(!account.zendeskIntegration()->enabled());
}

// No preferences source, no account: a switch changes nothing and nothing
// breaks.
void tst_integrationsfeature::withoutServicesNothingIsSwitched()
{
    zuv::integrationsFeature feature({});
    feature.switchConnector(zuv::integrations::limeRow, true);
    feature.probe(zuv::integrations::zendeskRow);
    feature.renewSignIns();

    zuv::featureServices noAccount;
    // Here the source exists but returns null, unlike the empty services above.
    noAccount.sharedPreferences = [] { return static_cast<zuvPref::user*>(nullptr); };
    zuv::integrationsFeature unselected(noAccount);
    unselected.switchConnector(zuv::integrations::limeRow, true);
    QVERIFY(unselected.blocked());
}

QTEST_MAIN(tst_integrationsfeature)
#include "tst_integrationsfeature.moc"
