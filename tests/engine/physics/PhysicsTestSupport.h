/*
 * Builds a small scene with its own physics world, fills it with boxes, trigger volumes and
 * capsule bodies, and steps it a set number of frames. While it steps, a component on a body
 * appends one record per contact or trigger callback, stamped with the frame count, and tests then
 * query that list by kind and by the other object's name. Records pile up across steps, so a test
 * that counts a later phase clears the list first. The world is added to the scene in the
 * fixture's constructor, before a test can create objects.
 */
#pragma once
// A scene with physics at 60 frames per second, and a component that writes down every
// contact and trigger callback it hears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace physics_test {

using namespace eng;

struct Heard {
    std::string kind;   // "CollisionEnter", "TriggerExit", ...
    std::string other;  // the other collider's object name
    std::string tag;    // and its tag
    Vector3 normal{0.0f};
    Vector3 relativeVelocity{0.0f};
    int64_t frame = 0;
};

class Probe : public Component {
public:
    std::vector<Heard> heard;

    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& h : heard) n += h.kind == kind;
        return n;
    }
    int Count(const std::string& kind, const std::string& other) const {
        int n = 0;
        for (auto& h : heard) n += h.kind == kind && h.other == other;
        return n;
    }
    // Points into heard, so the pointer holds only until the next Clear or recorded callback; a
    // growing vector may move its elements.
    const Heard* First(const std::string& kind) const {
        for (auto& h : heard)
            if (h.kind == kind) return &h;
        return nullptr;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.kind + ":" + h.other);
        return out;
    }
    void Clear() { heard.clear(); }

private:
    void Note(const char* kind, const Collision& c) {
        heard.push_back({kind, c.gameObject->name(), c.gameObject->tag(), c.normal, c.relativeVelocity,
                         time().frameCount});
    }
    void Note(const char* kind, Collider& c) {
        // A trigger callback passes a collider and no contact data, so the normal and velocity are
        // recorded as zero.
        heard.push_back({kind, c.gameObject()->name(), c.gameObject()->tag(), Vector3(0.0f), Vector3(0.0f),
                         time().frameCount});
    }
};

struct PhysicsScene : ::testing::Test {
    // Declared before scene: members are destroyed in reverse order, so the scene goes first while
    // the system it was given still exists.
    PhysicsWorld physics;
    Scene scene;

    PhysicsScene() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&physics);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step();
    }

    // A static box whose top face is at topY.
    Object& Floor(const std::string& name, const Vector3& center, const Vector3& size, const std::string& tag = "Floor") {
        // The box is placed by its centre, so its top is at center.y + size.y / 2: centre -0.5
        // with height 1 puts it at 0.
        Object& o = scene.CreateObject(name);
        o.SetTag(tag);
        o.SetPosition(center);
        o.AddComponent<BoxCollider>()->size = size;
        return o;
    }

    Object& Volume(const std::string& name, const Vector3& center, const Vector3& size, const std::string& tag) {
        Object& o = Floor(name, center, size, tag);
        o.GetComponent<BoxCollider>()->isTrigger = true;
        return o;
    }

    // An upright capsule body like the runner's model: 1.8 tall, radius 0.3, centred on its object.
    Object& Walker(const std::string& name, const Vector3& at) {
        Object& o = scene.CreateObject(name);
        o.SetTag("Player");
        o.SetPosition(at);
        auto* rb = o.AddComponent<Rigidbody>();
        rb->freezeRotation = true;
        auto* cap = o.AddComponent<CapsuleCollider>();
        // The height includes both round ends, so the straight part is 1.8 - 2 * 0.3 = 1.2 long
        // and the body rests with its position 0.9 above a floor.
        cap->radius = 0.3f;
        cap->height = 1.8f;
        o.AddComponent<Probe>();
        return o;
    }
};

}  // namespace physics_test
