/*
 * Checks how web chats are listed, handed out, ended, counted and announced, by feeding JSON
 * records to the manager and reading the results from the context's lists. Before each test init()
 * builds a new context, puts the queues into it and then makes the two managers on top; cleanup()
 * takes them down in reverse. Chats enter through session(), and some later events through
 * event(), which calls a handler by name. The tests then compare the sessions, the reserved and
 * unreserved views and the notices the context recorded.
 */
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"
#include "tests/contactcentre/testcontactcentrecontext.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The live web chat's manager on the hub's lists of a test context, without
// a platform: events go straight to its handlers. The own user has platform
// id "7", a colleague "12"; the queue of group "g1" has the own user as
// agent, group "g2" has a queue without the user.
class tst_webchatsessions : public QObject
{
    Q_OBJECT

private:
    // The order of the three members matters: members are destroyed from last to first, so the
    // managers go before the context they were built on, and the chat manager before the queue
    // manager it was given.
    std::unique_ptr<testContactCentreContext> context;
    std::unique_ptr<zuv::queues> queueManager;
    std::unique_ptr<zuv::webchatSessions> manager;

    // The queue gets exactly one member, so memberUserId alone decides whether the own user is an
    // agent of it.
    void addQueue(const QString& id, const QString& omnigroupId, const QString& memberUserId)
    {
        auto item = QSharedPointer<zuv::queue>::create(*context);
        item->parseFromJSON({{"id", id}, {"name", "Queue " + id}, {"pbx_omnigroup_id", omnigroupId}});
        auto member = QSharedPointer<zuv::queueMember>::create(*context);
        member->setUserId(memberUserId);
        item->members()->append(member);
        context->queueList.append(item);
    }

    // An empty agent leaves "pbx_user_id" out of the record altogether, which makes a waiting
    // chat. The result is the session the manager lists, not a copy, so tests can compare it by
    // pointer.
    QSharedPointer<zuv::webchatSession> session(const QString& id, const QString& group = "g1",
                                                const QString& agent = {}, int unread = 0)
    {
        QJsonObject object{{"session_id", id}, {"omnigroup_id", group}, {"unread_message_count", unread}};
        if (!agent.isEmpty())
            object.insert("pbx_user_id", agent);
        return manager->onSessionCreated(object);
    }

    // The handler is looked up by name at run time, so a renamed one fails here and not when
    // compiling. The call runs in the same thread and is finished on return. QVERIFY leaves only
    // this helper on failure; the calling test goes on.
    void event(const char* handler, const QJsonObject& object)
    {
        QVERIFY(QMetaObject::invokeMethod(manager.get(), handler, Q_ARG(QJsonObject, object)));
    }

private Q_SLOTS:
    void init()
    {
        // The managers go first, because the assignment to context below destroys the old context
        // they refer to.
        manager.reset();
        queueManager.reset();
        context = std::make_unique<testContactCentreContext>();
        context->setOwnUserEntry(context->addContact("7_user", "7", "Own"));
        context->addContact("12_user", "12", "Colleague");
        // Both queues are listed before the managers are made. User "99" is nobody in the
        // directory, so "g2" is a queue the own user does not serve.
        addQueue("q1", "g1", "7");
        addQueue("q2", "g2", "99");
        queueManager = std::make_unique<zuv::queues>(*context, nullptr);
        manager = std::make_unique<zuv::webchatSessions>(*context, nullptr, queueManager.get(), nullptr);
        context->setWebchatSessionsManager(manager.get());
    }

    void cleanup()
    {
        // The sessions are dropped while the manager still exists; after that each object goes
        // before the one it was built on.
        context->webchatSessionList.clear();
        manager.reset();
        queueManager.reset();
        context.reset();
    }

    // A second object with a listed id updates the listed session and the
    // handlers get that one, not the copy.
    void sessionWithListedIdUpdatesInPlace()
    {
        const auto first = session("5");
        // The second record has no group and no unread count; its id is enough to find the listed
        // chat.
        const auto second = manager->onSessionCreated({{"session_id", "5"}, {"language", "sv"}});
        QCOMPARE(context->webchatSessionList.count(), 1);
        QCOMPARE(second, first);
    }

