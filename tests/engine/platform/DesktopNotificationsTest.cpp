// Local notifications kept in the player's data and shown when due; push messages fetched from
// an inbox on the messaging thread and raised on the main thread.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PrivateFile.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "tests/engine/storage/TempDir.h"

using namespace eng;

namespace {

// "Now" is a fixed UTC time with local time = UTC.
class FixedClock {
public:
    // The clock's source and offset are static, shared by the whole process, so the destructor
    // puts both back; otherwise later tests would run at this frozen time.
    explicit FixedClock(const DateTime& utc) { Set(utc); }
    ~FixedClock() {
        Clock::SetSource(nullptr);
        Clock::SetLocalOffset(std::nullopt);
    }
    void Set(const DateTime& utc) {
        const int64_t ticks = utc.Ticks();
        // The ticks are captured by value because the clock keeps calling this function after Set
        // has returned.
        Clock::SetSource([ticks] { return ticks; });
        Clock::SetLocalOffset(0);
    }
};

// The kind is Local, but FixedClock sets the local offset to zero, so the same ticks also serve as
// UTC.
const DateTime kNoon(2026, 3, 3, 12, 0, 0, 0, DateTimeKind::Local);

LocalNotification Bonus(const std::string& title, const DateTime& at) {
    return {"zv_channel", title, "London awaits", at, "coins"};
}

}  // namespace

