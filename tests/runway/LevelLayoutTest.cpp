// What a run lays out on its level (obstacles, pickups, the catchable trigger) goes when the game
// moves on to another level; the level's own runway and crowd stay.

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "tests/support/GameFixture.h"

namespace {

using Loc = GameController::Locations;

size_t Laid(const RunwayPath& level) {
    size_t n = 0;
    for (const auto* parent : {&level.obstaclesParent, &level.pickupParent, &level.catchableTriggersParent})
        if (const eng::Object* p = parent->get())
            for (const auto& child : p->children()) n += child->IsDestroyed() ? 0 : 1;
    return n;
}

TEST(LevelLayout, ALevelLeftBehindDropsItsLayoutAndARunOfItLaysItOutAgain) {
    GameFixture fx;
    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 1));
    fx.Step(2);
    RunwayPath* first = fx.runner().path.get();
    ASSERT_NE(first, nullptr);
    const size_t laid = Laid(*first);
    EXPECT_GT(laid, 0u) << "pickups at least";
    const size_t runway = first->runwayParent->childCount();

    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 2));
    fx.Step(2);
    RunwayPath* second = fx.runner().path.get();
    ASSERT_NE(second, first);
    EXPECT_EQ(Laid(*first), 0u);
    EXPECT_GT(Laid(*second), 0u);
    EXPECT_EQ(first->runwayParent->childCount(), runway) << "the waypoints stay";

    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 1));
    fx.Step(2);
    EXPECT_EQ(fx.runner().path.get(), first);
    EXPECT_GT(Laid(*first), 0u);
    EXPECT_EQ(Laid(*second), 0u);
}

}  // namespace
