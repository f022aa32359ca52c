/*
 * Turns the object in each LateUpdate by the flat direction to a cached camera, which is looked up
 * again when it is gone or inactive.
 */
#include "audio/Billboard.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace {
constexpr const char* kMainCamera = "Main Camera";
}

void Billboard::LateUpdate() {
    eng::Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = nullptr;
        if (eng::Object* main = scene().Find(kMainCamera)) cam = main->GetComponent<eng::Camera>();
        if (!cam || !cam->isActiveAndEnabled()) cam = scene().FindFirstOfType<eng::Camera>();
        camera_ = eng::Ref<eng::Camera>(cam);
        if (!cam) return;
    }
    eng::Object& self = object();
    const eng::Vector3 at = self.position();
    eng::Vector3 to = cam->object().position() - at;
    to.y = 0.0f;  // the camera taken at the object's own height: the object stays upright
    // Within 0.0001 units sideways of the camera (1e-8 squared) there is no usable heading, so the
    // last rotation stays.
    if (to.x * to.x + to.z * to.z < 1e-8f) return;
    self.SetRotation(eng::LookRotation(to));
}
