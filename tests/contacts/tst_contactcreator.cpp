// The contact form's editor against the platform stand-in: private, common
// and department contacts created and edited, the order of each save's
// requests, refused steps that keep the form, and the editor's own fields.
#include "backend/restapimanager.h"
#include "contacts/contact.h"
#include "contacts/contactcreator.h"
#include "contacts/contactsmodel.h"
#include "contacts/field.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper bound for one whole save, which can be a chain of four requests. save() passes it through
// scaledMs() before waiting.
constexpr int saveWaitMs = 10000;
// The bare id, without the "_user" suffix that list ids carry. The private row of
// createsEachKind_data() spells the same 1001 out in its expected body, so the two must change
// together.
const QString ownUserId = QStringLiteral("1001");

// fill() turns these into two flags on the editor: common is set for everything but a private
// contact, department only for the last one. A department contact therefore has both flags set.
enum class kind { privateContact, commonContact, departmentContact };

// What the form holds when it saves.
struct formInput
{
    // Left empty in the tables of editChains and refusedStepKeepsTheForm, where the test builds
    // the name from the row's tag.
    QString name;
    kind contactKind = kind::privateContact;
    // May be set for a kind that has no department. Several rows do so on purpose, to show that
    // the editor then ignores it.
    QString departmentId;
};

} // namespace

// QTest::addColumn and QFETCH carry these types through QVariant, which needs the declaration. The
// macro has to stand outside any namespace, so it follows the closed anonymous one.
Q_DECLARE_METATYPE(kind)
Q_DECLARE_METATYPE(formInput)

class tst_contactcreator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void createsEachKind_data();
    void createsEachKind();
    void editChains_data();
    void editChains();
    void savesTheContactItLoaded_data();
    void savesTheContactItLoaded();
    void departmentIdTravelsEncoded();
    void refusedStepKeepsTheForm_data();
    void refusedStepKeepsTheForm();
    void privateContactNeedsTheOwnUser();
    void fieldsOfTheEditor();
    void removalOfferedToTheCreatorOnly_data();
    void removalOfferedToTheCreatorOnly();

private:
    // Sets the four plain inputs and leaves the contact's fields alone, so qmlCreateField() may be
    // called before or after it.
    void fill(const formInput& input);
    // Runs the save and waits for its end; true when it went through.
    bool save(const std::function<void()>& start);
    // Creates the contact through the editor; null when that failed.
    QSharedPointer<zuv::contact> created(const formInput& input);
    QSharedPointer<zuv::contact> entryNamed(const QString& name) const;
    // "METHOD path" of the contact requests since the last clear, the
    // contact's id written as {id}.
    QStringList chain(const QString& baseId);

    // Members are destroyed in reverse order: the editor goes first, then the grid, while the
    // context and the REST manager behind it still exist. Keep this order when adding members.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    directoryContextDouble m_context;
    std::unique_ptr<zuv::contactsModel> m_grid;
    std::unique_ptr<zuv::contactCreator> m_creator;
};

void tst_contactcreator::initTestCase()
{
    // Started first because the address below comes from the running process. If this check fails,
    // Qt Test runs none of the test functions.
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_context.restManager = m_rest.get();
}

// Runs before every data row, not just once per test function, so no row sees contacts, planned
// failures or editor input of the row before.
void tst_contactcreator::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    QVERIFY(m_platform.clearFailures());
    // The editor goes before the grid is replaced, since the assignment below destroys the old
    // grid. The context's grid and directory pointers are then set anew for the same reason.
    m_creator.reset();
    m_grid = std::make_unique<zuv::contactsModel>(&m_context);
    m_context.grid = m_grid.get();
    m_context.directory = &m_grid->directory();
    // The context outlives the rows, so without this it would still hold the selection of the
    // previous one.
    m_context.selectedEntry = nullptr;
    // The own user is a zuv::contact as well, told apart by the "_user" suffix of its list id. It
    // joins the directory before setOwnUserById() is called, because that call gets only the id.
    auto own = QSharedPointer<zuv::contact>::create(&m_context);
    own->setId(ownUserId + "_user");
    own->parseFromJSON({{"id", ownUserId}, {"name", "Demo"}, {"extension", "101"}});
    m_grid->directory().append(own);
    QVERIFY(m_context.setOwnUserById(own->id()));
    m_creator = std::make_unique<zuv::contactCreator>(&m_context, &m_context);
    // Comes last so that nothing sent during the set-up can show up in a test's list of requests.
    QVERIFY(m_platform.clearRequests());
}

