// The game played with the mouse and the keyboard through the window loop the catwalk program
// runs (RunDesktop): SDL events go into SDL's queue as the window system would put them there,
// the front end turns them into the game's input, and the runner acts on them.

#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "tests/render/GameShots.h"

#include "app/DesktopRun.h"
#include "engine/anim/Animator.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Log.h"
#include "game/GameRuntime.h"
#include "runway/PlayerController.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"

namespace {

using namespace gameshots;

void PushMouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// A key pressed on one frame and let go on the next.
std::vector<std::function<void()>> KeyPress(SDL_Keycode key) {
    return {[key] { PushKey(key, true); }, [key] { PushKey(key, false); }};
}

// A left-button drag across the window (window coordinates, y down), one step a frame.
std::vector<std::function<void()>> MouseDrag(int x0, int y0, int x1, int y1, int steps = 4) {
    std::vector<std::function<void()>> frames{[=] { PushMouseButton(true, x0, y0); }};
    for (int i = 1; i <= steps; ++i)
        frames.push_back([=] { PushMouseMotion(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps); });
    frames.push_back([=] { PushMouseButton(false, x1, y1); });
    return frames;
}

// Input for the window once the game is ready for it: `ready` is asked before each frame until it
// holds, then each entry of `frames` pushes its events before one frame.
struct Gesture {
    std::function<bool()> ready;
    std::vector<std::function<void()>> frames;
};

class DesktopInput : public GameShotTest {
protected:
    static constexpr int kWindowW = 360, kWindowH = 640;  // a smaller portrait window: quicker frames

    // Runs the program's window loop over the game until the gestures are done and `after` more
    // frames ran. The window's picture, mouse and keys are the game's, as in the program.
    void RunWindow(const std::vector<Gesture>& gestures, int after = 30) {
        DesktopRunOptions options;
        options.realTime = false;  // the runtime's fixed frames
        options.frames = 60 * 30;
        options.width = kWindowW;
        options.height = kWindowH;
        size_t part = 0, step = 0;
        int left = after;
        auto perFrame = [&]() -> bool {
            if (part == gestures.size()) return left-- > 0;
            if (step == 0 && !gestures[part].ready()) return true;
            gestures[part].frames[step]();
            if (++step == gestures[part].frames.size()) {
                step = 0;
                ++part;
            }
            return true;
        };
        ASSERT_EQ(RunDesktop(game().runtime(), mixer_, options, perFrame), 0);
        EXPECT_EQ(part, gestures.size()) << "the window closed before every gesture was made";
    }

    // The runner waits for this turn now: the run is going, the last turn is done with, and the
    // model is close enough to the point for the turn to be graded well.
    std::function<bool()> ReadyToTurn(SwipeDirection turn) {
        return [this, turn] {
            const PlayerController& r = game().runner();
            if (!r.playing || r.didNecessarySwipe || r.ignoringInput > 0.0f || r.walkingToPose) return false;
            if (r.GetNextSwipeDirectionNeeded() != turn || !r.path || r.curPoint < 0) return false;
            const auto& points = r.path->runwayPoints;
            if (static_cast<size_t>(r.curPoint) >= points.size() || !points[static_cast<size_t>(r.curPoint)]) return false;
            eng::Vector3 d = points[static_cast<size_t>(r.curPoint)]->object().position() - r.object().position();
            d.y = 0.0f;
            return glm::length(d) < 0.6f;
        };
    }
    // The model stands on the runway in a run, her jump (if any) over, so a new one can start.
    std::function<bool()> ReadyToJump() {
        return [this] {
            const PlayerController& r = game().runner();
            if (!r.playing || !r.isGrounded || r.ignoringInput > 0.0f || r.didNecessarySwipe) return false;
            const eng::Animator* anim = r.playerAnimCtrl.get();
            return !anim || (!anim->IsInTransition(0) && !anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
        };
    }

    void ExpectStillPlaying() {
        EXPECT_TRUE(game().runner().playing);
        EXPECT_TRUE(game().runner().moveStraight == false) << game().runner().reasonForLoss;
    }

    eng::SoftwareMixer mixer_;
};

// Soho Strut (London's second level) turns up, then right, then up again.
TEST_F(DesktopInput, MouseDragsTurnTheModel) {
    ASSERT_TRUE(StartLondonLevel(1));
    const int cx = kWindowW / 2, cy = kWindowH * 2 / 3;
    RunWindow({{ReadyToTurn(SwipeDirection::Up), MouseDrag(cx, cy, cx + 4, cy - 120)},
               {ReadyToTurn(SwipeDirection::Right), MouseDrag(cx - 80, cy, cx + 80, cy + 6)}});
    EXPECT_TRUE(game().log().Contains("OnSwipe: Up"));
    EXPECT_TRUE(game().log().Contains("OnSwipe: Right"));
    ExpectStillPlaying();
}

// London's first runway needs up, left, then up again (its first corner turns by itself).
TEST_F(DesktopInput, ArrowKeysTurnTheModel) {
    ASSERT_TRUE(StartLondonLevel(0));
    RunWindow({{ReadyToTurn(SwipeDirection::Up), KeyPress(SDLK_UP)},
               {ReadyToTurn(SwipeDirection::Left), KeyPress(SDLK_LEFT)},
               {ReadyToTurn(SwipeDirection::Up), KeyPress(SDLK_UP)}});
    EXPECT_EQ(game().log().Count("OnSwipe: Up"), 2);
    EXPECT_EQ(game().log().Count("OnSwipe: Left"), 1);
    ExpectStillPlaying();
    // The tests' audio goes to SDL's dummy driver, which nobody hears: nothing is mixed for it.
    EXPECT_TRUE(mixer_.silent());
    EXPECT_TRUE(game().log().Contains("Desktop: no audio device to hear the game; the mixer stays silent"));
}

TEST_F(DesktopInput, SpaceAndAClickJump) {
    // The second level: the first one teaches turns only and takes no jumps.
    ASSERT_TRUE(StartLondonLevel(1));
    RunWindow({{ReadyToJump(), KeyPress(SDLK_SPACE)},
               {ReadyToJump(), {[] { PushMouseButton(true, kWindowW / 2, kWindowH / 2); },
                                [] { PushMouseButton(false, kWindowW / 2, kWindowH / 2); }}}});
    // Two jumps taken off the ground, one for the key and one for the click.
    EXPECT_EQ(game().log().Count("DoJump"), 2);
    EXPECT_EQ(game().log().Count("isGrounded = false"), 2);
}

}  // namespace