    // A load's records: a listed chat and a repeated record update in place,
    // the new chats join in record order as one insertion, the views and
    // the next waiting chat follow.
    void loadListsNewChatsAtOnce()
    {
        const auto listed = session("5");
        // Set up after chat "5" is listed, so that the spy counts just the insertion made by the
        // load.
        QSignalSpy inserted(&context->webchatSessionList, &QAbstractItemModel::rowsInserted);
        // Of the five records, "5" is listed already and the second "9" repeats the first, which
        // leaves "9", "3" and "4" as new chats.
        const QJsonArray records{QJsonObject{{"session_id", "9"}, {"omnigroup_id", "g1"}},
                                 QJsonObject{{"session_id", "5"}, {"omnigroup_id", "g1"}, {"language", "sv"}},
                                 QJsonObject{{"session_id", "3"}, {"omnigroup_id", "g1"}},
                                 QJsonObject{{"session_id", "9"}, {"omnigroup_id", "g1"}, {"language", "fi"}},
                                 QJsonObject{{"session_id", "4"}, {"omnigroup_id", "g1"}, {"pbx_user_id", "7"}}};
        const QList<QSharedPointer<zuv::webchatSession>> result = manager->listSessions(records);

        QCOMPARE(inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row: "5" holds row 0, so
        // the three new chats take rows 1 to 3.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 3);
        QStringList ids;
        for (const QSharedPointer<zuv::listItem>& item : context->webchatSessionList.items())
            ids << item->id();
        QCOMPARE(ids, QStringList({"5", "9", "3", "4"}));
        // The result has one session per record, repeats included, so its indexes match those of
        // the records and not the rows of the list.
        QCOMPARE(result.size(), 5);
        QCOMPARE(result.at(1), listed);
        QCOMPARE(listed->language(), QString("sv"));
        QCOMPARE(result.at(3), result.at(0));
        QCOMPARE(result.at(0)->language(), QString("fi"));
        // "5", "9" and "3" wait without an agent and "3" is the smallest. "4" belongs to the own
        // user, so it counts in the reserved view instead.
        QCOMPARE(context->nextWaitingWebchatSession(), result.at(2).data());
        QCOMPARE(context->unreservedWebchatList.count(), 3);
        QCOMPARE(context->reservedWebchatList.count(), 1);

        // Joined chats are watched as one added alone: selecting one selects it in the hub.
        result.at(4)->setIsSelected(true);
        QCOMPARE(context->selectedWebchatSession(), result.at(4).data());
    }

    // A chat repeated several times in one load: the first record's session
    // stays, takes the later records in their order and stands for each.
    void loadMergesRepeatsInRecordOrder()
    {
        // "9" comes at records 0, 2 and 4 and "10" at 1 and 5. Each keeps the row of its first
        // record but ends with the language of its last: "c" and "y".
        const QJsonArray records{QJsonObject{{"session_id", "9"}, {"language", "a"}},
                                 QJsonObject{{"session_id", "10"}, {"language", "x"}},
                                 QJsonObject{{"session_id", "9"}, {"language", "b"}},
                                 QJsonObject{{"session_id", "1"}},
                                 QJsonObject{{"session_id", "9"}, {"language", "c"}},
                                 QJsonObject{{"session_id", "10"}, {"language", "y"}}};
        const QList<QSharedPointer<zuv::webchatSession>> result = manager->listSessions(records);

        QStringList ids;
        for (const QSharedPointer<zuv::listItem>& item : context->webchatSessionList.items())
            ids << item->id();
        QCOMPARE(ids, QStringList({"9", "10", "1"}));
        QCOMPARE(result.size(), 6);
        for (int row : {2, 4})
            QCOMPARE(result.at(row), result.at(0));
        QCOMPARE(result.at(5), result.at(1));
        QCOMPARE(result.at(0)->language(), QString("c"));
        QCOMPARE(result.at(1)->language(), QString("y"));
        QCOMPARE(context->webchatSessionList.items().at(0), result.at(0));
    }

    // Smallest id among the unreserved chats of the user's queues; taking
    // one moves it to the reserved view and the next one comes up.
    void nextWaitingChatAndViews()
    {
        // The ids are compared as numbers: as text "12" would come before "9". "3" is passed over
        // for its group and "2" for its agent, though both are smaller.
        session("17");
        const auto nine = session("9");
        session("12");
        session("3", "g2");
        session("2", "g1", "12");
        QCOMPARE(context->nextWaitingWebchatSession(), nine.data());
        QCOMPARE(context->unreservedWebchatList.count(), 3);
        // The chat held by colleague "12" is in neither view: the reserved one shows the own
        // user's chats only.
        QCOMPARE(context->reservedWebchatList.count(), 0);

        // The ids are numbers here and text when the chat was made; both forms have to find the
        // same chat and user.
        manager->onParticipantStateChanged({{"session_id", 9}, {"status", 1}, {"meta", QJsonObject{{"pbx_user_id", 7}}}});
        QCOMPARE(context->reservedWebchatList.count(), 1);
        QCOMPARE(context->nextWaitingWebchatSession()->id(), QString("12"));

        // Status 6 from the same user gives the chat back, and "9" is again the smallest waiting
        // id.
        manager->onParticipantStateChanged({{"session_id", 9}, {"status", 6}, {"meta", QJsonObject{{"pbx_user_id", 7}}}});
        QCOMPARE(context->reservedWebchatList.count(), 0);
        QCOMPARE(context->nextWaitingWebchatSession(), nine.data());
    }

    // A user id of "0" stands for the visitor. The agent's own typing comes back as an event too
    // and must not show as the visitor's.
    void typingOfTheVisitorOnly_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("typing");
        QTest::newRow("visitor") << "7" << "0" << true;
        QTest::newRow("the agent's own echo") << "7" << "7" << false;
        QTest::newRow("no agent, a user") << "" << "12" << false;
    }

