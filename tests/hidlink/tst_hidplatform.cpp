// The platform layer: the log before and after initialisation, with and
// without a sink; recursive timed mutexes; semaphores and queues that lose
// no wake-up however many items wait; events; timers that delete
// themselves from their callbacks; threads and the platform thread.
#include "hidlink/platform.h"
#include "logcapture.h"
#include "stdoutcapture.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The limit for waits that are expected to succeed. They return as soon as they are signalled, so
// the full time passes only in a failing run.
constexpr uint32_t longWaitMs = 30000;

// A callback's record: how often it ran, and a semaphore given each time.
struct firing {
    // Shared between the timer thread, which counts in countFiring, and the test, which waits on
    // the semaphore. The record has to outlive the last callback, because the timer holds just a
    // bare pointer to it.
    std::atomic<int> count{0};
    os_platform_semaphore* fired = os_platform_create_semaphore(0, 0);
    // 0 means that the creator has not stored the handle yet. It is atomic because the timer
    // thread may look at it while the test is writing it.
    std::atomic<os_platform_timer> timer{0};
    // The run on which the callback deletes its timer. 0 means on no run, since the count is
    // already at least 1 when it is compared.
    int deleteAfter = 0;
    ~firing() { os_platform_destroy_semaphore(fired); }
};

void countFiring(void* argument)
{
    auto* record = static_cast<firing*>(argument);
    // The creator stores the handle once the create call returns.
    os_platform_timer timer = 0;
    // A timer due at once can fire before the create call's result has been stored. Without this
    // loop the callback could ask to delete timer 0 and leave the real one running.
    while (!(timer = record->timer.load()))
        std::this_thread::yield();
    // The comparison uses the value this run has just produced, so with deleteAfter 3 the third
    // run deletes the timer and the first two do not.
    if (++record->count == record->deleteAfter)
        os_platform_delete_timer(timer);
    // Given last, so a test that has taken the semaphore knows that this run's count and deletion
    // are done.
    os_platform_give_semaphore(record->fired);
}

} // namespace

