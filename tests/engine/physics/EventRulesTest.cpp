// Which pairs report what, to whom, and what happens when callbacks change the scene.

#include "PhysicsTestSupport.h"

#include "engine/core/Log.h"

using namespace physics_test;

namespace {

// The three ways an object can take part: without a Rigidbody, with a kinematic one, or with one
// moved by forces and contacts.
enum class Kind { Static, Kinematic, Dynamic };

const char* Name(Kind k) { return k == Kind::Static ? "static" : k == Kind::Kinematic ? "kinematic" : "dynamic"; }

// Makes pairs of boxes that differ in kind and trigger flag, each with a Probe that records what
// it hears.
struct Rules : PhysicsScene {
    // A unit box of the given kind at x, gravity off so nothing drifts apart.
    Object& Thing(const std::string& name, Kind kind, bool trigger, float x) {
        Object& o = scene.CreateObject(name);
        o.SetPosition(Vector3(x, 0, 0));
        auto* box = o.AddComponent<BoxCollider>();
        box->isTrigger = trigger;
        // Static means no Rigidbody at all, not one that is held still.
        if (kind != Kind::Static) o.AddComponent<Rigidbody>()->isKinematic = kind == Kind::Kinematic;
        o.AddComponent<Probe>();
        return o;
    }
};

}  // namespace

TEST_F(Rules, EachKindOfPairReportsItsOwnEvents) {
    physics.gravity = Vector3(0.0f);
    struct Case {
        Kind a;
        bool aTrigger;
        Kind b;
        bool bTrigger;
        const char* expected;  // what A hears on its first frame
    };
    // The table follows two rules. A pair with a trigger reports trigger events if at least one
    // side has a body, kinematic or not. A pair of solids reports a collision if at least one side
    // is dynamic. Other pairs stay silent, such as a static trigger on a static box or two solid
    // kinematic boxes.
    const Case cases[] = {
        {Kind::Static, true, Kind::Static, false, ""},
        {Kind::Static, false, Kind::Static, false, ""},
        {Kind::Kinematic, false, Kind::Static, false, ""},
        {Kind::Kinematic, false, Kind::Kinematic, false, ""},
        {Kind::Kinematic, false, Kind::Static, true, "TriggerEnter"},
        {Kind::Kinematic, true, Kind::Kinematic, false, "TriggerEnter"},
        {Kind::Dynamic, false, Kind::Static, true, "TriggerEnter"},
        {Kind::Dynamic, true, Kind::Static, true, "TriggerEnter"},
        {Kind::Dynamic, false, Kind::Static, false, "CollisionEnter"},
        {Kind::Dynamic, false, Kind::Kinematic, false, "CollisionEnter"},
        {Kind::Dynamic, false, Kind::Dynamic, false, "CollisionEnter"},
    };
    for (const Case& c : cases) {
        Object& a = Thing("A", c.a, c.aTrigger, 0.0f);
        Object& b = Thing("B", c.b, c.bTrigger, 0.5f);  // half overlapping
        scene.Step();
        auto* pa = a.GetComponent<Probe>();
        auto* pb = b.GetComponent<Probe>();
        // Names the failing row, for example "kinematic vs static trigger".
        const std::string what = std::string(Name(c.a)) + (c.aTrigger ? " trigger" : "") + " vs " + Name(c.b) +
                                 (c.bTrigger ? " trigger" : "");
        // An empty string stands for silence, so its first character is the terminating zero and
        // the other branch runs.
        if (*c.expected) {
            // Must stop the test on a wrong count, because the next lines read the first entry.
            ASSERT_EQ(pa->heard.size(), 1u) << what;
            EXPECT_EQ(pa->heard[0].kind, c.expected) << what;
            EXPECT_EQ(pa->heard[0].other, "B") << what;
            ASSERT_EQ(pb->heard.size(), 1u) << what;  // both sides hear it
            EXPECT_EQ(pb->heard[0].other, "A") << what;
        } else {
            EXPECT_TRUE(pa->heard.empty() && pb->heard.empty()) << what;
        }
        scene.DestroyImmediate(&a);
        scene.DestroyImmediate(&b);
        // A step with both boxes gone lets the world drop the old pair before the next row puts
        // new boxes in the same place.
        scene.Step();
    }
}

