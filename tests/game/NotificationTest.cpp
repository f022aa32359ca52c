// Bonus-ready notifications and push messages on the real main scene: the hour's spacing, the
// kept notifications across a restart, the push token registered once both it and the account id
// are known, and message popups (held while a level runs).

#include <gtest/gtest.h>

#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "engine/scene/Object.h"
#include "game/NotificationController.h"
#include "runway/PlayerController.h"
#include "tests/online/WrapperTestSupport.h"
#include "tests/support/GameFixture.h"
#include "ui/PopupWindowGUI.h"

namespace {

using wrappertest::ScriptedBackend;
using Loc = GameController::Locations;

// A fixed "now" (UTC, local time = UTC).
class FixedClock {
public:
    explicit FixedClock(const eng::DateTime& utc) { Set(utc); }
    // The source and offset are set through static calls, so they outlive this object. Clearing
    // both keeps a frozen time from reaching the next test in the same process.
    ~FixedClock() {
        eng::Clock::SetSource(nullptr);
        eng::Clock::SetLocalOffset(std::nullopt);
    }
    void Set(const eng::DateTime& utc) {
        // The ticks are copied out and captured by value, because the source is called long after
        // the argument has gone.
        const int64_t ticks = utc.Ticks();
        eng::Clock::SetSource([ticks] { return ticks; });
        eng::Clock::SetLocalOffset(0);
    }
};

const eng::DateTime kNoon(2026, 3, 3, 12, 0, 0, 0, eng::DateTimeKind::Utc);

// A messaging service whose token and messages come when the test says.
class TestPush : public eng::PushMessaging {
public:
    // Answers before returning, with whatever status holds at that moment, so a test can change
    // the field and run the check again to get another result.
    void CheckDependencies(std::function<void(eng::PushDependencyStatus)> done) override {
        checks++;
        if (done) done(status);
    }
    eng::PushDependencyStatus status = eng::PushDependencyStatus::Available;
    int checks = 0;
};

// Collects the popups a player would see now: direct children of the canvas that are active and
// not destroyed. The pointers are borrowed from the scene, so fetch them again after stepping
// rather than keeping them.
std::vector<PopupWindowGUI*> Popups(GameFixture& fx) {
    std::vector<PopupWindowGUI*> out;
    for (const auto& child : fx.main().canvas->children())
        if (auto* p = child->GetComponent<PopupWindowGUI>())
            if (!child->IsDestroyed() && child->activeSelf()) out.push_back(p);
    return out;
}

// The cast is unchecked, so it relies on the fixture's runtime using the desktop notification
// service.
eng::DesktopLocalNotifications& Notifications(GameFixture& fx) {
    return static_cast<eng::DesktopLocalNotifications&>(*fx.runtime().services().notifications);
}

}  // namespace

TEST(BonusNotifications, AnOrdinaryOneWithinTheHourIsDroppedAMegaOneNever) {
    // Declared before the fixture so that the game starts, runs and is torn down under the fixed
    // time.
    FixedClock clock(kNoon);
    GameFixture fx;
    fx.Step();
    NotificationController& n = *fx.main().pushCont;
    eng::DesktopLocalNotifications& notes = Notifications(fx);
    // Falls due 24 hours after the clock, at 12:00 on 4 March; the later calls are measured
    // against that.
    n.ScheduleBonusReadyNotification(0, false);
    clock.Set(kNoon.AddMinutes(10));
    n.ScheduleBonusReadyNotification(1, false);  // 10 minutes after the first: dropped
    n.ScheduleBonusReadyNotification(2, true);   // MEGA: always
    ASSERT_EQ(notes.Scheduled().size(), 2u);
    const eng::LocalNotification& first = notes.Scheduled()[0];
    EXPECT_EQ(first.title, "Your bonus level is ready!");
    EXPECT_EQ(first.text, n.pushTemplates[0]);
    EXPECT_EQ(first.channelId, "zv_channel");
    EXPECT_EQ(first.soundName, "coins");
    EXPECT_EQ(first.fireTime, kNoon.AddHours(24));
    EXPECT_EQ(notes.Scheduled()[1].title, "MEGA bonus level ready!");
    EXPECT_EQ(notes.Scheduled()[1].text, n.pushTemplates[2]);
    // The kept time is now the MEGA one's, 12:10 on 4 March, and the spacing checks below count
    // from it.
    EXPECT_EQ(n.lastScheduledNotificationTime, kNoon.AddMinutes(10).AddHours(24));
    EXPECT_TRUE(fx.log().Contains(
        "ScheduleNotification: \"Your bonus level is ready!\" dropped; another notification is due within an hour of it"));

    // The spacing counts either way: 90 minutes before the last one is far enough, 59 is not.
    const eng::DateTime last = n.lastScheduledNotificationTime;
    // With the last one at 12:10, this is due at 10:40, which is also 80 minutes before the first
    // at 12:00. The next call asks for 11:39, 59 minutes after this one, and is dropped.
    n.ScheduleNotification("Early", "x", last.AddMinutes(-90), "", false);
    n.ScheduleNotification("Too close", "x", last.AddMinutes(-90).AddMinutes(59), "", false);
    ASSERT_EQ(notes.Scheduled().size(), 3u);
    // Added third but found at index 0, since its 10:40 comes before the other two: the list runs
    // by due time, not by order of scheduling.
    EXPECT_EQ(notes.Scheduled()[0].title, "Early");
    EXPECT_EQ(notes.Scheduled()[0].soundName, "");  // no sound asked: the channel's own
    // Every message of the scene's is written.
    for (const std::string& text : n.pushTemplates) EXPECT_FALSE(text.empty());
}