void tst_contactcreator::fill(const formInput& input)
{
    m_creator->setContactName(input.name);
    // True for a department contact too; only a private one clears it.
    m_creator->setCommonContact(input.contactKind != kind::privateContact);
    m_creator->setDepartmentContact(input.contactKind == kind::departmentContact);
    m_creator->setDepartmentId(input.departmentId);
}

// False stands for a refusal as well as for a timeout. A test that has to tell them apart adds its
// own spy on saveFailed, as refusedStepKeepsTheForm does.
bool tst_contactcreator::save(const std::function<void()>& start)
{
    // Both spies exist before the start because a save can fail inside the call itself, as in
    // privateContactNeedsTheOwnUser. A spy made afterwards would miss that signal and the wait
    // would run to its end.
    QSignalSpy saved(m_creator.get(), &zuv::contactCreator::saved);
    QSignalSpy failed(m_creator.get(), &zuv::contactCreator::saveFailed);
    start();
    // Waiting for either signal lets a refused save return at once instead of using up the whole
    // time.
    if (!QTest::qWaitFor([&] { return saved.size() + failed.size() > 0; }, scaledMs(saveWaitMs)))
        return false;
    // Exactly one saved signal, no failure beside it, and the editor must already be free again
    // when the signal has arrived.
    return saved.size() == 1 && failed.isEmpty() && !m_creator->busy();
}

// Fields the contact should have must be added to the editor before this call. The result is found
// by name, so a name may be used only once within a row.
QSharedPointer<zuv::contact> tst_contactcreator::created(const formInput& input)
{
    fill(input);
    if (!save([this] { m_creator->send(); }))
        return nullptr;
    return entryNamed(input.name);
}

QSharedPointer<zuv::contact> tst_contactcreator::entryNamed(const QString& name) const
{
    for (const QSharedPointer<zuv::listItem>& item : m_grid->directory().items()) {
        // The cast alone is not enough: users are zuv::contact objects too, such as the own user
        // from init(), and isContact() keeps them out.
        auto entry = item.objectCast<zuv::contact>();
        if (entry && entry->isContact() && entry->name() == name)
            return entry;
    }
    return nullptr;
}

QStringList tst_contactcreator::chain(const QString& baseId)
{
    QStringList sent;
    for (const QJsonValue& request : m_platform.requests()) {
        QString path = request["path"].toString();
        if (!path.startsWith("/v1/contact"))
            continue;
        // Drops the leading "/v1" and hides the id, which differs from run to run. With base id
        // 57, "/v1/contact/57/department/2" becomes "/contact/{id}/department/2".
        path.remove(0, 3).replace("/" + baseId, "/{id}");
        sent.append(request["method"].toString() + " " + path);
    }
    return sent;
}

void tst_contactcreator::createsEachKind_data()
{
    QTest::addColumn<kind>("contactKind");
    QTest::addColumn<QStringList>("requests");
    // What the posted body must contain; an empty string means that pbx_user_id must not occur in
    // it at all.
    QTest::addColumn<QString>("ownerPair");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("departmentId");

    const QStringList plain{"POST /contact", "GET /contact/{id}"};
    // The "&" on both sides pins the whole pair: a longer id such as 10011 would not match.
    QTest::newRow("private") << kind::privateContact << plain << "&pbx_user_id=1001&" << ownUserId << "";
    QTest::newRow("common") << kind::commonContact << plain << "" << "" << "";
    // The link needs the id that the first answer brings, and the details are fetched last so that
    // they already include the department.
    QTest::newRow("department") << kind::departmentContact
                                << QStringList{"POST /contact", "POST /contact/{id}/department", "GET /contact/{id}"}
                                << "" << "" << "3";
}