TEST_F(Rules, TriggerDoesNotPushAndReportsEnterStayExit) {
    physics.gravity = Vector3(0.0f);
    Volume("Pickup", Vector3(0, 0, 2), Vector3(1, 1, 1), "Pickup");
    Object& model = Walker("Model", Vector3(0, 0, 0));
    auto* rb = model.GetComponent<Rigidbody>();
    auto* probe = model.GetComponent<Probe>();
    rb->velocity = Vector3(0, 0, 3);  // passes through in about half a second
    Frames(60);
    // 60 frames at 3 units per second make 3 units, which holds just if the volume neither pushed
    // nor braked the model.
    EXPECT_NEAR(model.position().z, 3.0f, 1e-3f);  // not slowed down by the volume
    EXPECT_EQ(probe->Count("TriggerEnter", "Pickup"), 1);
    EXPECT_EQ(probe->Count("TriggerExit", "Pickup"), 1);
    // The volume is 1 deep and the model moves 0.05 per frame, so crossing it takes at least 20
    // frames. Ten is a loose lower bound.
    EXPECT_GE(probe->Count("TriggerStay", "Pickup"), 10);
    EXPECT_EQ(probe->First("TriggerEnter")->tag, "Pickup");
    EXPECT_EQ(probe->Count("CollisionEnter"), 0);
}

TEST_F(Rules, CallbacksReachTheBodyObjectWhenTheColliderIsOnAChild) {
    physics.gravity = Vector3(0.0f);
    Object& body = scene.CreateObject("Model");
    body.AddComponent<Rigidbody>();
    auto* bodyProbe = body.AddComponent<Probe>();
    body.AddComponent<BoxCollider>();  // overlaps the feet: parts of one body never touch each other
    Object& feet = scene.CreateObject("Feet", &body);
    feet.AddComponent<SphereCollider>();
    auto* feetProbe = feet.AddComponent<Probe>();
    Volume("Water", Vector3(0, 0, 0), Vector3(2, 1, 2), "Water");
    scene.Step();
    // The box is on the body's own object: the body's components hear both colliders.
    EXPECT_EQ(bodyProbe->Count("TriggerEnter", "Water"), 2);
    // The child hears its own collider alone, not the box on its parent.
    EXPECT_EQ(feetProbe->Count("TriggerEnter", "Water"), 1);
    // The box and the sphere overlap but belong to one body, so they neither report a collision
    // nor push the body away, as the position check shows.
    EXPECT_EQ(bodyProbe->Count("CollisionEnter"), 0);
    EXPECT_EQ(body.position(), Vector3(0.0f));
    // A collider without a body on its own object belongs to the one on its parent.
    EXPECT_EQ(feet.GetComponent<SphereCollider>()->attachedRigidbody(), body.GetComponent<Rigidbody>());
}

TEST_F(Rules, DisabledOrDeactivatedColliderReportsExitAtTheNextStep) {
    physics.gravity = Vector3(0.0f);
    Object& model = Walker("Model", Vector3(0, 0, 0));
    auto* probe = model.GetComponent<Probe>();
    Object& a = Volume("Trigger", Vector3(0, 0, 0), Vector3(1, 1, 1), "FlowerTrigger");
    Object& b = Volume("Other", Vector3(0, 0.2f, 0), Vector3(1, 1, 1), "Water");
    scene.Step();
    ASSERT_EQ(probe->Count("TriggerEnter"), 2);

    // Two ways to leave the world: the collider alone is switched off, or its whole object is.
    // Both must end the contact, although nothing has moved apart.
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    b.SetActive(false);
    scene.Step();
    EXPECT_EQ(probe->Count("TriggerExit", "Trigger"), 1);
    EXPECT_EQ(probe->Count("TriggerExit", "Other"), 1);
    // The pairs are forgotten once their exits are reported, so no later step can report them
    // again.
    EXPECT_EQ(physics.touchingPairCount(), 0u);

    a.GetComponent<BoxCollider>()->SetEnabled(true);  // back: a new enter
    scene.Step();
    // The count goes from 1 to 2: coming back in the same place is a new contact, not a stay.
    EXPECT_EQ(probe->Count("TriggerEnter", "Trigger"), 2);
}

namespace {

// A pickup that removes itself when touched, and one that removes whoever touched it.
class TakeMe : public Component {
public:
    // Picks the victim: the object that was touched by default, the one that touched it when set.
    bool destroyOther = false;
    bool now = false;  // DestroyImmediate instead of at the end of the frame
    void OnTriggerEnter(Collider& other) override {
        Object* target = destroyOther ? other.gameObject() : &object();
        if (now) {
            scene().DestroyImmediate(target);
        } else {
            // The object lives on until the end of the frame, so the other callbacks of this step
            // can still use it.
            scene().Destroy(target);
        }
    }
};

}  // namespace

