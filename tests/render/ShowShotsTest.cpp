// Pictures of the runway show as the player sees it, at the game's portrait size and at
// 1280 x 720: a London level on its way to the next turn, each city's set, the pose close-up
// with the pattern and the model's face, a pose struck after PERFECT, a catch and a fall. Each
// checks what that moment must show: in play the model fills at most 40 % of the picture's
// height and the next turn point is in the picture; at the pose her face is; and in every one
// the feedback texts stay inside the picture without covering each other or the HUD's words.
// The PNGs are kept in the build folder (screenshots/show_*.png).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/FloatingText.h"
#include "backend/Service.h"
#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "runway/CatchableController.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "gesture/DrawDetector.h"
#include "tests/render/GameShots.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelSelectGUI.h"
#include "wardrobe/WardrobeGUI.h"
#include "engine/ui/Button.h"

namespace {

using namespace gameshots;
using eng::Vector2;
using eng::Vector3;
using Loc = GameController::Locations;
using Outcome = PlayerController::ActionOutcome;

struct Size {
    int w, h;
    const char* name;
};
const Size kSizes[] = {{540, 960, "portrait"}, {1280, 720, "landscape"}};

class ShowShots : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        fe_ = gameshots::OffscreenWindow(GetParam().w, GetParam().h);
        if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the show's pictures are not checked";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        NewGame();
    }
    // A fresh game (after checking what the last one drew).
    void NewGame() {
        EndGame();
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        service_ = std::make_unique<backend::Service>(settings);
        GameFixtureOptions options;
        backend::Service* service = service_.get();
        options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
        options.scene = MainSceneConfig();  // every city
        options.scene.screenWidth = GetParam().w;
        options.scene.screenHeight = GetParam().h;
        game_ = std::make_unique<GameFixture>(std::move(options));
        watcher_ = std::make_unique<FrameWatcher>(*fe_, game_->scene(), "", 15);
    }
    void TearDown() override { EndGame(); }
    // Checks what the game drew on the way, and ends it.
    void EndGame() {
        if (watcher_) {
            watcher_->Inspect();
            EXPECT_EQ(watcher_->Report(), "") << "drawn wrongly on the way";
        }
        watcher_.reset();
        game_.reset();
        service_.reset();
    }

    GameFixture& game() { return *game_; }
    const eng::Camera& Cam() { return *game().main().mainCamera->object().GetComponent<eng::Camera>(); }
    Vector3 Project(Vector3 world) { return game().input().WorldToScreenPoint(Cam(), world); }
    bool InFrame(Vector3 p, float margin = 0.0f) {
        return p.z > 0.0f && p.x >= margin && p.y >= margin && p.x <= float(GetParam().w) - margin &&
               p.y <= float(GetParam().h) - margin;
    }
    std::string Name(const std::string& what) { return eng::Cat("show_", what, "_", GetParam().name); }

    // A bot on the scene, starting a level directly (the way it plays a location).
    AutoPlayer& Bot(bool missATurn = false) {
        AutoPlayer* bot = game().scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(&game().gc());
        bot->runner = eng::Ref<PlayerController>(&game().runner());
        bot->missATurn = missATurn;
        return *bot;
    }
    // A level started the way a player starts it: the level select's city button (every city is
    // open), the wardrobe when the city's trends are new, the level's curtain and its START.
    AutoPlayer& Play(Loc loc, int level, bool missATurn = false) {
        AutoPlayer& bot = Bot(missATurn);
        GameFixture& g = game();
        const MainScene& ms = g.main();
        EXPECT_TRUE(OpenLevelSelect(g.runtime(), ms));
        g.gc().playerData.lastLocationCompleted = 3;
        ms.levelSelect->Refresh();
        eng::Button* city = ms.levelSelect->locButtons[static_cast<size_t>(loc)].get();
        EXPECT_TRUE(city && TapButton(g.runtime(), *city));
        g.Step(30);
        AnswerPopups(g.runtime(), ms);
        if (ms.wardrobe->object().activeInHierarchy()) {
            EXPECT_TRUE(PassWardrobe(g.runtime(), ms));
        }
        if (level > 0) {
            g.gc().curLevel = level;
            g.gc().ShowLevelInfo();
            g.Step(30);
        }
        EXPECT_TRUE(TapCurtainStart(g.runtime(), ms));
        EXPECT_TRUE(bot.WatchStartedRun(loc, level));
        return bot;
    }
    bool PlayUntil(const std::function<bool()>& pred, int maxFrames) { return game().StepUntil(pred, maxFrames); }

    Picture Shoot(const std::string& name) {
        fe_->PumpEvents(ignored_);
        fe_->Render(game().scene());
        Picture p;
        EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
        const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(fe_->SaveScreenshot((dir / (Name(name) + ".png")).string()));
        ExpectTextsApart(name);
        return p;
    }
    Picture Without(const std::vector<eng::Object*>& hidden) {
        std::vector<eng::Object*> off;
        for (eng::Object* o : hidden)
            if (o && o->activeSelf()) {
                o->SetActive(false);
                off.push_back(o);
            }
        fe_->Render(game().scene());
        for (eng::Object* o : off) o->SetActive(true);
        Picture p;
        EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
        return p;
    }
    float ChangedWithout(const Picture& p, const std::vector<eng::Object*>& hidden) {
        return ChangedShare(p, Without(hidden), eng::Rect{Vector2(0.0f), Vector2(float(p.w), float(p.h))});
    }

    // The model's share of the picture's height, feet to the top of her head.
    float ModelHeightShare() {
        const Vector3 at = game().runner().object().position();
        const Vector3 feet = Project(at), head = Project(at + Vector3(0.0f, 1.75f, 0.0f));
        return std::abs(head.y - feet.y) / float(GetParam().h);
    }

    // The next waypoint where the runway turns, from where the model is walking to.
    Vector3 NextTurnPoint() {
        const PlayerController& pc = game().runner();
        const auto& pts = pc.path->runwayPoints;
        for (int32_t i = pc.curPoint; i + pc.direction >= 0 && i + pc.direction < int32_t(pts.size()); i += pc.direction) {
            const Vector3 here = pts[size_t(i)]->object().position();
            const Vector3 before = pts[size_t(i - pc.direction)]->object().position();
            const Vector3 after = pts[size_t(i + pc.direction)]->object().position();
            if (glm::dot(eng::Normalized(here - before), eng::Normalized(after - here)) < 0.5f) return here;
        }
        return pts[size_t(pc.curPoint)]->object().position();
    }

    // Every feedback text on show: inside the picture, clear of the others, of the pose screen's
    // words and of the HUD's.
    void ExpectTextsApart(const std::string& shot) {
        struct Text {
            std::string what;
            eng::Rect r;
        };
        std::vector<Text> feedback, others;
        for (const FloatingText* t : game().scene().FindAllOfType<FloatingText>())
            if (t->screenRect().width() > 0.0f) feedback.push_back({"feedback text", t->screenRect()});
        const MainScene& ms = game().main();
        if (ms.poseScreen && ms.poseScreen->activeInHierarchy()) {
            if (const eng::Object* words = ms.poseScreen->FindDescendant("GestureText")) others.push_back({"pose words", RectOf(*words)});
        }
        if (ms.hud->object().activeInHierarchy())
            for (const eng::Label* l : ms.hud->object().GetComponentsInChildren<eng::Label>())
                if (!l->text.empty()) others.push_back({"HUD " + l->object().name(), RectOf(l->object())});
        auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
            return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) + 1.0f &&
                   std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y) + 1.0f;
        };
        const eng::Rect frame{Vector2(0.0f), Vector2(float(GetParam().w), float(GetParam().h))};
        for (size_t i = 0; i < feedback.size(); ++i) {
            const eng::Rect& r = feedback[i].r;
            EXPECT_TRUE(r.min.x >= frame.min.x - 0.5f && r.min.y >= frame.min.y - 0.5f && r.max.x <= frame.max.x + 0.5f &&
                        r.max.y <= frame.max.y + 0.5f)
                << shot << ": a feedback text outside the picture at " << eng::ToString(r);
            for (size_t k = i + 1; k < feedback.size(); ++k)
                EXPECT_FALSE(overlap(r, feedback[k].r)) << shot << ": two feedback texts overlap";
            for (const Text& o : others) EXPECT_FALSE(overlap(r, o.r)) << shot << ": a feedback text covers the " << o.what;
        }
    }

    render::FrontEnd* fe_ = nullptr;
    eng::Input ignored_;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
    std::unique_ptr<FrameWatcher> watcher_;
};