class tst_hidplatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before the layer is initialised, records and sinks are dropped.
    void initTestCase()
    {
        // Standard output is captured because that is where records go when there is no sink. An
        // empty capture shows that the early record was dropped and not printed.
        stdoutCapture output;
        os_platform_log(OS_LOG_ERROR, "too early");
        os_platform_logging_handler(logCapture::sink);
        QCOMPARE(output.finish(), QByteArray());
        os_platform_init();
        os_platform_log(OS_LOG_ERROR, "after init");
        // The sink set before os_platform_init was not remembered, so this record cannot have
        // reached it.
        QVERIFY(!logCapture::has("after init"));
    }

    // Runs after each test function: logRecords() removes the sink, so it is set again here, and
    // the collected records are cleared so that the next test finds just its own.
    void cleanup()
    {
        os_platform_logging_handler(logCapture::sink);
        logCapture::taken();
    }

    void logRecords()
    {
        os_platform_logging_handler(logCapture::sink);
        os_platform_log(OS_LOG_WARN, "[%s] %s", "HLNK", "to the sink");
        // The captured record starts with its level as a digit, here 2 for OS_LOG_WARN, followed
        // by a space.
        QCOMPARE(logCapture::taken(), QByteArrayList{"2 [HLNK] to the sink"});
        // Longer texts are cut to the record's 1023 characters.
        os_platform_log(OS_LOG_INFO, "%s", QByteArray(3000, 'x').constData());
        // The 2 stands for the level digit and the space that come before the text, 1023 for the
        // text left of the 3000 characters.
        QCOMPARE(logCapture::taken().value(0).size(), 2 + 1023);

        // No sink: a UTC-stamped line on standard output.
        os_platform_logging_handler(nullptr);
        stdoutCapture output;
        os_platform_log(OS_LOG_WARN, "on the console %d", 7);
        const QByteArray line = output.finish();
        static const QRegularExpression stamped(
            R"(^(\d\d)-(\d\d)-(\d{4}) \d\d:\d\d:\d\d\.\d{3} \[\d+\] \[WARN\] on the console 7\n$)");
        const QRegularExpressionMatch match = stamped.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        // The third group is the year. It is compared in UTC like the stamp, as local time may be
        // in another year around New Year.
        QCOMPARE(match.captured(3).toInt(), QDateTime::currentDateTimeUtc().date().year());
    }

    // Records from several threads at once arrive whole, one sink call each.
    void logFromThreads()
    {
        constexpr int writers = 4;
        constexpr int each = 200;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // The writer's number is captured by value, because w changes while the thread is
            // already running.
            threads.emplace_back([w] {
                for (int i = 0; i < each; ++i)
                    os_platform_log(OS_LOG_INFO, "writer %d record %d", w, i);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // All writers have been joined, so the 4 * 200 = 800 records are complete before they are
        // counted.
        const QByteArrayList records = logCapture::taken();
        QCOMPARE(records.size(), writers * each);
        // Anchored at both ends, so two records run together, or one cut short, do not match.
        static const QRegularExpression whole(R"(^1 writer \d record \d+$)");
        QVERIFY(std::all_of(records.cbegin(), records.cend(),
                            [](const QByteArray& record) { return whole.match(QString::fromUtf8(record)).hasMatch(); }));
    }

    void timedRecursiveMutex()
    {
        os_platform_mutex* mutex = os_platform_create_mutex();
        QVERIFY(mutex);
        QCOMPARE(os_platform_lock_mutex(mutex, OS_PLATFORM_WAIT_FOREVER), 0);
        QCOMPARE(os_platform_lock_mutex(mutex, 0), 0); // the owner takes it again
        int elsewhere = 0;
        // This has to be another thread: the owner would get the recursive mutex again at once. It
        // gives up after 20 ms with -1.
        std::thread([&] { elsewhere = os_platform_lock_mutex(mutex, 20); }).join();
        QCOMPARE(elsewhere, -1);
        QVERIFY(logCapture::has("3 Mutex lock timeout"));
        // The owner locked twice, so two unlocks are needed before the thread below can get the
        // mutex.
        QCOMPARE(os_platform_unlock_mutex(mutex), 0);
        QCOMPARE(os_platform_unlock_mutex(mutex), 0);
        std::thread([&] {
            elsewhere = os_platform_lock_mutex(mutex, longWaitMs);
            os_platform_unlock_mutex(mutex);
        }).join();
        QCOMPARE(elsewhere, 0);
        // A null mutex is answered with -2, which keeps it apart from the -1 of a timeout.
        QCOMPARE(os_platform_lock_mutex(nullptr, 0), -2);
        QCOMPARE(os_platform_unlock_mutex(nullptr), -2);
        os_platform_destroy_mutex(mutex);
    }

    void semaphore()
    {
        // Starts at 0 with a maximum of 2. The third give returns -2 and adds nothing, so two
        // takes succeed and the third one runs into its timeout.
        os_platform_semaphore* capped = os_platform_create_semaphore(0, 2);
        QCOMPARE(os_platform_give_semaphore(capped), 0);
        QCOMPARE(os_platform_give_semaphore(capped), 0);
        QCOMPARE(os_platform_give_semaphore(capped), -2);
        QCOMPARE(os_platform_take_semaphore(capped, 0), 0);
        QCOMPARE(os_platform_take_semaphore(capped, 0), 0);
        QCOMPARE(os_platform_take_semaphore(capped, 10), -1);
        QVERIFY(logCapture::has("3 Semaphore timeout"));
        os_platform_destroy_semaphore(capped);
    }

    // Four producers push far more than 75 items at once; the one consumer
    // takes every one of them, then the null item that ends it.
    void queueLosesNoWakeUp()
    {
        constexpr int producers = 4;
        constexpr int each = 500;
        // The first flag asks for an event and the second for a semaphore. With the semaphore, a
        // pop on an empty queue waits, which the consumer's loop below depends on.
        os_platform_queue* queue = os_platform_create_queue(0, 1);
        QVERIFY(queue);
        // Each int counts how often its own address was popped. A lost item would stay 0 and a
        // doubled one would reach 2, which the total alone might not show.
        std::vector<int> items(producers * each);
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&, p] {
                for (int i = 0; i < each; ++i)
                    os_platform_push_queue(&items[size_t(p * each + i)], queue);
            });
        }
        int taken = 0;
        std::thread consumer([&] {
            // The loop ends at a null item. The items are changed on this one thread and read by
            // the test after the join, so plain ints are enough.
            while (void* item = os_platform_pop_queue(queue))
                ++*static_cast<int*>(item), ++taken;
        });
        for (std::thread& thread : threads)
            thread.join();
        // Pushed after the producers have been joined, so it is behind all real items and cannot
        // end the consumer early.
        os_platform_push_queue(nullptr, queue);
        consumer.join();
        QCOMPARE(taken, producers * each);
        QVERIFY(std::all_of(items.begin(), items.end(), [](int count) { return count == 1; }));
        QCOMPARE(os_platform_queue_count(queue), 0);
        QVERIFY(!logCapture::has("semaphore"));
        // Takes the address of the pointer and sets it to null, so the destroyed queue cannot be
        // used through it by mistake.
        os_platform_destroy_queue(&queue);
        QCOMPARE(queue, nullptr);
    }

    void eventQueue()
    {
        QCOMPARE(os_platform_create_queue(1, 1), nullptr);
        QVERIFY(logCapture::has("3 Cannot use event and semaphore"));
        os_platform_queue* queue = os_platform_create_queue(1, 0);
        QVERIFY(queue);
        os_platform_event* event = os_platform_queue_event(queue);
        // On a queue with an event, a pop finds nothing and returns null at once; waiting is done
        // on the event instead.
        QCOMPARE(os_platform_pop_queue(queue), nullptr);
        QCOMPARE(os_platform_wait_events(&event, 1, 0, 0), -1);
        int a = 0, b = 0;
        // The address of a goes in twice, giving a, b, a. The single removal takes out both
        // entries, which leaves a count of 1.
        os_platform_push_queue(&a, queue);
        os_platform_push_queue(&b, queue);
        os_platform_push_queue(&a, queue);
        QCOMPARE(os_platform_wait_events(&event, 1, 0, longWaitMs), 0);
        os_platform_remove_from_queue(&a, queue);
        QCOMPARE(os_platform_queue_count(queue), 1);
        // Appended behind b, so the next pop has to return b: items leave in the order they came.
        os_platform_push_queue(&a, queue);
        QCOMPARE(os_platform_pop_queue(queue), &b);
        // An item is still waiting: the event stays set.
        QCOMPARE(os_platform_wait_events(&event, 1, 0, 0), 0);
        QCOMPARE(os_platform_pop_queue(queue), &a);
        // The pop of the last item has cleared the event, so a wait with no time allowed returns
        // -1.
        QCOMPARE(os_platform_wait_events(&event, 1, 0, 0), -1);
        os_platform_destroy_queue(&queue);
    }

    void waitForSeveralEvents()
    {
        os_platform_event* events[] = {os_platform_create_event(), os_platform_create_event()};
        QCOMPARE(os_platform_set_event(events[1]), 0);
        // The third argument 0 waits for one of the events and returns the index of a set one,
        // here 1. With 1 it waits for both, so the next call times out while events[0] is not set.
        QCOMPARE(os_platform_wait_events(events, 2, 0, longWaitMs), 1);
        QCOMPARE(os_platform_wait_events(events, 2, 1, 10), -1);
        std::thread setter([&] { os_platform_set_event(events[0]); });
        QCOMPARE(os_platform_wait_events(events, 2, 1, longWaitMs), 0);
        setter.join();
        QCOMPARE(os_platform_reset_event(events[0]), 0);
        // events[1] was set once, before the first wait, and still is: a successful wait does not
        // reset an event.
        QCOMPARE(os_platform_wait_events(events, 2, 0, 0), 1);
        for (os_platform_event* event : events)
            os_platform_destroy_event(event);
    }

    // A periodic timer that deletes itself on its third run runs three
    // times: a one-shot timer due after it finds the count unchanged.
    void timerDeletesItself()
    {
        firing periodic;
        periodic.deleteAfter = 3;
        // First due after 1 ms and then repeated at 1 ms; a period of 0, as in the timer below,
        // makes a one-shot. Storing the handle is also what lets countFiring go on.
        periodic.timer = os_platform_create_timer(1, 1, countFiring, &periodic);
        QVERIFY(periodic.timer.load() != 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(os_platform_take_semaphore(periodic.fired, longWaitMs), 0);
        firing later;
        later.deleteAfter = 1;
        // 30 ms leave room for many more periods of 1 ms, so a periodic timer that had survived
        // its deletion would very likely have raised its count by then.
        later.timer = os_platform_create_timer(30, 0, countFiring, &later);
        QCOMPARE(os_platform_take_semaphore(later.fired, longWaitMs), 0);
        QCOMPARE(periodic.count.load(), 3);
        QCOMPARE(later.count.load(), 1);
    }

    // Deleted from another thread while its callback runs: the deletion
    // does not wait, and the callback finishes on a record still valid.
    void timerDeletedWhileRunning()
    {
        // The semaphores fix the order of the two threads: entered, then the deletion, then
        // release, then left. The struct is on the test's stack, so the test may not return before
        // the callback has given left.
        struct blocking {
            os_platform_semaphore* entered = os_platform_create_semaphore(0, 0);
            os_platform_semaphore* release = os_platform_create_semaphore(0, 0);
            os_platform_semaphore* left = os_platform_create_semaphore(0, 0);
        } state;
        const os_platform_timer timer = os_platform_create_timer(
            0, 0,
            [](void* argument) {
                auto* s = static_cast<blocking*>(argument);
                os_platform_give_semaphore(s->entered);
                os_platform_take_semaphore(s->release, OS_PLATFORM_WAIT_FOREVER);
                os_platform_give_semaphore(s->left);
            },
            &state);
        QCOMPARE(os_platform_take_semaphore(state.entered, longWaitMs), 0);
        os_platform_delete_timer(timer);
        os_platform_delete_timer(timer); // already gone: nothing happens
        // Given after the deletion on purpose: a deletion that waited for the callback would hang,
        // since the callback is still waiting for this.
        os_platform_give_semaphore(state.release);
        QCOMPARE(os_platform_take_semaphore(state.left, longWaitMs), 0);
        // The timer thread goes on serving other timers.
        firing next;
        next.deleteAfter = 1;
        next.timer = os_platform_create_timer(0, 0, countFiring, &next);
        QCOMPARE(os_platform_take_semaphore(next.fired, longWaitMs), 0);
        os_platform_destroy_semaphore(state.entered);
        os_platform_destroy_semaphore(state.release);
        os_platform_destroy_semaphore(state.left);
    }

    void threads()
    {
        std::atomic<int> ran{0};
        // The entry is a plain function pointer, which a lambda without captures converts to, so
        // the counter travels through the void pointer.
        os_platform_thread* thread = os_platform_start_thread([](void* a) { ++*static_cast<std::atomic<int>*>(a); }, &ran);
        QVERIFY(thread);
        QCOMPARE(os_platform_join_thread(thread), 0);
        QCOMPARE(ran.load(), 1);
    }

    // The platform thread runs its entry once it reported that it runs; a
    // second one is refused; it can end itself without waiting for itself.
    void platformThread()
    {
        // The go semaphore holds the entry, so the first thread is certainly still there when the
        // test checks for it and tries to start a second one.
        struct entryState {
            os_platform_semaphore* go = os_platform_create_semaphore(0, 0);
            std::atomic<bool> joinSelf{false};
        } state;
        const auto entry = [](void* argument) {
            auto* s = static_cast<entryState*>(argument);
            os_platform_take_semaphore(s->go, OS_PLATFORM_WAIT_FOREVER);
            if (s->joinSelf.load())
                os_platform_join_platform_thread();
        };
        QVERIFY(os_platform_start_platform_thread(entry, &state));
        QVERIFY(os_platform_platform_thread_exists());
        QVERIFY(!os_platform_start_platform_thread(entry, &state));
        QVERIFY(logCapture::has("3 Already have a platform thread."));
        os_platform_give_semaphore(state.go);
        os_platform_join_platform_thread();
        QVERIFY(!os_platform_platform_thread_exists());

        state.joinSelf = true;
        // A new start is accepted, which shows that the join above cleared the record of the first
        // thread.
        QVERIFY(os_platform_start_platform_thread(entry, &state));
        os_platform_give_semaphore(state.go);
        // The test does not join this time: the thread ends itself at its own pace, so the check
        // is repeated until the thread is gone.
        QTRY_VERIFY(!os_platform_platform_thread_exists());
        os_platform_destroy_semaphore(state.go);
    }

    void elapsed()
    {
        const int64_t start = os_platform_performance_counter();
        QCOMPARE(os_platform_elapsed_ms(start, 0), -1);
        // 2500000 counts are 2500 microseconds, so the counter runs in nanoseconds. In
        // milliseconds 2.5 is cut to 2. An end that lies before the start gives -1.
        QCOMPARE(os_platform_elapsed_us(start, start + 2500000), 2500);
        QCOMPARE(os_platform_elapsed_ms(start, start + 2500000), 2);
        QVERIFY(os_platform_performance_counter() >= start);
    }

    void boundedFormatting()
    {
        char buffer[4];
        // The result is the length of the full text, 6, as with snprintf, while the buffer gets
        // three characters and a terminator. A result not below the buffer size therefore means
        // that the text was cut.
        QCOMPARE(os_platform_format(buffer, sizeof buffer, "%s", "abcdef"), 6);
        QCOMPARE(QByteArray(buffer), QByteArray("abc"));
        QCOMPARE(os_platform_format(buffer, 0, "x"), -1);
    }
};

QTEST_GUILESS_MAIN(tst_hidplatform)
#include "tst_hidplatform.moc"