// The name and field values travel percent-encoded and come back as typed;
// the stored contact replaces the editor's own field ids.
void tst_contactcreator::createsEachKind()
{
    QFETCH(kind, contactKind);
    QFETCH(QStringList, requests);
    QFETCH(QString, ownerPair);
    QFETCH(QString, owner);
    QFETCH(QString, departmentId);

    // Contains a space, "&" and "=", which would split or change the name's pair if sent raw. The
    // private row gives "Sales & Co = private".
    const QString name = QStringLiteral("Sales & Co = %1").arg(QTest::currentDataTag());
    m_creator->qmlCreateField("mobile", "+49 170 1234567");
    m_creator->qmlCreateField("tag", "vip&gold");
    // The form passes a department whatever the kind.
    const QSharedPointer<zuv::contact> entry = created({name, contactKind, "3"});
    QVERIFY(entry);
    QCOMPARE(chain(entry->baseId()), requests);

    const QJsonArray posted = m_platform.requestsTo("POST", "/v1/contact");
    QCOMPARE(posted.size(), 1);
    const QString body = posted.first()["body"].toString();
    // The name has to open the body and the fields have to close it, numbered from 0 in the order
    // they were created. The "+" must travel as %2B, since form decoding reads a bare plus as a
    // space.
    QVERIFY2(body.startsWith("name=Sales%20%26%20Co%20%3D%20"), qPrintable(body));
    QVERIFY2(body.endsWith("fields[0][type]=mobile&fields[0][field]=%2B49%20170%201234567"
                           "&fields[1][type]=tag&fields[1][field]=vip%26gold"),
             qPrintable(body));
    // A new contact without an owner leaves the parameter out, whereas an edit sends it with an
    // empty value; editChains checks that side.
    if (ownerPair.isEmpty())
        QVERIFY(!body.contains("pbx_user_id"));
    else
        QVERIFY(body.contains(ownerPair));

    QCOMPARE(entry->id(), entry->baseId() + "_contact");
    QCOMPARE(entry->pbxUserId(), owner);
    // The form passed "3" for each kind, but only the department row expects it here.
    QCOMPARE(entry->departmentId(), departmentId);
    // The tag created beside the mobile number must not be listed as a number.
    QCOMPARE(entry->numbers(), QStringList{"+49 170 1234567"});
    for (const QSharedPointer<zuv::listItem>& item : entry->fields()->items())
        QVERIFY2(!item->id().startsWith("new-"), qPrintable(item->id()));
    // The views show the new contact.
    QCOMPARE(m_context.selectedEntry, entry.data());
    // The editor is empty for the next contact.
    QVERIFY(m_creator->contactName().isEmpty());
    QCOMPARE(m_creator->fields()->count(), 0);
    QVERIFY(m_creator->errorText().isEmpty());
}