    void typingOfTheVisitorOnly()
    {
        QFETCH(QString, agent);
        QFETCH(QString, userId);
        QFETCH(bool, typing);
        const auto chat = session("4", "g1", agent);
        // The session is returned even where the event leaves the typing mark alone.
        const auto result = manager->onParticipantStateChanged(
            {{"session_id", "4"}, {"status", 5}, {"meta", QJsonObject{{"pbx_user_id", userId}}}});
        QCOMPARE(result, chat);
        QCOMPARE(chat->remoteIsTyping(), typing);
    }

    void unknownSessionOrStatus()
    {
        // An id that is not listed gives a null session and adds none; a status without a handling
        // still gives the listed one.
        QVERIFY(!manager->onParticipantStateChanged({{"session_id", 42}, {"status", 5}}));
        const auto chat = session("4");
        QCOMPARE(manager->onParticipantStateChanged({{"session_id", 4}, {"status", 7}}), chat);
    }

    // Only a chat with an agent that the visitor left stays listed, so both the agent and the
    // cause have to fit.
    void endOfChat_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("stays");
        QTest::newRow("held, visitor left") << "7" << "USER" << true;
        QTest::newRow("held, agent ended") << "7" << "AGENT" << false;
        QTest::newRow("waiting, visitor left") << "" << "USER" << false;
        QTest::newRow("waiting, agent ended") << "" << "AGENT" << false;
    }

    void endOfChat()
    {
        QFETCH(QString, agent);
        QFETCH(QString, cause);
        QFETCH(bool, stays);
        // This pointer keeps the session alive after the manager has taken it off the list, so its
        // end can still be read below.
        const auto chat = session("8", "g1", agent);
        event("webchatSessionTerminated",
              {{"session_id", "8"}, {"cause_text", cause}, {"terminated_utc", "2026-12-16T10:00:00Z"}});
        QCOMPARE(context->webchatSessionList.contains("8"), stays);
        QVERIFY(chat->isEnded());
        QCOMPARE(chat->endedBy(), cause);
        QCOMPARE(chat->isUnloaded(), !stays);
    }

    // Visible tabs 2 and 3 of six held chats with unread messages: two to
    // the left, and to the right only the tabs after the last visible one.
    void unreadBesideVisibleTabs()
    {
        for (int id = 1; id <= 6; ++id)
            session(QString::number(id), "g1", "7", 1);
        QCOMPARE(context->reservedWebchatList.count(), 6);
        // The expected sums fit zero-based rows, not chat ids: rows 0 and 1 lie left of row 2, and
        // rows 4 and 5 right of row 3, with one unread message each.
        QCOMPARE(manager->unreadMessagesCountLeftOfSessionView({"2", "3"}), 2);
        QCOMPARE(manager->unreadMessagesCountRightOfSessionView({"2", "3"}), 2);
        // A single visible tab gives 0 on both sides, whatever lies beside it.
        QCOMPARE(manager->unreadMessagesCountLeftOfSessionView({"2"}), 0);
        QCOMPARE(manager->unreadMessagesCountRightOfSessionView({"2"}), 0);
        QCOMPARE(manager->unreadMessagesCountRightOfSessionView({"4", "6"}), 0);
        manager->updateUnreadCount();
        QCOMPARE(context->unreadWebchatMessagesCount(), 6);
    }

    void visitorMessageNotice()
    {
        const auto chat = session("8", "g1", "7");
        // The notice is tested with the window in the background.
        context->windowActive = false;
        event("webchatMessageCreated", {{"message_id", "31"}, {"session_id", "8"}, {"pbx_user_id", "0"},
                                        {"event_type", "text"}, {"text_msg", "100%25 sure"}});
        QCOMPARE(chat->messages()->count(), 1);
        QCOMPARE(context->shown.size(), 1);
        const auto shown = context->shown.constFirst();
        QCOMPARE(shown.id, QString("webchatMessage31"));
        QCOMPARE(shown.type, QString("withTextInput"));
        QCOMPARE(shown.data.value("group").toString(), QString("8"));
        QCOMPARE(shown.data.value("subHeaderText").toString(), QString("Anonymous"));
        // The text is passed on as it came: "%25" is not decoded to "%".
        QCOMPARE(shown.data.value("contentText").toString(), QString("100%25 sure"));
    }

    // The inline reply reaches only a chat the user still holds and that
    // has not ended.
    void inlineReplyOnlyToAHeldOpenChat_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("sent");
        QTest::newRow("held") << "7" << false << 1;
        QTest::newRow("ended") << "7" << true << 0;
        QTest::newRow("another agent's") << "12" << false << 0;
    }

    void inlineReplyOnlyToAHeldOpenChat()
    {
        QFETCH(QString, agent);
        QFETCH(bool, ended);
        QFETCH(int, sent);
        // The session is put in the state of the row before the reply arrives, as when a notice is
        // still on screen after the chat has changed hands or ended.
        const auto chat = session("8", "g1", agent);
        if (ended)
            chat->end(QDateTime::currentDateTime(), "USER", {});
        manager->actOnNotification(zuv::NotificationOrigin::WebchatMessage, "8", zuv::NotificationAction::Reply,
                                   "On my way");
        QCOMPARE(chat->messages()->count(), sent);
    }

    void searchTextStaysEmpty()
    {
        QSignalSpy changed(manager.get(), &zuv::webchatSessions::searchTextChanged);
        // Set by name through the property system; the text stays empty and no change is
        // signalled.
        manager->setProperty("searchText", "x");
        QCOMPARE(manager->searchText(), QString());
        QCOMPARE(changed.count(), 0);
    }
};

// No window system is needed: this main makes a QCoreApplication. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_webchatsessions)
#include "tst_webchatsessions.moc"
