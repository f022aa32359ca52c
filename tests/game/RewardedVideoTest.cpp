// Rewarded videos on the real main scene with the game's own seed: the continue after a lost
// level watched to the end or closed early, the bonus level's video, and the title data's switch
// and the network's readiness deciding whether a video is offered at all.

#include <gtest/gtest.h>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "online/LocalBackendClient.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/support/GameFixture.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/PopupWindowGUI.h"

namespace {

using Loc = GameController::Locations;

// The game on the embedded back-end with the game's seed (or a copy with ShowAdsAndroid off).
struct VideoWorld {
    // Members are destroyed in reverse order, so the fixture goes first, then the service its
    // back-end client was built on, and the folder the service may have been given as its content
    // last.
    backendtest::TempDir seedCopy;
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<GameFixture> fx;

    explicit VideoWorld(bool showAds = true, bool videosReady = true) {
        std::filesystem::path seed = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        if (!showAds) {
            // The switch is changed in a temporary copy, so the seed in the source tree, which the
            // other worlds read, stays as it is.
            std::filesystem::copy(seed, seedCopy.path() / "backend", std::filesystem::copy_options::recursive);
            seed = seedCopy.path() / "backend";
            const auto file = seed / "title_data/TitleData.json";
            std::string text = backendtest::ReadFile(file);
            const size_t at = text.find("\"ShowAdsAndroid\": true");
            EXPECT_NE(at, std::string::npos);
            // 22 is the length of the text searched for: the quoted name takes 16 characters, the
            // colon, the blank and true another 6. Whatever follows the member in the file is left
            // alone.
            text.replace(at, 22, "\"ShowAdsAndroid\": false");
            backendtest::WriteFile(file, text);
        }
        backend::ServiceSettings s;
        s.contentDir = seed;
        service = std::make_unique<backend::Service>(s);
        GameFixtureOptions o;
        // The lambda reaches the service through this, so the service has to exist before the
        // fixture is built.
        o.makeBackend = [this](eng::MainThreadQueue& q) { return std::make_unique<LocalBackendClient>(q, *service); };
        o.ads.videosReady = videosReady;
        fx = std::make_unique<GameFixture>(std::move(o));
        // Title data comes in while the game steps, and the ads switch is part of it, so no test
        // may begin before it is there.
        EXPECT_TRUE(fx->StepUntil([&] { return fx->gc().titleData.has_value(); }, 120));
        fx->Step(5);
        AnswerPopups(fx->runtime(), fx->main());
        fx->Step();
        // Los Angeles plays London's levels here (the fixture loads London's only).
        RunwayLocation& la = *fx->main().locations[1];
        la.Levels = LoadLocationLevels(fx->scene(), la.object(), "london", fx->main().templates);
    }

    GameController& gc() { return fx->gc(); }
    GameOverGUI& over() { return *fx->main().gameOver; }
    // The cast is unchecked and holds as long as the fixture installs the desktop implementation
    // of the ads.
    eng::DesktopRewardedVideoAds& ads() {
        return static_cast<eng::DesktopRewardedVideoAds&>(*fx->runtime().services().ads);
    }
    // The layouts of the game-over menu are animator states, so the name of the current state on
    // layer 0 tells which set of buttons is up.
    std::string Layout() { return over().menuAnimCtrl->GetCurrentAnimatorStateInfo(0).name; }
    // An empty reference counts as not shown, and so does a part that is active itself but sits
    // under an inactive parent.
    bool Shown(const eng::Ref<eng::Object>& part) { return part && part->activeInHierarchy(); }
    bool CurtainShown() { return fx->main().levelInfo->object().activeSelf(); }
    // Returns void because the ASSERT macros need that; a failed one leaves this helper, and the
    // calling test goes on.
    void Tap(const eng::Ref<eng::Object>& part) {
        ASSERT_TRUE(Shown(part));
        ASSERT_TRUE(TapButton(fx->runtime(), *part->GetComponent<eng::Button>()));
    }
    // Goes through the curtain as a player would and then ends the run by hand. The reason is set
    // before LoseGame, and the three steps afterwards let the menu reach its layout.
    void LoseLosAngeles1() {
        gc().DebugMenuPlay(Loc::LOSANGELES, 1);
        ASSERT_TRUE(TapCurtainStart(fx->runtime(), fx->main()));
        fx->runner().reasonForLoss = "MissedTurn";
        gc().LoseGame();
        fx->Step(3);
    }
    // Looks through the canvas's direct children and gives the first live popup with this title,
    // or null. Destroyed popups are passed over because they can still be in the list.
    PopupWindowGUI* Popup(const std::string& title) {
        for (const auto& child : fx->main().canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>())
                if (!child->IsDestroyed() && p->titleText->text == title) return p;
        return nullptr;
    }
};

}  // namespace