TEST_P(ShowShots, ALondonLevelShowsTheModelModestlyAndTheNextTurnAhead) {
    AutoPlayer& bot = Play(Loc::LONDON, 1);
    PlayerController& pc = game().runner();
    // Soho Strut: out along +z, then left at (0, 0, 6); halfway along the first leg.
    ASSERT_TRUE(PlayUntil([&] { return pc.object().position().z > 3.0f; }, 60 * 10));
    ASSERT_TRUE(bot.playing());
    const Picture p = Shoot("london_level");
    EXPECT_GT(p.DistinctColours(), 80);
    EXPECT_LE(ModelHeightShare(), 0.4f);
    EXPECT_GT(ModelHeightShare(), 0.08f);
    const Vector3 turn = NextTurnPoint();
    EXPECT_EQ(turn, Vector3(0.0f, 0.0f, 6.0f));
    EXPECT_TRUE(InFrame(Project(turn), 4.0f)) << eng::ToString(Project(turn));
    // And all along the way out, round every turn.
    int frames = 0, inView = 0;
    while (pc.playing && !pc.walkingToPose && !pc.waitingForPose && frames < 60 * 30) {
        game().Step();
        ++frames;
        EXPECT_LE(ModelHeightShare(), 0.4f);
        inView += InFrame(Project(pc.object().position() + Vector3(0.0f, 0.9f, 0.0f))) ? 1 : 0;
    }
    EXPECT_EQ(inView, frames) << "the model left the picture";
}