void tst_contactcreator::editChains_data()
{
    QTest::addColumn<formInput>("before");
    QTest::addColumn<formInput>("after");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("owner");
    // The platform answers the unlink with 404, as for a link already gone.
    QTest::addColumn<bool>("linkGone");

    const QString patch = "PATCH /contact/{id}";
    const QString details = "GET /contact/{id}";
    const QString link = "POST /contact/{id}/department";
    // The old link is removed before the new one is made, and both follow the patch. The details
    // close the chain, so the entry ends up with department 3.
    QTest::newRow("into another department")
        << formInput{"", kind::departmentContact, "2"} << formInput{"", kind::departmentContact, "3"}
        << QStringList{patch, "DELETE /contact/{id}/department/2", link, details} << "" << false;
    // The 404 counts as done: the chain goes on exactly as in the row above. Any other error there
    // stops the save, see "save's unlink" in refusedStepKeepsTheForm_data().
    QTest::newRow("into another department, old link gone")
        << formInput{"", kind::departmentContact, "2"} << formInput{"", kind::departmentContact, "3"}
        << QStringList{patch, "DELETE /contact/{id}/department/2", link, details} << "" << true;
    QTest::newRow("into a first department") << formInput{"", kind::commonContact, ""}
                                             << formInput{"", kind::departmentContact, "3"}
                                             << QStringList{patch, link, details} << "" << false;
    // An unchanged department causes neither an unlink nor a link.
    QTest::newRow("same department") << formInput{"", kind::departmentContact, "2"}
                                     << formInput{"", kind::departmentContact, "2"} << QStringList{patch, details}
                                     << "" << false;
    // The form passes the department list's choice for every kind: only the
    // link the contact has goes.
    QTest::newRow("out of its department")
        << formInput{"", kind::departmentContact, "2"} << formInput{"", kind::commonContact, "3"}
        << QStringList{patch, "DELETE /contact/{id}/department/2", details} << "" << false;
    QTest::newRow("common without department, one passed")
        << formInput{"", kind::commonContact, ""} << formInput{"", kind::commonContact, "3"}
        << QStringList{patch, details} << "" << false;
    QTest::newRow("private to common") << formInput{"", kind::privateContact, ""}
                                       << formInput{"", kind::commonContact, ""} << QStringList{patch, details}
                                       << "" << false;
    // Turning private sets the own user as owner; the passed department 4 must not lead to a link.
    QTest::newRow("common to private") << formInput{"", kind::commonContact, ""}
                                       << formInput{"", kind::privateContact, "4"} << QStringList{patch, details}
                                       << ownUserId << false;
}

// The entry keeps its fields and owner until the stored contact replaces
// them.
void tst_contactcreator::editChains()
{
    QFETCH(formInput, before);
    QFETCH(formInput, after);
    QFETCH(QStringList, requests);
    QFETCH(QString, owner);
    QFETCH(bool, linkGone);

    before.name = QStringLiteral("Edited %1").arg(QTest::currentDataTag());
    m_creator->qmlCreateField("work", "+49 40 111");
    const QSharedPointer<zuv::contact> entry = created(before);
    QVERIFY(entry);
    // Remembered to show further down that the stored contact brings its own field ids.
    const QString oldFieldId = entry->fields()->qmlGetIdByIndex(0);
    // Drops the requests that created the contact, so chain() sees only those of the edit.
    QVERIFY(m_platform.clearRequests());

    m_context.selectedEntry = entry.data();
    m_creator->qmlEditSelectedContact();
    QCOMPARE(m_creator->contactName(), before.name);
    QCOMPARE(m_creator->departmentContact(), before.contactKind == kind::departmentContact);
    QCOMPARE(m_creator->departmentId(), before.departmentId);
    QCOMPARE(m_creator->numbers()->count(), 1);
    after.name = before.name + " renamed";
    fill(after);
    m_creator->qmlCreateField("email", "desk@example.com");
    // Set only after the contact exists and has been loaded. The route is a pattern, with {id} and
    // {did} standing for the actual ids.
    if (linkGone)
        QVERIFY(m_platform.setFailure("DELETE", "/contact/{id}/department/{did}", 404));
    // The checks in the lambda run right after update() returns, before the wait handles any
    // answer. The editor holds two fields by then while the entry must still have one. A failing
    // QCOMPARE leaves only the lambda, but the row is still marked as failed.
    QVERIFY(save([&] {
        m_creator->update();
        QCOMPARE(entry->fields()->count(), 1);
        QCOMPARE(entry->pbxUserId(), before.contactKind == kind::privateContact ? ownUserId : QString());
    }));

    QCOMPARE(chain(entry->baseId()), requests);
    QCOMPARE(entry->name(), after.name);
    QCOMPARE(entry->pbxUserId(), owner);
    QCOMPARE(entry->departmentId(), after.contactKind == kind::departmentContact ? after.departmentId : QString());
    // The work number from the creation and the e-mail added in the edit.
    QCOMPARE(entry->fields()->count(), 2);
    QCOMPARE(entry->firstEmail(), "desk@example.com");
    // Even the untouched work number has another id after the save, so an id kept from before an
    // edit no longer finds its field.
    QVERIFY(!entry->fields()->contains(oldFieldId));
    const QString body = m_platform.requestsTo("PATCH", "/v1/contact/" + entry->baseId()).first()["body"].toString();
    // Without an owner the pair is sent with an empty value, "&pbx_user_id=&", so a change from
    // private to common is stated in the patch. With one it reads "&pbx_user_id=1001&".
    QVERIFY(body.contains(owner.isEmpty() ? "&pbx_user_id=&" : "&pbx_user_id=" + owner + "&"));
}