TEST_F(Rules, CallbacksMayDestroyEitherSideWhileOthersStillHearEverything) {
    physics.gravity = Vector3(0.0f);
    Object& model = Walker("Model", Vector3(0, 0, 0));
    auto* probe = model.GetComponent<Probe>();
    for (int i = 0; i < 3; ++i) {
        // The coins lie at z 0, 0.1 and 0.2 and are 0.5 wide, so all three overlap the model at
        // the origin in the first step.
        Object& p = Volume("Coin" + std::to_string(i), Vector3(0, 0, 0.1f * static_cast<float>(i)), Vector3(0.5f), "Pickup");
        p.AddComponent<TakeMe>();
    }
    scene.Step();
    // All three were entered in the same step; each removed itself and was heard leaving.
    EXPECT_EQ(probe->Count("TriggerEnter"), 3);
    // Exits arrive in the same step as the enters, because objects marked for destruction are
    // removed at the end of that frame.
    EXPECT_EQ(probe->Count("TriggerExit"), 3);
    EXPECT_EQ(scene.Find("Coin0"), nullptr);
    scene.Step();
    // Still 3: the exits reported at removal must not be repeated by the next step.
    EXPECT_EQ(probe->Count("TriggerExit"), 3);
    EXPECT_EQ(physics.touchingPairCount(), 0u);

    // A trap that removes the model: the other trap still hears its enter, nothing crashes.
    Object& t1 = Volume("Trap1", Vector3(0, 0, 0), Vector3(0.5f), "Trap");
    // Takes away the model, and with it the Probe that probe points to, so that pointer must not
    // be used after the next step.
    t1.AddComponent<TakeMe>()->destroyOther = true;
    Object& t2 = Volume("Trap2", Vector3(0, 0, 0), Vector3(0.5f), "Trap");
    auto* t2Probe = t2.AddComponent<Probe>();
    scene.Step();
    EXPECT_EQ(t2Probe->Count("TriggerEnter", "Model"), 1);
    // The second trap hears the model come and go within one step, though the model was already
    // marked for removal by the first.
    EXPECT_EQ(t2Probe->Count("TriggerExit", "Model"), 1);
    EXPECT_EQ(scene.Find("Model"), nullptr);
    scene.Step();
    EXPECT_EQ(physics.touchingPairCount(), 0u);
}