TEST(DesktopNotifications, ScheduledOnesOutliveTheRunAndShowWhenDue) {
    ScopedLogCapture log;
    FixedClock clock(kNoon);
    testutil::TempDir dir;
    const auto file = dir.path() / "notifications.json";
    {
        // The first run lives only in this block. Whatever a later instance knows about these two
        // notifications must have come from the file.
        DesktopLocalNotifications notes({file, nullptr});
        notes.RegisterChannel({"zv_channel", "Zavelle Channel", "Zavelle Notifications"});
        // Scheduled in reverse order of time, so that the order check below cannot pass by mere
        // insertion order.
        notes.Schedule(Bonus("Later", kNoon.AddHours(24)));
        notes.Schedule(Bonus("Soon", kNoon.AddHours(1)));
        ASSERT_EQ(notes.Scheduled().size(), 2u);
        EXPECT_EQ(notes.Scheduled()[0].title, "Soon");  // in fire-time order
        notes.ShowDue();
        EXPECT_TRUE(notes.Shown().empty());
    }
    EXPECT_TRUE(log->Contains("LocalNotifications: \"Soon\" on channel zv_channel scheduled for 2026-03-03 13:00:00"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode; 0600 means read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The game was closed while "Soon" fell due: the next start shows it, and keeps "Later".
    clock.Set(kNoon.AddHours(2));
    std::vector<std::string> onDesktop;
    // The handler's return value says whether the desktop took the notification: true here, false
    // for the third instance below. The channel pointer may be null, which the lambda records as
    // "on none".
    DesktopLocalNotifications next({file, [&](const LocalNotification& n, const NotificationChannel* c) {
                                        onDesktop.push_back(n.title + (c ? " on " + c->name : std::string(" on none")));
                                        return true;
                                    }});
    // Loading alone shows nothing: "Soon" is already an hour overdue and still counts as scheduled
    // until ShowDue runs.
    ASSERT_EQ(next.Scheduled().size(), 2u);
    // Registered before ShowDue, so that the handler gets a channel whose name it can add to the
    // title.
    next.RegisterChannel({"zv_channel", "Zavelle Channel", "Zavelle Notifications"});
    next.ShowDue();
    EXPECT_EQ(onDesktop, std::vector<std::string>{"Soon on Zavelle Channel"});
    ASSERT_EQ(next.Scheduled().size(), 1u);
    EXPECT_EQ(next.Scheduled()[0].title, "Later");
    EXPECT_TRUE(log->Contains("LocalNotifications: \"Soon\" shown on the desktop (due 2026-03-03 13:00:00)"));
    next.ShowDue();
    EXPECT_EQ(onDesktop.size(), 1u);  // once

    // Without a notification service it goes to the log when due.
    clock.Set(kNoon.AddHours(30));
    // The handler refuses, so the text goes to the log instead. The entry is used up all the same:
    // Scheduled is empty afterwards, and a refused notification is not kept for another try.
    DesktopLocalNotifications third({file, [](const LocalNotification&, const NotificationChannel*) { return false; }});
    third.ShowDue();
    EXPECT_TRUE(log->Contains("LocalNotifications: due 2026-03-04 12:00:00: Later: London awaits"));
    EXPECT_TRUE(third.Scheduled().empty());
    // Another instance on the same file shows that the removal was saved and did not just happen
    // in memory.
    DesktopLocalNotifications empty({file, nullptr});
    EXPECT_TRUE(empty.Scheduled().empty());
}

TEST(DesktopNotifications, AKeptFileThatDoesNotReadLosesOnlyWhatDoesNotRead) {
    const int64_t t = kNoon.Ticks();
    struct Case {
        const char* name;
        std::string text;
        // No value means the text as a whole is rejected; a number is how many entries survive. An
        // empty list is valid and gives 0. In the last case a bare number, an entry with missing
        // fields, a negative time, two times too large for int64_t and a title that is a number
        // are each dropped, so one of seven remains.
        std::optional<size_t> kept;
    } cases[] = {
        {"not JSON", "{", std::nullopt},
        {"no list", R"({"Other": []})", std::nullopt},
        {"empty list", R"({"Notifications": []})", 0},
        {"one good", R"({"Notifications": [{"Channel":"c","Title":"T","Text":"x","FireTicks":)" + std::to_string(t) +
                         R"(,"Sound":""}]})",
         1},
        {"bad entries skipped",
         R"({"Notifications": [1, {"Title":"T"}, {"Channel":"c","Title":"T","Text":"x","FireTicks":-5,"Sound":""},
            {"Channel":"c","Title":"T","Text":"x","FireTicks":1e300,"Sound":""},
            {"Channel":"c","Title":"T","Text":"x","FireTicks":18446744073709551615,"Sound":""},
            {"Channel":"c","Title":7,"Text":"x","FireTicks":5,"Sound":""},
            {"Channel":"c","Title":"ok","Text":"x","FireTicks":5,"Sound":""}]})",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = DesktopLocalNotifications::ReadStore(c.text);
        ASSERT_EQ(read.has_value(), c.kept.has_value());
        if (read) {
            EXPECT_EQ(read->size(), *c.kept);
        }
    }
    // The line break and the quote must be escaped in JSON, so the second title checks that
    // writing and reading undo each other.
    const std::vector<LocalNotification> many{Bonus("a", kNoon), Bonus("b\n\"", kNoon.AddHours(5))};
    auto back = DesktopLocalNotifications::ReadStore(DesktopLocalNotifications::WriteStore(many));
    ASSERT_TRUE(back && back->size() == 2u);
    EXPECT_EQ((*back)[1].title, "b\n\"");
    EXPECT_EQ((*back)[1].fireTime, many[1].fireTime);

    ScopedLogCapture log;
    testutil::TempDir dir;
    testutil::WriteFile(dir.path() / "n.json", "garbage");
    DesktopLocalNotifications notes({dir.path() / "n.json", nullptr});
    // A file that cannot be read does not stop construction: the list starts empty and the log
    // says so.
    EXPECT_TRUE(notes.Scheduled().empty());
    EXPECT_TRUE(log->ContainsPart("does not hold scheduled notifications; starting with none"));
}