TEST_P(ShowShots, EachCityHasItsSetItsStandsAndItsSkyline) {
    const Loc cities[] = {Loc::LONDON, Loc::LOSANGELES, Loc::NEWYORK, Loc::PARIS};
    for (Loc loc : cities) {
        SCOPED_TRACE(ToString(loc));
        if (loc != Loc::LONDON) NewGame();
        AutoPlayer& bot = Play(loc, 1);
        ASSERT_TRUE(PlayUntil([&] { return game().runtime().timeSeconds() > 4.0 && game().runner().isGrounded; }, 60 * 10));
        ASSERT_TRUE(bot.playing());
        const Picture p = Shoot(eng::Cat("city_", ToString(loc)));
        EXPECT_GT(p.DistinctColours(), 80);
        EXPECT_LE(ModelHeightShare(), 0.4f);
        eng::Object& level = game().runner().path->object();
        eng::Object* location = game().main().locations[static_cast<size_t>(loc)]->gameObject();
        // The set, the stands and the city around them each fill a fair part of the picture.
        EXPECT_GT(ChangedWithout(p, {level.FindDirectChild("Show")}), 0.04f);
        EXPECT_GT(ChangedWithout(p, {level.FindDirectChild("Audience")}), 0.01f);
        if (GetParam().w > GetParam().h) {
            EXPECT_GT(ChangedWithout(p, {location->FindDirectChild("Scenery")}), 0.05f);
        }
    }
}

TEST_P(ShowShots, ThePoseCloseUpShowsThePatternBesideTheModelsFace) {
    Play(Loc::LONDON, 0);
    PlayerController& pc = game().runner();
    const MainScene& ms = game().main();
    eng::Object* line = ms.drawDetector->object().FindDescendant("Line");
    ASSERT_TRUE(line);
    const auto* stroke = line->GetComponent<eng::UILineRenderer>();
    // At the spot she has turned to face the camera, and the bot has begun to draw.
    auto facing = [&] {
        Vector3 toCamera = ms.mainCamera->object().position() - pc.object().position();
        toCamera.y = 0.0f;
        return glm::dot(pc.object().forward(), eng::Normalized(toCamera));
    };
    ASSERT_TRUE(PlayUntil([&] { return pc.waitingForPose && facing() > 0.95f && stroke->points.size() >= 10; }, 60 * 60));
    const Picture p = Shoot("pose_closeup");
    eng::Object* head = pc.object().FindDescendant(eng::BoneName(eng::HumanoidBone::Head));
    ASSERT_TRUE(head);
    const Vector3 face = Project(head->position());
    EXPECT_TRUE(InFrame(face, 10.0f)) << eng::ToString(face);
    // All of her is in the picture.
    EXPECT_TRUE(InFrame(Project(pc.object().position()), 2.0f));
    EXPECT_TRUE(InFrame(Project(pc.object().position() + Vector3(0.0f, 1.8f, 0.0f)), 2.0f));
    // The drawing lies in free space: not over her face or body.
    eng::Object* area = ms.poseScreen->FindDescendant("DrawArea");
    ASSERT_TRUE(area);
    const eng::Rect drawing = RectOf(*area);
    EXPECT_FALSE(drawing.Contains(Vector2(face.x, face.y))) << eng::ToString(drawing);
    const Vector3 chest = Project(pc.object().position() + Vector3(0.0f, 1.2f, 0.0f));
    EXPECT_FALSE(drawing.Contains(Vector2(chest.x, chest.y)));
    // Nor does its darkened backdrop cover her head.
    eng::Object* shade = ms.poseScreen->FindDescendant("Backdrop");
    ASSERT_TRUE(shade);
    const Vector3 hairTop = Project(head->position() + Vector3(0.0f, 0.14f, 0.0f));
    EXPECT_FALSE(RectOf(*shade).Contains(Vector2(face.x, face.y)));
    EXPECT_FALSE(RectOf(*shade).Contains(Vector2(hairTop.x, hairTop.y))) << eng::ToString(hairTop) << " " << eng::ToString(RectOf(*shade));
    // The pattern in white on the darkened backdrop, and her face drawn where it is.
    eng::Object* pattern = ms.poseScreen->FindDescendant("PatternDraw");
    ASSERT_TRUE(pattern);
    EXPECT_GT(p.Share(RectOf(*pattern), Whitish), 0.01f);
    EXPECT_GT(ChangedShare(p, Without({ms.player}), Around(Vector2(face.x, face.y), 6.0f)), 0.5f);
}

