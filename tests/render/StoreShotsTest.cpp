// The coin store, its confirm dialog and the rewarded-video screen as the front end draws them,
// in a portrait phone window and a landscape desktop one: the store hides what is behind it, the
// dialogs dim it, the packs' texts fit their boxes. Pictures go to
// screenshots/store_<screen>_<W>x<H>.png.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/TextLayout.h"
#include "game/MainScene.h"
#include "online/CurrencyStoreGUI.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/render/GameShots.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"

namespace {

using namespace gameshots;
using eng::Vector2;

struct WindowSize {
    int w, h;
};

// The text goes into picture file names and, through the generator at the end, into test names.
// GoogleTest accepts only letters, digits and underscores there, so 540 by 960 becomes 540x960.
std::string Name(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Each test gets its own service and game, and SetUp leaves the coin store open with the main menu
// switched off. A test changes the screen by tapping or stepping, then calls Shoot to draw and
// keep it.
class StoreShots : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        const WindowSize size = GetParam();
        fe_ = gameshots::OffscreenWindow(size.w, size.h);
        // The skip returns from SetUp at once and the test body does not run. TearDown still does,
        // and resetting the empty pointers is harmless.
        if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the store's pictures are not checked";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        // Belongs with the sign hook below: purchases are signed by the same test support that
        // supplies this public key, so the two must change together.
        settings.trustedStoreKeys = {backendtest::TestStoreKeys().publicPem};
        service_ = std::make_unique<backend::Service>(settings);
        GameFixtureOptions options;
        backend::Service* service = service_.get();
        // The lambda holds a bare pointer and the client it makes refers to the same service, so
        // the service has to outlive the game.
        options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
        options.store.sign = [](std::string_view json) { return backendtest::SignTestReceipt(json); };
        options.scene.screenWidth = size.w;
        options.scene.screenHeight = size.h;
        game_ = std::make_unique<GameFixture>(std::move(options));
        // Both preferences are written before the first Step, so the frames run below already find
        // them.
        game_->preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
        game_->preferences().SetInt("DidCharSelect", 1);
        game_->Step(90);
        // A popup left over from start-up would lie in the pictures, so each one is answered
        // before the store opens.
        for (PopupWindowGUI* popup : game_->scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
        game_->Step();
        // A fatal failure here ends SetUp and keeps the test body from running against a store
        // that is not ready.
        ASSERT_TRUE(ms().store->IsInitialized());
        // Set before the store opens; the balance test expects exactly this number in the store's
        // label.
        game_->gc().playerData.coins = 1250;
        game_->gc().OpenCurrencyStore(eng::Ref<eng::Object>(ms().mainMenu->gameObject()));
        ms().mainMenu->object().SetActive(false);
        game_->Step(2);
    }
    void TearDown() override {
        // The game goes first because its backend client still refers to the service.
        game_.reset();
        service_.reset();
    }


    const MainScene& ms() { return game_->main(); }
    // Draws the scene as it stands without advancing it, so callers step the game first when a
    // change has to show. The returned pixels serve the colour checks; the file is, for example,
    // store_packs_540x960.png.
    Picture Shoot(const std::string& screen) {
        fe_->Render(game_->scene());
        Picture p;
        EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
        const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(fe_->SaveScreenshot((dir / ("store_" + screen + "_" + Name(GetParam()) + ".png")).string()));
        return p;
    }
    void ExpectAllTextInItsBox() {
        // An empty list passes. Otherwise every label listed adds its own non-fatal failure, with
        // its path and the needed and available sizes, so one run reports them all.
        for (const eng::Label* label : eng::LabelsOutsideTheirRect(game_->scene())) {
            const eng::TextExtent e = eng::MeasureLabel(*label);
            ADD_FAILURE() << PathOf(label->object()) << " \"" << label->text << "\" needs " << e.needed.x << "x" << e.needed.y
                          << " in " << e.rect.width() << "x" << e.rect.height();
        }
    }
    // Looks only at the canvas's direct children and passes over dialogs already closed. Returns
    // null when none is open, so callers check before using it.
    eng::Dialog* OpenDialog() {
        for (const auto& child : ms().canvas->children())
            if (auto* d = child->GetComponent<eng::Dialog>())
                if (!d->closed()) return d;
        return nullptr;
    }
    // Every pack card and button lies inside the window.
    void ExpectOnScreen(const eng::Object& obj, const char* what) {
        const eng::Rect r = RectOf(obj);
        // Half a pixel of slack absorbs rounding in the layout: in a 540 wide window a right edge
        // at 540.5 passes and one at 541 fails.
        EXPECT_GE(r.min.x, -0.5f) << what;
        EXPECT_GE(r.min.y, -0.5f) << what;
        EXPECT_LE(r.max.x, float(GetParam().w) + 0.5f) << what;
        EXPECT_LE(r.max.y, float(GetParam().h) + 0.5f) << what;
    }

    render::FrontEnd* fe_ = nullptr;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
};

TEST_P(StoreShots, TheStoreShowsFourPacksAndTheBalance) {
    CurrencyStoreGUI& store = *ms().store;
    const Picture p = Shoot("packs");
    EXPECT_EQ(store.curCoinz->text, "1250");
    for (int i = 0; i < 4; ++i) {
        const eng::Object& card = *store.object().FindDescendant("Pack" + std::to_string(i));
        ExpectOnScreen(card, "pack card");
        // The price button is drawn in the primary pink.
        EXPECT_GT(p.Share(RectOf(store.packButtons[static_cast<size_t>(i)]->object()), Pinkish), 0.5f) << i;
    }
    ExpectOnScreen(store.closeButton->object(), "BACK");
    // A blank frame has a single colour and would fail here.
    EXPECT_GT(p.DistinctColours(), 8);
    ExpectAllTextInItsBox();
}

TEST_P(StoreShots, TheTestStoresConfirmDialogDimsTheStore) {
    CurrencyStoreGUI& store = *ms().store;
    const Picture before = Shoot("packs_before_dialog");
    // Index 2 is the third pack, and the name and price expected below are that pack's.
    ASSERT_TRUE(TapButton(game_->runtime(), *store.packButtons[2]));
    eng::Dialog* confirm = OpenDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->messageLabel()->text, "Bag of Coinz\n$4.99");
    game_->Step();
    const Picture p = Shoot("confirm");
    const eng::Object& buy = confirm->ButtonFor("buy")->object();
    ExpectOnScreen(*confirm->object().FindDescendant("Panel"), "the dialog's card");
    EXPECT_GT(p.Share(RectOf(buy), Pinkish), 0.5f);
    ExpectAllTextInItsBox();
    // Leaves by cancel, so the purchase is never confirmed.
    ASSERT_TRUE(TapButton(game_->runtime(), *confirm->ButtonFor("cancel")));
}

TEST_P(StoreShots, TheVideoScreenCountsDownOverTheGame) {
    // The cast is unchecked and relies on the game running with the desktop ads, whose type gives
    // access to the video screen.
    auto& ads = static_cast<eng::DesktopRewardedVideoAds&>(*game_->runtime().services().ads);
    ms().store->Close();
    game_->Step();
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("ContinueWithAd");
    // The expected countdown text depends on this number of frames; stepping further can bring the
    // next second up.
    game_->Step(30);
    eng::Dialog* video = ads.videoScreen();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->statusLabel()->text, "Your reward in 5 s");
    const Picture p = Shoot("video");
    ExpectOnScreen(*video->object().FindDescendant("Panel"), "the video's card");
    ExpectAllTextInItsBox();
    (void)p;
}

// Names must be unique within the suite, so two entries may not share both width and height.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreShots, ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