// The first two columns are keys into the test's table of entries, where "none" stands for a null
// selection.
void tst_contactcreator::savesTheContactItLoaded_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("selectedAtSave");
    QTest::addColumn<bool>("patched");

    QTest::newRow("another contact selected") << "alice" << "bob" << true;
    QTest::newRow("a colleague selected") << "alice" << "colleague" << true;
    QTest::newRow("nothing selected") << "alice" << "none" << true;
    // Here the wrong entry is loaded, not just selected later, so the save itself has to refuse.
    QTest::newRow("a colleague loaded") << "colleague" << "colleague" << false;
}

// A click in the list or an answered call moves the selection while the
// form is open: the save still goes to the contact the form shows, and a
// colleague is never patched as a contact.
void tst_contactcreator::savesTheContactItLoaded()
{
    QFETCH(QString, loaded);
    QFETCH(QString, selectedAtSave);
    QFETCH(bool, patched);

    auto colleague = QSharedPointer<zuv::contact>::create(&m_context);
    colleague->setId("1002_user");
    colleague->parseFromJSON({{"id", "1002"}, {"name", "Colleague"}, {"extension", "102"}});
    m_grid->directory().append(colleague);
    // Both come from the same editor one after the other, which works because a successful save
    // empties it.
    const QSharedPointer<zuv::contact> alice = created({"Alice", kind::commonContact, ""});
    const QSharedPointer<zuv::contact> bob = created({"Bob", kind::commonContact, ""});
    QVERIFY(alice && bob);
    const QHash<QString, zuv::listItem*> entries{
        {"alice", alice.data()}, {"bob", bob.data()}, {"colleague", colleague.data()}, {"none", nullptr}};
    QVERIFY(m_platform.clearRequests());

    m_context.selectedEntry = entries.value(loaded);
    m_creator->qmlEditSelectedContact();
    // The selection moves after loading and before saving; the editor must not read it again.
    m_context.selectedEntry = entries.value(selectedAtSave);
    m_creator->setContactName(m_creator->contactName() + " renamed");
    m_creator->setCommonContact(true);
    QCOMPARE(save([this] { m_creator->update(); }), patched);

    QStringList sent;
    // Takes every request, unlike chain(), which keeps only contact paths. A request sent anywhere
    // else would fail the row as well.
    for (const QJsonValue& request : m_platform.requests())
        sent.append(request["method"].toString() + " " + request["path"].toString());
    if (!patched) {
        QCOMPARE(sent, QStringList());
        QVERIFY(!m_creator->errorText().isEmpty());
        return;
    }
    QCOMPARE(sent, (QStringList{"PATCH /v1/contact/" + alice->baseId(), "GET /v1/contact/" + alice->baseId()}));
    QCOMPARE(alice->name(), "Alice renamed");
    // The save moves the selection to the contact it stored, even if Bob, the colleague or nothing
    // was selected meanwhile.
    QCOMPARE(m_context.selectedEntry, alice.data());
    QCOMPARE(bob->name(), "Bob");
    QCOMPARE(colleague->name(), "Colleague");
}