TEST(BonusNotifications, TheChannelIsRegisteredOncePerStartAndADueOneShowsAtTheNextStart) {
    FixedClock clock(kNoon);
    testutil::TempDir dir;
    GameFixtureOptions o;
    // Both games below start from these same options, so the second reads the store the first one
    // wrote. The temporary directory is declared before them and outlives both.
    o.notifications.storeFile = dir.path() / "notifications.json";
    {
        // The inner scope destroys the first game before the second starts, as closing the app
        // would.
        GameFixture fx(o);
        // Running many frames before counting shows that registration is not repeated per frame.
        fx.Step(30);
        EXPECT_EQ(fx.log().Count("LocalNotifications: channel zv_channel registered"), 1);
        const auto& channels = Notifications(fx).Channels();
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels[0].name, "Zavelle Channel");
        EXPECT_EQ(channels[0].description, "Zavelle Notifications");
        EXPECT_EQ(channels[0].importance, 3);
        EXPECT_TRUE(channels[0].canShowBadge && channels[0].enableLights && channels[0].enableVibration);
        EXPECT_FALSE(channels[0].canBypassDnd);
        EXPECT_EQ(channels[0].lockScreenVisibility, 1);
        fx.main().pushCont->ScheduleBonusReadyNotification(3, true);
        fx.Step(10);
        // The clock still stands at noon, so a notification due in 24 hours must not show however
        // many frames pass.
        EXPECT_TRUE(Notifications(fx).Shown().empty());
    }
    // The game was closed for a day and more: the next start shows it on the desktop.
    clock.Set(kNoon.AddHours(25));
    std::vector<std::string> shown;
    // Set only now, so it records just what the second start shows. The channel pointer may be
    // null, hence the check before its id is read.
    o.notifications.show = [&](const eng::LocalNotification& n, const eng::NotificationChannel* c) {
        shown.push_back(n.title + " | " + n.text + " | " + (c ? c->id : "no channel"));
        return true;
    };
    GameFixture next(o);
    next.Step(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "MEGA bonus level ready! | " + next.main().pushCont->pushTemplates[3] + " | zv_channel");
    // More frames at the same late time must not show the notification again.
    next.Step(30);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(PushRegistration, TokenBeforeLoginAndLoginBeforeTokenEachRegisterExactlyOnce) {
    // Each order gets its own push service, backend and game, so nothing registered in one pass
    // can count in the other.
    for (bool tokenFirst : {true, false}) {
        SCOPED_TRACE(tokenFirst ? "token first" : "login first");
        TestPush push;
        ScriptedBackend* backend = nullptr;
        GameFixtureOptions o;
        o.pushService = &push;
        // The game takes ownership of the backend. The raw pointer is taken before the move and is
        // valid only while the fixture lives.
        o.makeBackend = [&backend](eng::MainThreadQueue& q) {
            auto b = std::make_unique<ScriptedBackend>(q);
            b->Answer("AndroidDevicePushNotificationRegistration", wrappertest::Ok());
            b->Hold(true);  // the login answers when the test releases it
            backend = b.get();
            return std::unique_ptr<BackendClient>(std::move(b));
        };
        GameFixture fx(o);
        fx.Step(2);
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(push.checks, 1);
        EXPECT_TRUE(fx.log().Contains("SetupFirebase: Firebase is available."));
        const std::string token(64, 'a');
        auto releaseLogin = [&] {
            // Holding is switched off before the release, so that the registration call which
            // follows the login is answered instead of being held as well.
            backend->Hold(false);
            backend->ReleaseAll();
            fx.Step(3);
        };
        if (tokenFirst) {
            // The token is raised only once and no account id is known yet, so the game has to
            // keep it until the login completes.
            push.onTokenReceived.Raise(token);
            EXPECT_TRUE(fx.log().Contains("RegisterForPush: No PlayFab accountID (yet?)"));
            releaseLogin();
        } else {
            releaseLogin();
            EXPECT_TRUE(fx.log().Contains("RegisterForPush: No Push Token (yet?)"));
            // No further login follows here, so the token's arrival must itself set off the
            // registration.
            push.onTokenReceived.Raise(token);
            fx.Step(3);
        }
        const auto registrations = backend->CallsNamed("AndroidDevicePushNotificationRegistration");
        ASSERT_EQ(registrations.size(), 1u);
        EXPECT_EQ(registrations[0].body.at("DeviceToken"), token);
        // The single line is the early attempt that lacked the token or the account id; the
        // attempt that goes through writes none under this name.
        EXPECT_EQ(fx.log().Count("RegisterForPush"), 1);
        EXPECT_EQ(fx.log().Count("AndroidDevicePushNotificationRegistration: Successful"), 1);
        EXPECT_TRUE(fx.log().Contains("FirebaseOnTokenReceived Token: *** (64 characters)"));
        // The request carries the whole token, but the log may hold only its masked form with the
        // length.
        for (const std::string& line : fx.log().Texts()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST(PushRegistration, AFailedRegistrationIsLoggedAndShowsThePlayerNothing) {
    TestPush push;
    GameFixtureOptions o;
    o.pushService = &push;
    o.makeBackend = [](eng::MainThreadQueue& q) {
        auto b = std::make_unique<ScriptedBackend>(q);
        b->Answer("AndroidDevicePushNotificationRegistration",
                  wrappertest::ErrorEnvelope(400, "InvalidParams", 1000, "Invalid input parameters"), 400);
        return std::unique_ptr<BackendClient>(std::move(b));
    };
    GameFixture fx(o);
    // Nothing is held in this backend, so the login can finish in these frames and the token below
    // leads straight to a registration call.
    fx.Step(5);
    push.onTokenReceived.Raise(std::string(64, 'b'));
    fx.Step(3);
    EXPECT_TRUE(fx.log().Contains(
        "PlayFab: api error: /Client/AndroidDevicePushNotificationRegistration: Invalid input parameters"));
    EXPECT_TRUE(Popups(fx).empty());
    // The startup check has already passed, so setup is called again by hand to take the failing
    // branch.
    push.status = eng::PushDependencyStatus::UnavailableMissing;
    fx.gc().SetupFirebase();
    EXPECT_TRUE(fx.log().Contains("SetupFirebase: Could not resolve all Firebase dependencies: UnavailableMissing"));
}

TEST(PushMessages, ANotificationShowsItsPopupADataOnlyMessageOnlyItsLogLines) {
    TestPush push;
    GameFixtureOptions o;
    o.pushService = &push;
    GameFixture fx(o);
    fx.Step(5);
    // Clears the popup from startup; otherwise the popup counts below would include it.
    AnswerPopups(fx.runtime(), fx.main());  // "Offline"
    fx.Step();
    ASSERT_TRUE(Popups(fx).empty());

    // An empty notification part makes this a data-only message: its pairs are logged and kept as
    // the last message, but no window opens.
    push.onMessageReceived.Raise(eng::PushMessage{"CATWALK", {{"campaign", "spring"}}, std::nullopt});
    fx.Step(2);
    EXPECT_TRUE(Popups(fx).empty());
    EXPECT_TRUE(fx.log().Contains("PlayFab: Received a new message from: CATWALK"));
    EXPECT_TRUE(fx.log().Contains("PlayFab: Received a message with data:"));
    EXPECT_TRUE(fx.log().Contains("PlayFab data element: campaign,spring"));
    EXPECT_TRUE(fx.log().Contains("FirebaseOnMessageReceived: lastPushMessage=DATA: {\"campaign\":\"spring\"}\n"));

    push.onMessageReceived.Raise(eng::PushMessage{"CATWALK", {}, eng::PushNotification{"Runway news", "New looks are in!"}});
    fx.Step(2);
    const auto popups = Popups(fx);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->titleText->text, "Runway news");
    EXPECT_EQ(popups[0]->messageText->text, "New looks are in!");
    EXPECT_TRUE(popups[0]->panelOK->activeSelf());
    // The text is replaced, not appended to: the DATA line from the earlier message is gone, and
    // this message's empty data adds none.
    EXPECT_EQ(fx.gc().lastPushMessage, "TITLE: Runway news\nBODY: New looks are in!\n");
    EXPECT_TRUE(fx.log().Contains("PlayFab: Received a notification:"));
}

TEST(PushMessages, AMessageDuringALevelWaitsForItsEnd) {
    TestPush push;
    GameFixtureOptions o;
    o.pushService = &push;
    GameFixture fx(o);
    fx.Step(5);
    AnswerPopups(fx.runtime(), fx.main());
    fx.Step();
    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 1));
    fx.Step(10);
    // Without a level in progress the message would show at once, and the wait below would prove
    // nothing.
    ASSERT_TRUE(fx.runner().playing);
    push.onMessageReceived.Raise(eng::PushMessage{"CATWALK", {}, eng::PushNotification{"Mid-run", "Hello"}});
    // Thirty frames, against the two that suffice outside a level, tell a held message from one
    // that is merely slow.
    fx.Step(30);
    EXPECT_TRUE(Popups(fx).empty());
    EXPECT_TRUE(fx.runner().playing);
    EXPECT_TRUE(fx.log().Contains("FirebaseOnMessageReceived: a level is running; the message shows when it ends"));
    fx.runner().DebugWinLevel();  // the level's end, as the runner reports it
    fx.Step(2);
    const auto popups = Popups(fx);
    // Exactly one popup means the held message shows once, and that the win itself adds no popup
    // of this kind.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->titleText->text, "Mid-run");
}