namespace {

// The messaging thread calls Take while the test's thread calls Hold and Asked, so those methods
// lock the shared mutex.
class FakeInbox : public PushInbox {
public:
    std::optional<std::vector<PushMessage>> Take(const std::string& token) override {
        std::lock_guard lock(mutex);
        // Recorded before the unreachable check, so failed attempts count in Asked as well; the
        // test of an unreachable inbox waits on that count.
        tokens.push_back(token);
        threads.push_back(std::this_thread::get_id());
        // No value means the inbox could not be reached, whereas an empty list means it was
        // reached and had nothing waiting.
        if (unreachable) return std::nullopt;
        auto out = std::move(waiting);
        // A moved-from vector has no guaranteed content, so clearing it makes sure that no message
        // is delivered twice.
        waiting.clear();
        return out;
    }
    void Hold(PushMessage m) {
        std::lock_guard lock(mutex);
        waiting.push_back(std::move(m));
    }
    size_t Asked() {
        std::lock_guard lock(mutex);
        return tokens.size();
    }
    std::mutex mutex;
    std::vector<PushMessage> waiting;
    std::vector<std::string> tokens;
    std::vector<std::thread::id> threads;
    bool unreachable = false;
};

// Drains the queue until pred holds or a few real seconds passed.
template <typename Pred>
bool DrainUntil(MainThreadQueue& queue, Pred pred) {
    // At most 400 rounds of 10 ms, about 4 seconds, so a message that never comes fails the test
    // instead of hanging it. Queued callbacks run on the thread that calls this.
    for (int i = 0; i < 400 && !pred(); ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    queue.Drain();
    return pred();
}

}  // namespace

TEST(DesktopPush, TheTokenStaysWithTheDataAndMessagesArriveOnTheMainThread) {
    ScopedLogCapture log;
    testutil::TempDir dir;
    const auto tokenFile = dir.path() / "push_token";
    MainThreadQueue queue;
    // Declared before the messaging object, so it outlives the thread that calls it.
    FakeInbox inbox;
    std::string firstToken;
    {
        DesktopPushMessaging push(&queue, {tokenFile, &inbox, 0.02});
        std::vector<std::string> statuses;
        std::vector<std::thread::id> raisedOn;
        std::vector<PushMessage> got;
        push.onTokenReceived += [&](const std::string& t) { firstToken = t; };
        push.onMessageReceived += [&](const PushMessage& m) {
            got.push_back(m);
            raisedOn.push_back(std::this_thread::get_id());
        };
        push.CheckDependencies([&](PushDependencyStatus s) { statuses.push_back(ToString(s)); });
        // The token callback is only queued by now. It runs when the queue is drained, which first
        // happens in DrainUntil below.
        EXPECT_TRUE(firstToken.empty());  // in a later frame
        inbox.Hold({"CATWALK", {{"k", "v"}}, PushNotification{"Hello", "World"}});
        ASSERT_TRUE(DrainUntil(queue, [&] { return got.size() == 1; }));
        EXPECT_EQ(statuses, std::vector<std::string>{"Available"});
        EXPECT_TRUE(DesktopPushMessaging::IsValidToken(firstToken));
        EXPECT_EQ(got[0].notification->title, "Hello");
        EXPECT_EQ(got[0].data.at("k"), "v");
        EXPECT_EQ(raisedOn[0], std::this_thread::get_id());
        EXPECT_NE(inbox.threads[0], std::this_thread::get_id());  // fetched on the messaging thread
        EXPECT_EQ(inbox.tokens[0], firstToken);
        push.CheckDependencies(nullptr);  // a second check starts nothing more
        push.Stop();
        // Counted after Stop has returned; a thread still running would use the 80 ms to ask again
        // and raise the count.
        const size_t asked = inbox.Asked();
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        EXPECT_EQ(inbox.Asked(), asked);  // no thread runs after Stop
    }
    // The next run has the same token; the file is the owner's only.
    DesktopPushMessaging again(&queue, {tokenFile, nullptr, 1.0});
    EXPECT_EQ(again.Token(), firstToken);
    struct stat st {};
    ASSERT_EQ(::stat(tokenFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // WritePrivateFile returns no value on success. The text it leaves is not a valid token, so
    // the next instance must make a new one instead of using it.
    ASSERT_EQ(WritePrivateFile(tokenFile.string(), "not a token\n"), std::nullopt);
    DesktopPushMessaging replaced(&queue, {tokenFile, nullptr, 1.0});
    EXPECT_NE(replaced.Token(), firstToken);
    EXPECT_TRUE(DesktopPushMessaging::IsValidToken(replaced.Token()));
    // The capture began before the token existed, so this covers every line logged during the
    // test: the token must not appear in any of them.
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find(firstToken), std::string::npos) << line;
}

TEST(DesktopPush, AnInboxThatCannotBeReachedIsAskedAgainAndSaysSoOnce) {
    ScopedLogCapture log;
    MainThreadQueue queue;
    FakeInbox inbox;
    inbox.unreachable = true;
    DesktopPushMessaging push(&queue, {{}, &inbox, 0.01});
    push.CheckDependencies(nullptr);
    // Waits up to a second for four attempts. No queue is drained, because asking happens on the
    // messaging thread alone.
    for (int i = 0; i < 200 && inbox.Asked() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(inbox.Asked(), 4u);
    push.Stop();
    // At least four attempts failed, yet one line is logged: repeated failures must not flood the
    // log.
    EXPECT_EQ(log->Count("PushMessaging: the message inbox cannot be reached; trying again"), 1);
}