TEST_P(ShowShots, APoseStruckAfterPerfectIsSeenFromTheFront) {
    Play(Loc::LONDON, 0);
    PlayerController& pc = game().runner();
    std::string grade, pattern;
    pc.onPoseGraded.Subscribe([&](const PlayerController::PoseGrade& g) {
        grade = g.grade;
        pattern = g.patternId;
    });
    ASSERT_TRUE(PlayUntil([&] { return !grade.empty(); }, 60 * 60));
    EXPECT_EQ(grade, "PERFECT!");
    eng::Animator& anim = *pc.playerAnimCtrl;
    // Struck (past its first third) and still in the close-up.
    ASSERT_TRUE(PlayUntil([&] {
        const auto s = anim.GetCurrentAnimatorStateInfo(0);
        return s.IsName("Pose") && s.normalizedTime > 0.35f;
    }, 60 * 5));
    EXPECT_TRUE(game().main().mainCamera->poseMode);
    const Picture p = Shoot("pose_struck");
    const auto* rig = pc.object().GetComponentInChildren<eng::ProceduralRig>();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->motion(), eng::RigMotion::Pose);
    // The pattern's own pose.
    const auto style = pc.poseStyles.find(pattern);
    ASSERT_NE(style, pc.poseStyles.end()) << pattern;
    EXPECT_EQ(anim.GetInteger(eng::kPoseStyleParameter), style->second);
    eng::Object* head = pc.object().FindDescendant(eng::BoneName(eng::HumanoidBone::Head));
    const Vector3 face = Project(head->position());
    EXPECT_TRUE(InFrame(face, 10.0f));
    Vector3 toCamera = game().main().mainCamera->object().position() - pc.object().position();
    toCamera.y = 0.0f;
    EXPECT_GT(glm::dot(pc.object().forward(), eng::Normalized(toCamera)), 0.95f);
    EXPECT_GT(ChangedShare(p, Without({game().main().player}), Around(Vector2(face.x, face.y), 6.0f)), 0.5f);
}

TEST_P(ShowShots, ACatchShowsTheBouquetOnItsWayToHer) {
    Play(Loc::LONDON, 2);  // Covent Garden: flowers and a cactus to come
    CatchableController& cc = *game().main().catchCont;
    ASSERT_TRUE(PlayUntil([&] { return cc.catchable && !cc.badCatchable; }, 60 * 60));
    eng::Object* item = cc.catchable.get();
    const Vector3 at = Project(item->position());
    ASSERT_TRUE(InFrame(at, 10.0f)) << eng::ToString(at);
    const Picture p = Shoot("catch");
    EXPECT_GT(ChangedShare(p, Without({item}), Around(Vector2(at.x, at.y), 5.0f)), 0.3f);
}

TEST_P(ShowShots, AFallStaysInViewUntilTheGameOverShows) {
    Play(Loc::LONDON, 1, /*missATurn=*/true);
    PlayerController& pc = game().runner();
    bool fell = false;
    pc.onActionOutcome.Subscribe([&](Outcome o) { fell = fell || o == Outcome::Fell; });
    ASSERT_TRUE(PlayUntil([&] { return fell; }, 60 * 40));
    const GameOverGUI& over = *game().main().gameOver;
    // Every frame from the fall on shows her, until the game over takes the screen.
    int frames = 0;
    bool shot = false;
    float lowest = pc.object().position().y;
    while (!over.object().activeInHierarchy() && frames < 60 * 5) {
        game().Step();
        ++frames;
        if (over.object().activeInHierarchy()) break;
        lowest = std::min(lowest, pc.object().position().y);
        const Vector3 body = Project(pc.object().position() + Vector3(0.0f, 0.9f, 0.0f));
        EXPECT_TRUE(InFrame(body)) << "frame " << frames << " after the fall: " << eng::ToString(body);
        if (!shot && frames == 50) {
            Shoot("fall");
            shot = true;
        }
    }
    EXPECT_TRUE(over.object().activeInHierarchy());
    EXPECT_TRUE(shot);
    // She landed on the show floor, below the runway, and no further.
    EXPECT_LT(lowest, -1.0f);
    EXPECT_GT(lowest, -1.7f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShowShots, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });

}  // namespace