// A department id is one value of the link's body: its "&" and "=" start
// no pair of their own, so no other department is linked (the platform
// knows no department of that id and refuses the link).
void tst_contactcreator::departmentIdTravelsEncoded()
{
    fill({"Linked", kind::departmentContact, "3&pbx_user_id=9"});
    // The contact itself can be created; it is the link that is refused, and that makes the whole
    // save fail.
    QVERIFY(!save([this] { m_creator->send(); }));
    QStringList links;
    for (const QJsonValue& request : m_platform.requests()) {
        if (request["method"] == "POST" && request["path"].toString().endsWith("/department"))
            links.append(request["body"].toString());
    }
    // One link request with one pair: "&" became %26 and "=" became %3D. Sent raw, the body would
    // read as department 3 plus a second pair pbx_user_id=9.
    QCOMPARE(links, QStringList{"department_id=3%26pbx_user_id%3D9"});
    const QSharedPointer<zuv::contact> entry = entryNamed("Linked");
    // Whether the half-finished contact is already listed is left open. If it is, it must not show
    // department 3.
    QVERIFY(!entry || entry->departmentId() != "3");
}

void tst_contactcreator::refusedStepKeepsTheForm_data()
{
    // Chooses between update() on a loaded contact and send() for a new one. The "before" column
    // is used only when this is true.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<formInput>("before");
    QTest::addColumn<formInput>("input");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("status");

    const formInput none{"", kind::commonContact, ""};
    const formInput inTwo{"", kind::departmentContact, "2"};
    const formInput toThree{"", kind::departmentContact, "3"};
    // The rows fail each step of the two chains in turn. The statuses differ because the test
    // looks for the number in the error text.
    QTest::newRow("create") << false << none << toThree << "POST" << "/contact" << 400;
    QTest::newRow("create's link") << false << none << toThree << "POST" << "/contact/{id}/department" << 500;
    // The contact and its link are already stored at this point, yet the save still counts as
    // failed until the details have arrived.
    QTest::newRow("create's details") << false << none << toThree << "GET" << "/contact/{id}" << 503;
    QTest::newRow("save") << true << inTwo << toThree << "PATCH" << "/contact/{id}" << 403;
    QTest::newRow("save's unlink") << true << inTwo << toThree << "DELETE" << "/contact/{id}/department/{did}"
                                   << 500;
    QTest::newRow("save's link") << true << inTwo << toThree << "POST" << "/contact/{id}/department" << 500;
    QTest::newRow("save's details") << true << inTwo << toThree << "GET" << "/contact/{id}" << 500;
}