TEST_F(Rules, CallbackMayDestroyObjectsAtOnce) {
    physics.gravity = Vector3(0.0f);
    Walker("Model", Vector3(0, 0, 0));
    Object& coin = Volume("Coin", Vector3(0, 0, 0), Vector3(0.5f), "Pickup");
    coin.AddComponent<TakeMe>()->now = true;
    Object& trap = Volume("Trap", Vector3(0, 0.1f, 0), Vector3(0.5f), "Trap");
    // Goes for the model at once, while the step may still have calls to make for the same
    // objects.
    auto* killer = trap.AddComponent<TakeMe>();
    killer->now = true;
    killer->destroyOther = true;
    scene.Step();  // the coin goes, then the model, in the middle of the calls
    // The search takes in inactive objects, so this shows that the coin is really gone and not
    // just switched off.
    EXPECT_EQ(scene.FindIncludingInactive("Coin"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("Model"), nullptr);
    // The next step has to cope with pairs whose colliders no longer exist, and must leave none of
    // them behind.
    scene.Step();
    EXPECT_EQ(physics.touchingPairCount(), 0u);
}

TEST_F(Rules, CollidersCopiedFromTemplatesTakePartTemplatesDoNot) {
    // The template gets a collider and a body just like its copies, so being a template is what
    // keeps it out of the simulation.
    Object& tpl = scene.CreateTemplate("Crate");
    tpl.AddComponent<BoxCollider>()->size = Vector3(0.5f);
    tpl.AddComponent<Rigidbody>();
    Floor("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Object& a = scene.Instantiate(tpl, nullptr, Vector3(-1, 2, 0), kIdentityRotation);
    Object& b = scene.Instantiate(tpl, nullptr, Vector3(1, 3, 0), kIdentityRotation);
    Frames(120);
    // Both cubes have a side of 0.5 and the ground's top is at 0, so they rest with their centres
    // at 0.25 whatever height they were dropped from.
    EXPECT_NEAR(a.position().y, 0.25f, 0.005f);
    EXPECT_NEAR(b.position().y, 0.25f, 0.005f);
    // Still at its starting place after two seconds, though gravity is on and it has a Rigidbody.
    EXPECT_EQ(tpl.position(), Vector3(0.0f));
}

TEST_F(Rules, QueriesFindSolidCollidersAndSkipTriggersUnlessAsked) {
    Floor("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Volume("Zone", Vector3(0, 2, 0), Vector3(2, 2, 2), "Zone");
    Object& ball = scene.CreateObject("Ball");
    ball.SetPosition(Vector3(3, 0.5f, 0));
    ball.AddComponent<SphereCollider>()->radius = 0.5f;

    RaycastHit hit;
    // The ray passes through Zone, which spans y 1 to 3, and goes on to the ground at 0, because
    // triggers are skipped by default. Hence the distance of 10.
    ASSERT_TRUE(PhysicsWorld::Raycast(scene, Vector3(0, 10, 0), Vector3(0, -1, 0), 100.0f, &hit));
    EXPECT_EQ(hit.object->name(), "Ground");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // The last argument lets triggers count, so Zone's top at 3 is hit after 7 units. The
    // direction has length 2 here, but the distance still comes out in world units.
    ASSERT_TRUE(PhysicsWorld::Raycast(scene, Vector3(0, 10, 0), Vector3(0, -2, 0), 100.0f, &hit, true));
    EXPECT_EQ(hit.object->name(), "Zone");
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    ASSERT_TRUE(PhysicsWorld::Raycast(scene, Vector3(-5, 0.5f, 0), Vector3(1, 0, 0), 100.0f, &hit));
    EXPECT_EQ(hit.object->name(), "Ball");
    // The ball's centre is at x 3 and its radius 0.5, so a ray from the left meets it at 2.5.
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_FALSE(PhysicsWorld::Raycast(scene, Vector3(0, 10, 0), Vector3(0, 1, 0), 100.0f));
    // Ends at y 5, above Zone and the ground, so the length limit is what makes it miss. The hit
    // argument may be left out when just the answer matters.
    EXPECT_FALSE(PhysicsWorld::Raycast(scene, Vector3(0, 10, 0), Vector3(0, -1, 0), 5.0f));

    // The sphere reaches down to y 0.9 and the ball up to 1.0, so they overlap by 0.1. The ground
    // at 0 is out of reach, which leaves one result.
    auto near = PhysicsWorld::OverlapSphere(scene, Vector3(3, 1.2f, 0), 0.3f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject()->name(), "Ball");
    // This sphere lies inside Zone and touches nothing solid, so it finds nothing until triggers
    // are asked for.
    EXPECT_EQ(PhysicsWorld::OverlapSphere(scene, Vector3(0, 2, 0), 0.5f).size(), 0u);
    EXPECT_EQ(PhysicsWorld::OverlapSphere(scene, Vector3(0, 2, 0), 0.5f, true).size(), 1u);
}

TEST_F(Rules, IgnoredLayersPassThroughEachOtherSilentlyAndStillMeetTheRest) {
    physics.gravity = Vector3(0.0f);
    // Given as (10, 8) and asked below as (8, 10): a pair of layers has no order. Layer 10 with
    // itself and with layer 0 stay as they were.
    physics.IgnoreLayerCollision(10, 8);
    EXPECT_FALSE(physics.LayersCollide(8, 10));  // both ways
    EXPECT_TRUE(physics.LayersCollide(10, 10));
    EXPECT_TRUE(physics.LayersCollide(10, 0));

    // A fast light piece flung through the model: it neither pushes it nor is reported.
    Object& model = Walker("Model", Vector3(0, 0, 0));
    model.SetLayer(8);
    Object& piece = Thing("Piece", Kind::Dynamic, false, -1.0f);
    piece.SetLayer(10);
    piece.GetComponent<Rigidbody>()->mass = 0.2f;
    // About 1.67 units per frame. From x -1 the piece passes the model at 0 in the first frame,
    // and within three frames it would be beyond the wall at 3.
    piece.GetComponent<Rigidbody>()->velocity = Vector3(100.0f, 0, 0);
    Object& wall = Thing("Wall", Kind::Static, false, 3.0f);
    Frames(3);
    // Exactly zero: with gravity off, the slightest push from the piece would show here.
    EXPECT_EQ(glm::length(model.GetComponent<Rigidbody>()->velocity), 0.0f);
    EXPECT_TRUE(model.GetComponent<Probe>()->heard.empty());
    EXPECT_LT(piece.position().x, 3.0f);  // the wall on layer 0 still stops it
    EXPECT_GE(piece.GetComponent<Probe>()->Count("CollisionEnter", "Wall"), 1);
    (void)wall;

    // Meeting again once allowed; a layer out of range is refused with a line.
    physics.IgnoreLayerCollision(10, 8, false);
    EXPECT_TRUE(physics.LayersCollide(8, 10));
    ScopedLogCapture log;
    // 32 is the first number past the last layer, 31.
    physics.IgnoreLayerCollision(32, 0);
    EXPECT_TRUE(log->Contains("PhysicsWorld: no layer pair (32, 0); layers are 0 to 31"));
}
