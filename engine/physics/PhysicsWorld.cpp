/*
 * Advances one scene's physics by a frame and tells components what touches what. Simulate copies
 * bodies and colliders from the registry into flat arrays, finds candidate pairs once for the
 * whole frame, then moves bodies and pushes them apart over one or more sub-steps. It writes the
 * poses back to the objects, compares the touching pairs with those of the last step, and sends
 * enter, stay and exit calls, so callbacks run when the scene already holds the new poses. The ray
 * and sphere queries build shapes from the objects' current poses and use nothing stored by a
 * step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/PhysicsShapes.h"

namespace eng {

using physics::Contact;
using physics::Shape;

namespace {

constexpr float kInf = std::numeric_limits<float>::max();
constexpr float kBroadMargin = 0.05f;   // extra room around moving colliders in the broad phase
constexpr float kBounceThreshold = 1.0f;  // slower impacts never bounce (resting contacts stay calm)
// Contacts push without turning bodies, so touching bodies lose their spin this fast
// (per second) instead; otherwise a piece would spin on the floor for ever.
constexpr float kContactSpinDamping = 8.0f;
// Overlaps this small are left alone: pushing them out again and again only burns passes.
constexpr float kPenetrationSlop = 1e-5f;

// A body as the step sees it.
struct Body {
    Rigidbody* rb = nullptr;
    Object* obj = nullptr;
    bool dynamic = false;
    bool freezeRotation = false;
    float invMass = 0.0f;
    float drag = 0.0f, angularDrag = 0.0f;
    Vector3 readP{0.0f};  // where it stood before this step's move
    Vector3 p{0.0f};
    Quaternion q = kIdentityRotation;
    Vector3 v{0.0f}, w{0.0f};
    Vector3 accel{0.0f}, angAccel{0.0f};
    Vector3 frameVel{0.0f};  // kinematic: movement of this step per second
    float smallest = kInf;   // smallest half extent of its solid colliders
    bool touching = false;   // in contact during the current sub-step
    int depth = 0;           // parents above its object
    int firstCol = 0, colCount = 0;  // range in State::bodyCols
};

struct Col {
    Collider* c = nullptr;
    int body = -1;  // -1: static
    int layer = 0;  // of the collider's object
    bool trigger = false;
    Shape local;    // in the body's frame
    Shape world;
    Bounds box;     // broad phase, covering the whole step
};

struct Candidate {
    int a = 0, b = 0;  // a < b (registry order)
    bool trigger = false;
    // Set once a sub-step sees contact and kept for the rest of the frame, so a brief touch still
    // raises events.
    bool touched = false;
    Contact contact;
    Vector3 relVel{0.0f};
};

struct Side {
    // Only compared, never dereferenced: it still identifies the pair after the collider is gone.
    Collider* raw = nullptr;
    Ref<Collider> collider;
    Ref<Rigidbody> body;
};

struct Record {
    Side a, b;
    bool trigger = false;
    Vector3 normal{0, 1, 0};  // from b toward a
    Vector3 point{0.0f};
    Vector3 relVel{0.0f};     // a's velocity minus b's
};

// Identifies a pair whichever way round it was recorded, since KeyOf puts the lower address first.
// The trigger flag is part of it, so a collider switched to a trigger while touching ends one pair
// and begins another.
struct Key {
    const Collider* lo;
    const Collider* hi;
    bool trigger;
    bool operator==(const Key& o) const { return lo == o.lo && hi == o.hi && trigger == o.trigger; }
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<const void*>()(k.lo);
        h ^= std::hash<const void*>()(k.hi) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h ^ static_cast<size_t>(k.trigger);
    }
};

Key KeyOf(const Record& r) {
    return r.a.raw < r.b.raw ? Key{r.a.raw, r.b.raw, r.trigger} : Key{r.b.raw, r.a.raw, r.trigger};
}

enum class CallKind { Enter, Stay, Exit };

struct Call {
    CallKind kind;
    Record rec;
};

Bounds Union(const Bounds& a, const Bounds& b) { return Bounds{glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

Bounds Expand(const Bounds& b, float m) { return Bounds{b.min - Vector3(m), b.max + Vector3(m)}; }

// Cheap test before the exact one: the bounding spheres are further apart than slack.
bool FarApart(const Shape& a, const Shape& b, float slack) {
    const float reach = a.bound + b.bound + slack;
    const Vector3 d = a.center - b.center;
    return glm::dot(d, d) > reach * reach;
}

}  // namespace

struct PhysicsWorld::State {
    const Scene* scene = nullptr;
    std::vector<Record> pairs;  // touching after the last step
    // Maps a pair's key to its place in pairs, so the two must be replaced or rebuilt together.
    std::unordered_map<Key, size_t, KeyHash> index;

    // Scratch, kept to reuse its memory.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> rbs;
    std::vector<Body> bodies;
    std::vector<Col> cols;
    // Indices into cols grouped by body; each Body names its own range.
    std::vector<int> bodyCols;
    std::vector<Candidate> cands;
    std::unordered_map<const Object*, int> bodyOf;
    std::vector<int> order, activeAll, activeMovers, bodyOrder;
    std::vector<Record> newPairs;
    std::vector<Call> calls;
    std::unordered_set<const Collider*> reportedBroken;  // each one logged once
    // Bit b of collides[a]: layers a and b meet. Every pair meets until told otherwise.
    std::array<uint32_t, 32> collides;
    State() { collides.fill(~0u); }
};

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {}
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::touchingPairCount() const { return state_->pairs.size(); }

namespace {
bool IsLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!IsLayer(a) || !IsLayer(b)) {
        Log::Error(Cat("PhysicsWorld: no layer pair (", a, ", ", b, "); layers are 0 to 31"));
        return;
    }
    // Written in both directions, so LayersCollide can test one mask whichever layer comes first.
    auto set = [&](int x, int y) {
        const uint32_t bit = 1u << static_cast<uint32_t>(y);
        auto& mask = state_->collides[static_cast<size_t>(x)];
        mask = ignore ? (mask & ~bit) : (mask | bit);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // A layer outside the table meets every other; the check also keeps the index and the shift in
    // range.
    if (!IsLayer(a) || !IsLayer(b)) return true;
    return (state_->collides[static_cast<size_t>(a)] >> static_cast<uint32_t>(b)) & 1u;
}

void PhysicsWorld::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    Simulate(scene, scene.time().deltaTime);
}

namespace {

// Delivers one call to the components of one side: the collider's object, then the
// body's object when that is another one.
void DeliverSide(CallKind kind, bool trigger, Collider& self, const Ref<Rigidbody>& selfBody, Collider& other,
                 const Collision& collision) {
    Object* so = self.gameObject();
    if (!so) return;
    // Copied with shared ownership, because a callback may add, remove or destroy components while
    // the loop runs. The objects are held for the same reason.
    std::vector<std::shared_ptr<Component>> receivers = so->components();
    std::shared_ptr<Object> keepSelf = so->SelfPtr();
    std::shared_ptr<Object> keepBodyObject;
    if (auto b = selfBody.Lock()) {
        Object* bo = b->gameObject();
        if (bo && bo != so) {
            keepBodyObject = bo->SelfPtr();
            receivers.insert(receivers.end(), bo->components().begin(), bo->components().end());
        }
    }
    for (auto& comp : receivers) {
        // Checked again before each call, as an earlier receiver may have disabled or destroyed
        // this one.
        if (!comp->isActiveAndEnabled() || !comp->gameObject() || comp->gameObject()->IsDestroyed()) continue;
        if (trigger) {
            switch (kind) {
                case CallKind::Enter: comp->OnTriggerEnter(other); break;
                case CallKind::Stay: comp->OnTriggerStay(other); break;
                case CallKind::Exit: comp->OnTriggerExit(other); break;
            }
        } else {
            switch (kind) {
                case CallKind::Enter: comp->OnCollisionEnter(collision); break;
                case CallKind::Stay: comp->OnCollisionStay(collision); break;
                case CallKind::Exit: comp->OnCollisionExit(collision); break;
            }
        }
    }
}

void Deliver(const Call& call) {
    const Record& r = call.rec;
    std::shared_ptr<Collider> ca = r.a.collider.Lock();
    std::shared_ptr<Collider> cb = r.b.collider.Lock();
    if (!ca || !cb || !ca->gameObject() || !cb->gameObject()) return;  // nothing left to name
    // Holding both objects keeps the pointers in toA and toB usable while callbacks on either side
    // destroy things.
    std::shared_ptr<Object> keepA = ca->gameObject()->SelfPtr();
    std::shared_ptr<Object> keepB = cb->gameObject()->SelfPtr();
    std::shared_ptr<Rigidbody> ba = r.a.body.Lock();
    std::shared_ptr<Rigidbody> bb = r.b.body.Lock();

    // The stored normal points from b toward a, which is a's view; b gets the normal and the
    // relative velocity negated.
    Collision toA{cb.get(), cb->gameObject(), bb.get(), r.normal, r.point, r.relVel};
    DeliverSide(call.kind, r.trigger, *ca, r.a.body, *cb, toA);
    Collision toB{ca.get(), ca->gameObject(), ba.get(), -r.normal, r.point, -r.relVel};
    DeliverSide(call.kind, r.trigger, *cb, r.b.body, *ca, toB);
}

void DispatchAll(std::vector<Call>& calls) {
    // Walks a local list, so refilling or clearing the caller's vector from a callback cannot
    // disturb the loop.
    std::vector<Call> list = std::move(calls);
    calls.clear();
    for (const Call& c : list) Deliver(c);
}

}  // namespace

void PhysicsWorld::Simulate(Scene& scene, float dt) {
    State& s = *state_;
    // Pairs from another scene must not be compared with this one's, or they would raise exits
    // here.
    if (s.scene && s.scene != &scene) {
        Log::Error("PhysicsWorld: stepped by another scene; its touching pairs start over");
        s.pairs.clear();
        s.index.clear();
    }
    s.scene = &scene;
    // An unusable frame time turns the step into a contact pass: nothing is integrated, but
    // overlaps are still pushed apart and events sent.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;

    PhysicsRegistry::Snapshot(&scene, s.colliders, s.rbs);

    // --- bodies: take queued moves and forces ---
    s.bodies.clear();
    s.bodyOf.clear();
    for (Rigidbody* rb : s.rbs) {
        Object* o = rb->gameObject();
        if (!o || o->IsDestroyed()) continue;
        Body b;
        b.rb = rb;
        b.obj = o;
        // Read before the queued move is applied, because a kinematic body's frameVel comes from
        // the difference: moving 0.1 in a frame of 0.02 gives 5 per second.
        b.readP = o->position();
        if (rb->movePosition_) o->SetPosition(*rb->movePosition_);
        if (rb->moveRotation_) o->SetRotation(glm::normalize(*rb->moveRotation_));
        b.p = (rb->movePosition_ && !o->parent()) ? *rb->movePosition_ : o->position();
        b.q = o->rotation();
        b.dynamic = !rb->isKinematic;
        b.freezeRotation = rb->freezeRotation;
        // The floor keeps the divisions by mass finite when mass is zero or negative.
        const float mass = std::max(rb->mass, 1e-6f);
        if (b.dynamic) {
            b.invMass = 1.0f / mass;
            b.drag = std::max(rb->drag, 0.0f);
            b.angularDrag = std::max(rb->angularDrag, 0.0f);
            // Impulses are divided by mass and velocity changes are not; both act at once, while
            // forces become an acceleration that is applied over the sub-steps.
            b.v = rb->velocity + rb->impulse_ / mass + rb->velocityChange_;
            b.accel = (rb->useGravity ? gravity : Vector3(0.0f)) + rb->force_ / mass + rb->acceleration_;
            if (!b.freezeRotation) {
                b.w = rb->angularVelocity + rb->angularImpulse_ + rb->angularVelocityChange_;
                b.angAccel = rb->torque_ + rb->angularAcceleration_;
            }
        }
        if (dt > 0.0f && !b.dynamic) b.frameVel = (b.p - b.readP) / dt;
        // Queued input is used up here, so it acts for one step only. It is cleared on kinematic
        // bodies too, which ignore the forces.
        rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vector3(0.0f);
        rb->torque_ = rb->angularAcceleration_ = rb->angularImpulse_ = rb->angularVelocityChange_ = Vector3(0.0f);
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
        for (const Object* a = o->parent(); a; a = a->parent()) ++b.depth;
        s.bodyOf[o] = static_cast<int>(s.bodies.size());
        s.bodies.push_back(b);
    }

    // --- colliders: shapes, in their body's frame when they have one ---
    s.cols.clear();
    for (Collider* c : s.colliders) {
        Object* o = c->gameObject();
        if (!o || o->IsDestroyed()) continue;
        int bi = -1;
        // The first body found on the way up owns the collider, so a child object with its own
        // body is not tied to its parent's.
        for (const Object* a = o; a; a = a->parent()) {
            auto it = s.bodyOf.find(a);
            if (it != s.bodyOf.end()) {
                bi = it->second;
                break;
            }
        }
        // Leaving the collider out also leaves out its pairs, which is how the event pass comes to
        // report exits for a body that stops detecting collisions.
        if (bi >= 0 && !s.bodies[static_cast<size_t>(bi)].rb->detectCollisions) continue;
        Col col;
        col.c = c;
        col.body = bi;
        col.trigger = c->isTrigger;
        col.layer = o->layer();
        col.world = physics::WorldShape(*c);
        const Bounds wb = physics::ShapeBounds(col.world);
        // One test covers all six values, since an infinity or NaN in any of them spoils the sum.
        // A NaN box would also break the ordering that the sort below needs.
        if (!std::isfinite(wb.min.x + wb.min.y + wb.min.z + wb.max.x + wb.max.y + wb.max.z)) {
            if (s.reportedBroken.insert(c).second)
                Log::Error(Cat("PhysicsWorld: the collider of '", o->name(),
                               "' has no finite position or size; it is left out"));
            continue;
        }
        if (bi >= 0) {
            Body& b = s.bodies[static_cast<size_t>(bi)];
            // Stays fixed for the step. Sub-steps rebuild the world shape from it, so repeated
            // moves do not pile up rounding errors in the shape.
            col.local = physics::ToFrame(col.world, b.p, b.q);
            if (!col.trigger) b.smallest = std::min(b.smallest, physics::SmallestHalfExtent(col.world));
            ++b.colCount;
        }
        s.cols.push_back(col);
    }
    // Colliders of each body, for moving them together.
    {
        // Counting sort: colCount gives the size of each body's range, is reset, and then counts
        // up again as the fill position. Counts of 2, 0 and 3 give starts 0, 2 and 2.
        int start = 0;
        for (Body& b : s.bodies) {
            b.firstCol = start;
            start += b.colCount;
            b.colCount = 0;
        }
        s.bodyCols.assign(static_cast<size_t>(start), 0);
        for (size_t i = 0; i < s.cols.size(); ++i) {
            if (s.cols[i].body < 0) continue;
            Body& b = s.bodies[static_cast<size_t>(s.cols[i].body)];
            s.bodyCols[static_cast<size_t>(b.firstCol + b.colCount++)] = static_cast<int>(i);
        }
    }

    // --- sub-steps: equal parts of the frame, finer while a small body moves fast ---
    int n = 0;
    if (dt > 0.0f) {
        // The small reduction absorbs rounding, so a frame that is a whole multiple of maxSubstep
        // gains no extra part: a computed 2.0001 still gives 2.
        const float parts = std::ceil(dt / std::max(maxSubstep, 1e-5f) - 1e-3f);
        n = static_cast<int>(std::clamp(parts, 1.0f, static_cast<float>(std::max(1, maxSubsteps))));
        for (const Body& b : s.bodies) {
            if (!b.dynamic || b.smallest == kInf) continue;
            // Estimates the distance covered this frame. A sub-step should cover at most half the
            // smallest half extent, as far as maxSubsteps allows: 1 unit of travel with smallest
            // 0.25 asks for 8 parts.
            const float travel = (glm::length(b.v) + glm::length(b.accel) * dt) * dt;
            const float limit = std::max(0.5f * b.smallest, 0.005f);
            const float wanted = std::ceil(travel / limit);
            if (wanted > static_cast<float>(n))  // false for NaN
                n = static_cast<int>(std::min(wanted, static_cast<float>(std::max(1, maxSubsteps))));
        }
        n = std::min(n, std::max(1, maxSubsteps));
    }
    const float h = n > 0 ? dt / static_cast<float>(n) : 0.0f;

    // --- broad phase: sweep and prune over the step's whole motion ---
    for (Col& col : s.cols) {
        Bounds bb = physics::ShapeBounds(col.world);
        // Static boxes get no margin: a pair needs at least one collider with a body, and that
        // one's margin covers the gap.
        if (col.body >= 0) {
            const Body& b = s.bodies[static_cast<size_t>(col.body)];
            float margin = contactOffset;
            if (b.dynamic) {
                // The box covers the start and end of an undisturbed flight. The margin adds room
                // for contacts that change the path and for turning, which sweeps a collider
                // further the more it reaches from the body's position.
                const Vector3 d = b.v * dt + b.accel * (0.5f * dt * dt);
                bb = Union(bb, Bounds{bb.min + d, bb.max + d});
                const float reach = glm::length(bb.center() - b.p) + glm::length(bb.size()) * 0.5f;
                const float turn = (glm::length(b.w) + glm::length(b.angAccel) * dt) * dt;
                margin += kBroadMargin + 0.1f * glm::length(d) + std::min(turn, 3.2f) * reach;
            }
            bb = Expand(bb, margin);
        }
        col.box = bb;
    }
    int axis = 0;
    if (!s.cols.empty()) {
        // Sweeps along the axis on which the box centres vary most, because boxes spread out along
        // it overlap less there and fewer pairs reach testPair.
        Vector3 mean(0.0f), sq(0.0f);
        for (const Col& col : s.cols) {
            const Vector3 c = col.box.center();
            mean += c;
            sq += c * c;
        }
        const float inv = 1.0f / static_cast<float>(s.cols.size());
        const Vector3 var = sq * inv - (mean * inv) * (mean * inv);
        axis = var.x >= var.y ? (var.x >= var.z ? 0 : 2) : (var.y >= var.z ? 1 : 2);
    }
    const int ax1 = (axis + 1) % 3, ax2 = (axis + 2) % 3;
    s.order.resize(s.cols.size());
    for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = static_cast<int>(i);
    std::sort(s.order.begin(), s.order.end(), [&](int x, int y) {
        const float mx = s.cols[static_cast<size_t>(x)].box.min[axis], my = s.cols[static_cast<size_t>(y)].box.min[axis];
        // The index breaks ties, so equal minima sort the same way every run.
        return mx < my || (mx == my && x < y);
    });
    s.cands.clear();
    s.activeAll.clear();
    s.activeMovers.clear();
    auto testPair = [&](int i, int j) {
        const Col& A = s.cols[static_cast<size_t>(i)];
        const Col& B = s.cols[static_cast<size_t>(j)];
        if (A.box.min[ax1] > B.box.max[ax1] || B.box.min[ax1] > A.box.max[ax1]) return;
        if (A.box.min[ax2] > B.box.max[ax2] || B.box.min[ax2] > A.box.max[ax2]) return;
        // Colliders of one body move together and are not tested against each other.
        if (A.body >= 0 && A.body == B.body) return;
        if (!LayersCollide(A.layer, B.layer)) return;
        // A solid pair needs a dynamic body that can be pushed. A trigger pair needs just some
        // body, which the sweep below already ensures.
        const bool trig = A.trigger || B.trigger;
        if (!trig) {
            const bool dynA = A.body >= 0 && s.bodies[static_cast<size_t>(A.body)].dynamic;
            const bool dynB = B.body >= 0 && s.bodies[static_cast<size_t>(B.body)].dynamic;
            if (!dynA && !dynB) return;
        }
        Candidate c;
        c.a = std::min(i, j);
        c.b = std::max(i, j);
        c.trigger = trig;
        s.cands.push_back(c);
    };
    auto prune = [&](std::vector<int>& list, float from) {
        // Boxes arrive by rising minimum, so one whose maximum lies before the current minimum
        // cannot meet this or a later box and is dropped for good. After [0, 2] and [1, 5], a box
        // starting at 3 removes the first and is tested against the second.
        size_t k = 0;
        for (int j : list)
            if (s.cols[static_cast<size_t>(j)].box.max[axis] >= from) list[k++] = j;
        list.resize(k);
    };
    for (int i : s.order) {
        const Col& col = s.cols[static_cast<size_t>(i)];
        prune(s.activeAll, col.box.min[axis]);
        prune(s.activeMovers, col.box.min[axis]);
        // A static collider is tested against earlier movers only, so two static ones never form a
        // pair.
        if (col.body >= 0) {
            for (int j : s.activeAll) testPair(i, j);
            s.activeMovers.push_back(i);
        } else {
            for (int j : s.activeMovers) testPair(i, j);
        }
        s.activeAll.push_back(i);
    }
    // Registry order: calls come in the same order every run.
    std::sort(s.cands.begin(), s.cands.end(),
              [](const Candidate& x, const Candidate& y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });

    // --- integration and contacts ---
    auto refresh = [&](Body& b) {
        for (int k = 0; k < b.colCount; ++k) {
            Col& col = s.cols[static_cast<size_t>(s.bodyCols[static_cast<size_t>(b.firstCol + k)])];
            col.world = physics::FromFrame(col.local, b.p, b.q);
        }
    };
    auto bodyOfCol = [&](const Col& col) -> Body* {
        return col.body >= 0 ? &s.bodies[static_cast<size_t>(col.body)] : nullptr;
    };
    // A kinematic body counts with the speed of this frame's move, so a moving platform can drag
    // or knock dynamic bodies although it is not integrated here.
    auto velocityOf = [](const Body* b) -> Vector3 {
        if (!b) return Vector3(0.0f);
        return b->dynamic ? b->v : b->frameVel;
    };

    const int passes = std::max(1, n);
    for (int step = 0; step < passes; ++step) {
        if (n > 0) {
            for (Body& b : s.bodies) {
                if (!b.dynamic) continue;
                // Velocity first, then position from the new velocity: semi-implicit Euler.
                b.v += b.accel * h;
                // Dividing by 1 + drag * h cannot reverse the velocity however large the drag is:
                // drag 10 with h 0.1 halves it.
                if (b.drag > 0.0f) b.v *= 1.0f / (1.0f + b.drag * h);
                b.p += b.v * h;
                if (!b.freezeRotation) {
                    b.w += b.angAccel * h;
                    if (b.angularDrag > 0.0f) b.w *= 1.0f / (1.0f + b.angularDrag * h);
                    if (glm::dot(b.w, b.w) > 0.0f) {
                        const Quaternion spin(0.0f, b.w.x, b.w.y, b.w.z);
                        // A first-order rotation step by the world-space w. The sum leaves unit
                        // length, so it is normalised at once.
                        b.q = glm::normalize(b.q + (spin * b.q) * (0.5f * h));
                    }
                }
                refresh(b);
            }
        }
        // Pairs are solved one after another and each push takes effect at once, so later pairs
        // see the moved shapes and may need another pass. A pass without pushes ends the loop
        // early.
        for (int iter = 0; iter < std::max(1, solverIterations); ++iter) {
            bool pushed = false;
            for (Candidate& cand : s.cands) {
                if (cand.trigger) continue;
                Col& A = s.cols[static_cast<size_t>(cand.a)];
                Col& B = s.cols[static_cast<size_t>(cand.b)];
                // The first pass also counts near contacts within contactOffset as touching; later
                // passes look for real overlap.
                const float slack = iter == 0 ? contactOffset : 0.0f;
                Contact ct;
                if (FarApart(A.world, B.world, slack) || !physics::Collide(A.world, B.world, slack, ct)) continue;
                Body* ba = bodyOfCol(A);
                Body* bb = bodyOfCol(B);
                const Vector3 vrel = velocityOf(ba) - velocityOf(bb);
                if (iter == 0) {
                    // The first touch of the frame fixes relVel, while contact follows the latest
                    // sub-step that touched.
                    if (!cand.touched) cand.relVel = vrel;
                    cand.touched = true;
                    cand.contact = ct;
                    if (ba) ba->touching = true;
                    if (bb) bb->touching = true;
                }
                if (ct.depth <= kPenetrationSlop) continue;
                const float ia = ba && ba->dynamic ? ba->invMass : 0.0f;
                const float ib = bb && bb->dynamic ? bb->invMass : 0.0f;
                const float sum = ia + ib;
                if (sum <= 0.0f) continue;
                pushed = true;
                const Vector3& nrm = ct.normal;
                if (ia > 0.0f) {
                    // The push is shared by inverse mass: masses 1 and 3 with depth 0.4 move the
                    // lighter body by 0.3 and the heavier by 0.1. A static or kinematic partner
                    // takes no share, so the other body gets it whole.
                    ba->p += nrm * (ct.depth * ia / sum);
                    refresh(*ba);
                }
                if (ib > 0.0f) {
                    bb->p -= nrm * (ct.depth * ib / sum);
                    refresh(*bb);
                }
                const float vn = glm::dot(vrel, nrm);
                if (vn >= 0.0f) continue;  // already parting
                const float e = -vn > kBounceThreshold ? 0.5f * (A.c->bounciness + B.c->bounciness) : 0.0f;
                // The impulse that ends the approach: for vn = -4, e = 0.5 and sum = 1, j is 6 and
                // the bodies part at speed 2.
                const float j = -(1.0f + e) * vn / sum;
                if (ia > 0.0f) ba->v += nrm * (j * ia);
                if (ib > 0.0f) bb->v -= nrm * (j * ib);
                const Vector3 vt = vrel - nrm * vn;
                const float lt = glm::length(vt);
                if (lt > 1e-6f) {
                    const float mu = std::max(0.0f, 0.5f * (A.c->friction + B.c->friction));
                    // Friction takes at most mu * j, and at most what stops the sliding; without
                    // the second limit it could reverse the slide.
                    const float jt = std::min(mu * j, lt / sum);
                    const Vector3 t = vt / lt;
                    if (ia > 0.0f) ba->v -= t * (jt * ia);
                    if (ib > 0.0f) bb->v += t * (jt * ib);
                }
            }
            if (!pushed) break;
        }
        for (Body& b : s.bodies) {
            // Scaled by h, so the spin lost over a frame depends little on how many sub-steps it
            // is cut into.
            if (b.touching && b.dynamic && h > 0.0f) b.w *= 1.0f / (1.0f + kContactSpinDamping * h);
            b.touching = false;
        }
        // Triggers are tested after the solver, on the poses in which the bodies end the sub-step,
        // so an overlap that was just pushed out does not count.
        for (Candidate& cand : s.cands) {
            if (!cand.trigger || cand.touched) continue;
            const Col& A = s.cols[static_cast<size_t>(cand.a)];
            const Col& B = s.cols[static_cast<size_t>(cand.b)];
            Contact ct;
            if (!FarApart(A.world, B.world, 0.0f) && physics::Collide(A.world, B.world, 0.0f, ct) && ct.depth > 0.0f) {
                cand.touched = true;
                cand.contact = ct;
                cand.relVel = velocityOf(bodyOfCol(A)) - velocityOf(bodyOfCol(B));
            }
        }
    }

    // --- write back, parents before children ---
    s.bodyOrder.resize(s.bodies.size());
    for (size_t i = 0; i < s.bodyOrder.size(); ++i) s.bodyOrder[i] = static_cast<int>(i);
    // Moving a parent carries its children along, so a child body written first would be shifted
    // off its solved pose.
    std::stable_sort(s.bodyOrder.begin(), s.bodyOrder.end(), [&](int x, int y) {
        return s.bodies[static_cast<size_t>(x)].depth < s.bodies[static_cast<size_t>(y)].depth;
    });
    for (int i : s.bodyOrder) {
        Body& b = s.bodies[static_cast<size_t>(i)];
        if (b.dynamic) {
            b.obj->SetPosition(b.p);
            if (!b.freezeRotation) b.obj->SetRotation(b.q);
            b.rb->velocity = b.v;
            b.rb->angularVelocity = b.freezeRotation ? Vector3(0.0f) : b.w;
        } else {
            b.rb->velocity = b.frameVel;
            b.rb->angularVelocity = Vector3(0.0f);
        }
    }

    // --- events: compare with the pairs of the last step ---
    s.newPairs.clear();
    s.calls.clear();
    std::unordered_map<Key, size_t, KeyHash> newIndex;
    newIndex.reserve(s.cands.size());
    auto sideOf = [&](const Col& col) {
        Side side;
        side.raw = col.c;
        side.collider = Ref<Collider>(col.c);
        if (col.body >= 0) side.body = Ref<Rigidbody>(s.bodies[static_cast<size_t>(col.body)].rb);
        return side;
    };
    for (const Candidate& cand : s.cands) {
        if (!cand.touched) continue;
        Record r;
        r.a = sideOf(s.cols[static_cast<size_t>(cand.a)]);
        r.b = sideOf(s.cols[static_cast<size_t>(cand.b)]);
        r.trigger = cand.trigger;
        r.normal = cand.contact.normal;
        r.point = cand.contact.point;
        r.relVel = cand.relVel;
        const Key key = KeyOf(r);
        if (newIndex.count(key)) continue;
        newIndex.emplace(key, s.newPairs.size());
        s.newPairs.push_back(r);
    }
    // Exits first: leaving one volume and entering the next in a frame reads in that order.
    for (const Record& old : s.pairs)
        if (!newIndex.count(KeyOf(old))) s.calls.push_back(Call{CallKind::Exit, old});
    for (const Record& r : s.newPairs) {
        bool stay = false;
        if (auto it = s.index.find(KeyOf(r)); it != s.index.end()) {
            const Record& old = s.pairs[it->second];
            // The same addresses only mean the same colliders while the old ones live.
            stay = old.a.collider.get() == old.a.raw && old.b.collider.get() == old.b.raw;
        }
        s.calls.push_back(Call{stay ? CallKind::Stay : CallKind::Enter, r});
    }
    // Stored before callbacks run, so touchingPairCount and the scan for destroyed objects below
    // already see this step's pairs.
    s.pairs.swap(s.newPairs);
    s.index.swap(newIndex);
    DispatchAll(s.calls);

    // A callback destroyed a touching object: it is still here to be named, so its
    // partners hear the exit now rather than never.
    for (int round = 0; round < 4; ++round) {
        // Exit callbacks can destroy more objects, so the scan is repeated until it finds nothing
        // to report, at most four times.
        std::vector<Call> exits;
        size_t k = 0;
        for (size_t i = 0; i < s.pairs.size(); ++i) {
            Record& r = s.pairs[i];
            Collider* ca = r.a.collider.get();
            Collider* cb = r.b.collider.get();
            const bool goneA = !ca || !ca->gameObject() || ca->gameObject()->IsDestroyed();
            const bool goneB = !cb || !cb->gameObject() || cb->gameObject()->IsDestroyed();
            if (goneA || goneB) {
                if (ca && cb) exits.push_back(Call{CallKind::Exit, r});
                continue;
            }
            if (k != i) s.pairs[k] = std::move(r);
            ++k;
        }
        if (exits.empty()) break;
        s.pairs.resize(k);
        s.index.clear();
        // Kept pairs have moved down in the vector, so their places are recorded anew.
        for (size_t i = 0; i < s.pairs.size(); ++i) s.index.emplace(KeyOf(s.pairs[i]), i);
        DispatchAll(exits);
    }
}

bool PhysicsWorld::Raycast(const Scene& scene, const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit* hit, bool includeTriggers) {
    const float len = glm::length(direction);
    // The distance test is written as a negation so that NaN is refused too.
    if (len < 1e-9f || !(maxDistance >= 0.0f)) return false;
    const Vector3 d = direction / len;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    PhysicsRegistry::Snapshot(&scene, colliders, bodies);
    float best = kInf;
    RaycastHit found;
    for (Collider* c : colliders) {
        if ((c->isTrigger && !includeTriggers) || !c->gameObject() || c->gameObject()->IsDestroyed()) continue;
        if (Rigidbody* b = c->attachedRigidbody(); b && !b->detectCollisions) continue;
        float t;
        Vector3 nrm;
        // Each hit shortens the ray for the colliders still to come, and a later one at equal
        // distance does not replace it.
        if (physics::RayCast(physics::WorldShape(*c), origin, d, std::min(maxDistance, best), t, nrm) && t < best) {
            best = t;
            found = RaycastHit{c, c->gameObject(), origin + d * t, nrm, t};
        }
    }
    if (best == kInf) return false;
    if (hit) *hit = found;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Scene& scene, const Vector3& center, float radius,
                                                   bool includeTriggers) {
    std::vector<Collider*> colliders, out;
    std::vector<Rigidbody*> bodies;
    PhysicsRegistry::Snapshot(&scene, colliders, bodies);
    Shape probe;
    probe.center = probe.p0 = probe.p1 = center;
    // The probe is a sphere in Shape's terms, a segment with both ends at the centre; a negative
    // radius counts as zero.
    probe.radius = std::max(radius, 0.0f);
    for (Collider* c : colliders) {
        if ((c->isTrigger && !includeTriggers) || !c->gameObject() || c->gameObject()->IsDestroyed()) continue;
        if (Rigidbody* b = c->attachedRigidbody(); b && !b->detectCollisions) continue;
        Contact ct;
        // A depth of exactly 0 counts, so colliders just touching the sphere are included.
        if (physics::Collide(probe, physics::WorldShape(*c), 0.0f, ct) && ct.depth >= 0.0f) out.push_back(c);
    }
    return out;
}

}  // namespace eng