// A refused step tells why and keeps every input; the next try (the
// platform willing again) stores it once.
void tst_contactcreator::refusedStepKeepsTheForm()
{
    QFETCH(bool, edit);
    QFETCH(formInput, before);
    QFETCH(formInput, input);
    QFETCH(QString, method);
    QFETCH(QString, route);
    QFETCH(int, status);

    input.name = QStringLiteral("Kept %1").arg(QTest::currentDataTag());
    QSharedPointer<zuv::contact> entry;
    if (edit) {
        before.name = input.name;
        entry = created(before);
        QVERIFY(entry);
        m_context.selectedEntry = entry.data();
        m_creator->qmlEditSelectedContact();
    }
    fill(input);
    m_creator->qmlCreateField("mobile", "+49 170 555");
    // Has to follow the creation above: in the edit rows that also posts a contact and a link, and
    // would run into a failure planned for "save's link".
    QVERIFY(m_platform.setFailure(method, route, status));
    QSignalSpy failed(m_creator.get(), &zuv::contactCreator::saveFailed);
    QVERIFY(!save([&] { edit ? m_creator->update() : m_creator->send(); }));

    // Shows that the save was really refused, and only once; save() alone would also return false
    // after a timeout.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(m_creator->errorText().contains(QString::number(status)), qPrintable(m_creator->errorText()));
    QCOMPARE(failed.first().first().toString(), m_creator->errorText());
    QVERIFY(!m_creator->busy());
    QCOMPARE(m_creator->contactName(), input.name);
    QVERIFY(m_creator->departmentContact());
    QCOMPARE(m_creator->departmentId(), input.departmentId);
    QCOMPARE(m_creator->numbers()->count(), 1);

    QVERIFY(m_platform.clearFailures());
    // The form is not filled again, so this try works only with what the editor kept.
    QVERIFY(save([&] { edit ? m_creator->update() : m_creator->send(); }));
    QVERIFY(m_creator->errorText().isEmpty());
    // Looked up again by name because the create rows have no entry yet.
    entry = entryNamed(input.name);
    QVERIFY(entry);
    QCOMPARE(entry->departmentId(), input.departmentId);
    QCOMPARE(entry->numbers(), QStringList{"+49 170 555"});
    // Counts the accepted creations. In "create's link" the first try already stored the contact,
    // so the second must continue with it and not post another. In "create" the first post got 400
    // and only the second counts. In the edit rows the one creation is that of the set-up.
    int stored = 0;
    for (const QJsonValue& request : m_platform.requestsTo("POST", "/v1/contact"))
        stored += request["status"].toInt() == 200 ? 1 : 0;
    QCOMPARE(stored, 1);
}

void tst_contactcreator::privateContactNeedsTheOwnUser()
{
    // Without the own user there is no id to send as the private contact's owner.
    m_context.ownUserEntry.reset();
    fill({"Nobody's", kind::privateContact, ""});
    QSignalSpy failed(m_creator.get(), &zuv::contactCreator::saveFailed);
    m_creator->send();
    // Checked without waiting: the refusal has to come within send(), before any request goes out.
    QCOMPARE(failed.size(), 1);
    QVERIFY(!m_creator->errorText().isEmpty());
    QCOMPARE(m_creator->contactName(), "Nobody's");
    QVERIFY(m_platform.requestsTo("POST", "/v1/contact").isEmpty());
}