TEST(RewardedVideo, TheSeedTurnsAdsOnAndAContinueWatchedToTheEndIsGranted) {
    VideoWorld w;
    GameController& gc = w.gc();
    ASSERT_TRUE(gc.showAds);  // "ShowAdsAndroid" of the game's seed
    w.LoseLosAngeles1();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    // Taken before the tap, so the later checks see just what the video changes.
    const int32_t retries = gc.curRetries;
    w.Tap(w.over().contVideoBtn);
    eng::Dialog* video = w.ads().videoScreen();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->titleLabel()->text, "Sponsored video");
    // While one video is on the screen, no second one is on offer.
    EXPECT_FALSE(w.ads().IsRewardedVideoAvailable());
    // The offer waits behind the video; the video plays its five seconds.
    const std::string countdown = w.over().countdownText->text;
    // At 60 steps a second this is four of the five seconds, so the video is still open when the
    // unchanged countdown and retries are checked.
    w.fx->Step(4 * 60);
    EXPECT_EQ(w.over().countdownText->text, countdown);
    EXPECT_EQ(gc.curRetries, retries);
    // About 60 steps of the video are left; the limit of 120 leaves some slack.
    ASSERT_TRUE(w.fx->StepUntil([&] { return w.ads().videoScreen() == nullptr; }, 120));
    w.fx->Step(3);
    EXPECT_EQ(gc.curRetries, retries + 1);
    EXPECT_EQ(w.Layout(), "TutorialBtns");
    ASSERT_TRUE(w.Shown(w.over().contFreeBtn));
    EXPECT_TRUE(w.fx->log().Contains("RewardedVideoAdRewardedEvent: placement ContinueWithAd"));
    w.Tap(w.over().contFreeBtn);  // the video paid for it
    // The retry was counted when the reward came, so the free button must not count it a second
    // time.
    EXPECT_EQ(gc.curRetries, retries + 1);
    EXPECT_TRUE(w.fx->StepUntil([&] { return w.fx->runner().playing; }, 120));
}

TEST(RewardedVideo, AContinueVideoClosedEarlyGrantsNothingAndTheOfferStays) {
    VideoWorld w;
    GameController& gc = w.gc();
    w.LoseLosAngeles1();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    const int32_t retries = gc.curRetries;
    w.Tap(w.over().contVideoBtn);
    // One and a half seconds in, well before the reward is due.
    w.fx->Step(90);
    eng::Dialog* video = w.ads().videoScreen();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *video->ButtonFor(eng::DesktopRewardedVideoAds::kCloseButton)));
    // These 330 steps and the 90 before make 420, more than the 300 of a whole video, so a reward
    // timer that outlived the closing would have fired by now.
    w.fx->Step(5 * 60 + 30);  // past the end the video would have had
    EXPECT_EQ(w.ads().videoScreen(), nullptr);
    EXPECT_EQ(gc.curRetries, retries);
    EXPECT_FALSE(w.fx->log().ContainsPart("RewardedVideoAdRewardedEvent"));
    EXPECT_TRUE(w.fx->log().Contains("RewardedVideoAds: the video for placement ContinueWithAd was closed early; no reward"));
    // The same offer, as it was: chosen again, the video is watched after all.
    EXPECT_EQ(gc.gameState, GameState::GameOver);
    EXPECT_EQ(w.Layout(), "LoseGameBtns");
    w.Tap(w.over().contVideoBtn);
    // The second video starts from the beginning, so the limit has to cover all 300 steps again.
    ASSERT_TRUE(w.fx->StepUntil([&] { return w.ads().videoScreen() == nullptr; }, 400));
    w.fx->Step(3);
    EXPECT_EQ(gc.curRetries, retries + 1);
    EXPECT_EQ(w.Layout(), "TutorialBtns");
}

TEST(RewardedVideo, TheBonusLevelsVideoGrantsTheBonusLevel) {
    VideoWorld w;
    GameController& gc = w.gc();
    gc.DebugMenuPlay(Loc::LONDON, 6);  // the location's last level in the one-city run
    ASSERT_TRUE(TapCurtainStart(w.fx->runtime(), w.fx->main()));
    gc.WinGame();
    w.fx->Step();
    PopupWindowGUI* popup = w.Popup("Great job!");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *popup->object().FindDescendant("OKButton")->GetComponent<eng::Button>()));
    ASSERT_NE(w.ads().videoScreen(), nullptr);
    // One second into the video the bonus level must not have started; its curtain comes up once
    // the video is over.
    w.fx->Step(60);
    EXPECT_FALSE(w.CurtainShown());
    ASSERT_TRUE(w.fx->StepUntil([&] { return w.CurtainShown(); }, 400));
    EXPECT_TRUE(gc.doingCompletedBonusLevel);
    EXPECT_TRUE(w.fx->runner().path->bonusLevel);
}

TEST(RewardedVideo, WithAdsOffInTheTitleDataOrNoVideoReadyNoneIsOfferedAndRewardsComeAtOnce) {
    struct Case {
        const char* name;
        bool showAds;
        bool videosReady;
    } cases[] = {{"ShowAdsAndroid false", false, true}, {"no video ready", true, false}};
    // Each case builds two worlds, one to lose in and one to win in, so neither outcome starts
    // from what the other left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoWorld w(c.showAds, c.videosReady);
        GameController& gc = w.gc();
        // The flag follows the title data alone: it is true in the second case although no video
        // is ready, so the offer must depend on readiness as well.
        EXPECT_EQ(gc.showAds, c.showAds);
        w.LoseLosAngeles1();
        EXPECT_EQ(w.Layout(), "TutorialBtns");
        EXPECT_FALSE(w.Shown(w.over().contVideoBtn));

        // The bonus comes without a video.
        VideoWorld b(c.showAds, c.videosReady);
        b.gc().DebugMenuPlay(Loc::LONDON, 6);
        ASSERT_TRUE(TapCurtainStart(b.fx->runtime(), b.fx->main()));
        b.gc().WinGame();
        b.fx->Step();
        EXPECT_EQ(b.Popup("Great job!"), nullptr);
        EXPECT_EQ(b.ads().videoScreen(), nullptr);
        EXPECT_TRUE(b.gc().doingCompletedBonusLevel);
        // With no popup and no video in between, one step after the win is enough for the bonus
        // level's curtain.
        EXPECT_TRUE(b.CurtainShown());
    }
}