// The editor's field ids count on over the program run and never meet the
// platform's numeric ones; a value comes once per type.
void tst_contactcreator::fieldsOfTheEditor()
{
    // Never added to the directory; loading works from the selection alone.
    auto entry = QSharedPointer<zuv::contact>::create(&m_context);
    entry->setId("50001_contact");
    const QJsonArray platformFields{QJsonObject{{"id", "1"}, {"field", "+49 40 1"}, {"type", "work"}},
                                    QJsonObject{{"id", "2"}, {"field", "a@b.example"}, {"type", "email"}}};
    entry->parseFromJSON({{"id", "50001"}, {"name", "Acme"}, {"fields", platformFields}});
    m_context.selectedEntry = entry.data();
    m_creator->qmlEditSelectedContact();
    m_creator->qmlCreateField("mobile", "+49 170 9");
    // The same type and value again adds nothing, while the same number as "work" below is a field
    // of its own. Two loaded fields plus mobile, work, fax, tag and custom make the 7 expected.
    m_creator->qmlCreateField("mobile", "+49 170 9");
    m_creator->qmlCreateField("work", "+49 170 9");
    m_creator->qmlCreateField("fax", "+49 40 2");
    m_creator->qmlCreateField("tag", "vip");
    m_creator->qmlCreateField("custom", "Room 4");

    zuv::list* fields = m_creator->fields();
    QCOMPARE(fields->count(), 7);
    QStringList ids;
    for (int row = 0; row < fields->count(); ++row)
        ids.append(fields->qmlGetIdByIndex(row));
    QCOMPARE(ids.size(), QSet<QString>(ids.cbegin(), ids.cend()).size());
    // Loaded fields come first and keep the platform's ids.
    QCOMPARE(ids.mid(0, 2), (QStringList{"1", "2"}));
    // Row 2 holds the first id made by the editor, so row 3 is the first with such an id before it
    // to compare with. mid(4) cuts off "new-" and leaves the counter.
    for (int row = 3; row < ids.size(); ++row) {
        QVERIFY(ids[row].startsWith("new-"));
        QVERIFY(ids[row].mid(4).toInt() > ids[row - 1].mid(4).toInt());
    }
    // The four lists need not cover every field: 3 + 1 + 1 + 1 makes 6 of the 7.
    QCOMPARE(m_creator->numbers()->count(), 3);
    QCOMPARE(m_creator->emails()->count(), 1);
    QCOMPARE(m_creator->tags()->count(), 1);
    QCOMPARE(m_creator->customFields()->count(), 1);

    // Removing in the editor leaves the entry alone, also for its own fields.
    m_creator->qmlRemoveField(qobject_cast<zuv::field*>(fields->itemAt(0)));
    // A null field is ignored, so only the removal above lowers the count from 7 to 6.
    m_creator->qmlRemoveField(nullptr);
    QCOMPARE(fields->count(), 6);
    QCOMPARE(entry->fields()->count(), 2);
    // With the work number gone, row 0 is the loaded e-mail. The editor works on copies, so the
    // entry keeps its address until a save.
    qobject_cast<zuv::field*>(fields->itemAt(0))->setValue("changed@b.example");
    QCOMPARE(entry->firstEmail(), "a@b.example");
}

void tst_contactcreator::removalOfferedToTheCreatorOnly_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QString>("creator");
    QTest::addColumn<bool>("withOwnUser");
    QTest::addColumn<bool>("offered");

    // Three things have to hold: the entry is a contact, the own user is known, and the creator is
    // that user. Each refusing row breaks just one of them.
    QTest::newRow("own contact") << "50001_contact" << ownUserId << true << true;
    QTest::newRow("another's contact") << "50002_contact" << "1002" << true << false;
    QTest::newRow("common contact of another") << "50003_contact" << "1003" << true << false;
    // The creator matches here, but the entry is a user and not a contact.
    QTest::newRow("a user") << "1002_user" << ownUserId << true << false;
    QTest::newRow("no own user") << "50004_contact" << ownUserId << false << false;
}

void tst_contactcreator::removalOfferedToTheCreatorOnly()
{
    QFETCH(QString, listId);
    QFETCH(QString, creator);
    QFETCH(bool, withOwnUser);
    QFETCH(bool, offered);

    auto entry = QSharedPointer<zuv::contact>::create(&m_context);
    entry->setId(listId);
    // The platform's id is the part before the underscore: "50001_contact" gives "50001".
    entry->parseFromJSON({{"id", listId.section('_', 0, 0)}, {"creator_pbx_user_id", creator}});
    if (!withOwnUser)
        m_context.ownUserEntry.reset();
    QSignalSpy changed(m_creator.get(), &zuv::contactCreator::canRemoveSelectedContactChanged);
    m_context.selectedEntry = entry.data();
    // The test assigns the selection directly in the context, so it asks for the new evaluation
    // itself.
    m_creator->refreshCanRemove();
    QCOMPARE(m_creator->canRemoveSelectedContact(), offered);
    // The value starts as false, so the signal comes only where it turns true; a refresh without a
    // change stays silent.
    QCOMPARE(changed.size(), offered ? 1 : 0);
    m_context.selectedEntry = nullptr;
    // An empty selection takes the offer back.
    m_creator->refreshCanRemove();
    QVERIFY(!m_creator->canRemoveSelectedContact());
}

// The tests need an event loop for signals and network answers but no GUI, so a core application
// is enough. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_contactcreator)
#include "tst_contactcreator.moc"
