/*
 * Runs the life of objects and components: building and copying trees, waking them, stepping them
 * through each frame and taking them down. components_ holds the registered components in creation
 * order, and a component's order_ is both its slot there and the sort key of the lists that Step
 * walks. Relist keeps those lists in line with a component's state. Destroying during a frame
 * mostly just queues; Step empties the queues last, and only then are freed slots closed up and
 * order_ values renumbered.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

Scene::Scene() = default;

Scene::~Scene() {
    // Stopped again at the end, because OnDisable and OnDestroy handlers run in between and could
    // start new routines.
    routines_.StopEverything();
    // A copy, because DestroyNow erases each root from roots_.
    auto roots = roots_;
    for (auto& r : roots) DestroyNow(r.get());
    roots_.clear();
    templates_.clear();
    routines_.StopEverything();
}

void Scene::FinishLoading() {
    // Cleared before any handler runs, so an object that a handler activates is woken by
    // OnObjectActiveChanged instead of being passed over.
    loading_ = false;
    // Awake every component of an active object in creation order, then OnEnable.
    const size_t n = components_.size();
    // Visits only components registered before the first Awake. A slot can be null when a handler
    // has destroyed its component.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && !c->destroyed_ && c->object_->activeInHierarchy() && !c->awoken_) {
            // Set before the call, so a wake triggered from inside Awake does not run it twice.
            c->awoken_ = true;
            c->Awake();
        }
    }
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->destroyed_ && c->isActiveAndEnabled() && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    auto o = std::make_shared<Object>(this, std::move(name));
    Object* raw = o.get();
    if (parent) {
        raw->template_ = parent->template_;
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
        // A new object's own flag is on, so its activity is its parent's; below a template it
        // stays inactive.
        raw->activeInHierarchy_ = !raw->template_ && parent->activeInHierarchy_;
    } else {
        roots_.push_back(std::move(o));
    }
    return *raw;
}

Object& Scene::CreateTemplate(std::string name) {
    auto o = std::make_shared<Object>(this, std::move(name));
    o->template_ = true;
    o->activeInHierarchy_ = false;
    Object* raw = o.get();
    templates_.push_back(std::move(o));
    return *raw;
}

Object& Scene::CreateTemplateChild(std::string name, Object& templateParent) {
    return CreateObject(std::move(name), &templateParent);
}

// Copies the tree without registering or waking anything; Instantiate does that afterwards. The
// map pairs each source object and component with its copy, so that references can be redirected
// once the whole tree exists.
std::shared_ptr<Object> Scene::CloneTree(const Object& src, Scene* scene, CloneMap& map) {
    auto o = std::make_shared<Object>(scene, src.name_);
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    map.AddObject(&src, o);
    for (auto& c : src.components_) {
        std::shared_ptr<Component> copy = c->Clone();
        if (!copy) {
            Log::Error(Cat("Instantiate: ", c->TypeName(), " on '", src.name_, "' cannot be copied, skipped"));
            continue;
        }
        copy->object_ = o.get();
        map.AddComponent(c.get(), copy);
        o->components_.push_back(std::move(copy));
    }
    for (auto& ch : src.children_) {
        auto cc = CloneTree(*ch, scene, map);
        cc->parent_ = o.get();
        o->children_.push_back(std::move(cc));
    }
    return o;
}

namespace {
void ForEachPreOrder(Object* o, const std::function<void(Object*)>& fn) {
    fn(o);
    // Taken after fn has run, so children fn adds are visited; the shared pointers keep them alive
    // if a later call detaches them.
    auto kids = o->children();
    for (auto& c : kids) ForEachPreOrder(c.get(), fn);
}
}  // namespace

Object& Scene::Instantiate(const Object& original, Object* parent, const Vector3& position,
                           const Quaternion& rotation) {
    Object& o = Instantiate(original, parent);
    o.SetPosition(position);
    o.SetRotation(rotation);
    return o;
}

Object& Scene::Instantiate(const Object& original, Object* parent) {
    CloneMap map;
    std::shared_ptr<Object> copy = CloneTree(original, this, map);
    Object* raw = copy.get();
    for (auto& ch : copy->children_) (void)ch;
    // Remap references inside the copied tree.
    ForEachPreOrder(raw, [&](Object* o) {
        for (auto& c : o->components_) c->RemapRefs(map);
    });
    bool intoTemplate = parent && parent->template_;
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(copy);
    } else {
        roots_.push_back(copy);
    }
    // A copy placed below a template becomes template too: its components are not registered or
    // woken.
    if (intoTemplate) {
        ForEachPreOrder(raw, [](Object* o) {
            o->template_ = true;
            o->activeInHierarchy_ = false;
        });
        return *raw;
    }
    // Register components, compute activity, then wake in tree order.
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    // Activity is set before Register, since Register calls Relist, which reads it. The whole tree
    // is registered before the first component wakes, so an Awake can already find the copy's
    // other active components by type.
    std::function<void(Object*, bool)> setup = [&](Object* o, bool pa) {
        o->activeInHierarchy_ = pa && o->activeSelf_;
        for (auto& c : o->components_) Register(c.get());
        for (auto& ch : o->children_) setup(ch.get(), o->activeInHierarchy_);
    };
    setup(raw, parentActive);
    // While loading, waking is left to FinishLoading, which goes through components_.
    if (!loading_) {
        ForEachPreOrder(raw, [&](Object* o) {
            if (!o->activeInHierarchy_) return;
            // A copy, since Awake or OnEnable may add or remove components on this object.
            auto comps = o->components_;
            for (auto& c : comps) WakeComponent(c.get());
        });
    }
    return *raw;
}

void Scene::Register(Component* c) {
    // Must be set before Relist, because the lists are sorted by it and Unregister uses it as an
    // index.
    c->order_ = components_.size();
    components_.push_back(c);
    c->registered_ = true;
    Relist(c);
}

void Scene::Unregister(Component* c) {
    Unlist(c);
    c->registered_ = false;
    if (c->order_ < components_.size() && components_[c->order_] == c) {
        // The slot is emptied, not erased, so the other components' order_ values still match
        // their slots until ProcessDestroyQueue closes the gaps.
        components_[c->order_] = nullptr;
        dirtyComponents_ = true;
    }
}

// The binary search relies on items being sorted by order_. The version change tells a running
// Walk that its index may no longer be right.
void Scene::ComponentList::Insert(Component* c) {
    auto at = std::lower_bound(items.begin(), items.end(), c, [](const Component* a, const Component* b) {
        return a->order_ < b->order_;
    });
    items.insert(at, c);
    ++version;
}

void Scene::ComponentList::Erase(Component* c) {
    auto at = std::lower_bound(items.begin(), items.end(), c, [](const Component* a, const Component* b) {
        return a->order_ < b->order_;
    });
    if (at != items.end() && *at == c) {
        items.erase(at);
        ++version;
    }
}

// Works out the wanted lists as a bit mask and touches only those that differ from listedIn_. For
// a component with no listed kind that has just started, listedIn_ is 001 and want is 110, so
// change is 111: it leaves the start list and joins the update and late lists. If any condition
// below fails, want is 0 and it leaves every list.
void Scene::Relist(Component* c) {
    const Object* o = c->object_;
    uint32_t want = 0;
    if (c->registered_ && c->enabled_ && !c->destroyed_ && o && o->activeInHierarchy_ && !o->template_) {
        want = c->kinds_;
        if (!c->started_) {
            want |= 1u << kStartList;
        } else {
            if (!c->noUpdate_) want |= 1u << kUpdateList;
            if (!c->noLateUpdate_) want |= 1u << kLateList;
        }
    }
    for (uint32_t change = want ^ c->listedIn_; change != 0; change &= change - 1) {
        const uint32_t bit = static_cast<uint32_t>(__builtin_ctz(change));
        if (want & (1u << bit))
            lists_[bit].Insert(c);
        else
            lists_[bit].Erase(c);
    }
    c->listedIn_ = want;
}

void Scene::Unlist(Component* c) {
    for (uint32_t in = c->listedIn_; in != 0; in &= in - 1) lists_[__builtin_ctz(in)].Erase(c);
    c->listedIn_ = 0;
}

// Survives changes made by fn by remembering the last order_ visited, not the position. With
// orders 2, 5, 9, if 5 removes itself, the next index 2 would be past the end; searching for the
// first order above 5 gives index 1, which is 9. A component inserted with a lower order than the
// last is not visited in this walk.
template <typename Fn>
void Scene::Walk(ComponentList& list, size_t limit, Fn fn) {
    size_t i = 0;
    uint64_t seen = list.version;
    bool visited = false;
    size_t last = 0;
    for (;;) {
        if (list.version != seen) {
            // fn changed the list: go on after the last one visited.
            seen = list.version;
            i = visited ? static_cast<size_t>(std::upper_bound(list.items.begin(), list.items.end(), last,
                                                                [](size_t order, const Component* c) {
                                                                    return order < c->order_;
                                                                }) -
                                               list.items.begin())
                        : 0;
        }
        if (i >= list.items.size()) return;
        Component* c = list.items[i];
        if (c->order_ >= limit) return;  // created during this frame: from the next one on
        last = c->order_;
        visited = true;
        ++i;
        fn(c);
    }
}

size_t Scene::ComponentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

void Scene::WakeComponent(Component* c) {
    if (c->destroyed_ || !c->object_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Checked afresh, because Awake may have disabled or destroyed the component or deactivated
    // its object.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && c->object_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Scene::SetComponentActive(Component* c, bool nowActive) {
    if (nowActive) {
        WakeComponent(c);
    } else {
        // OnDisable is called only to match an earlier OnEnable, while routines are stopped either
        // way.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        routines_.StopAll(c);
    }
}

void Scene::OnObjectActiveChanged(Object* o, bool nowActive) {
    if (o->template_) return;
    // All lists are updated before the first handler runs, so a handler that searches by type sees
    // the new state of the whole object. During loading only the lists change.
    for (auto& c : o->components_) Relist(c.get());
    if (loading_) return;
    auto comps = o->components_;
    for (auto& c : comps) SetComponentActive(c.get(), nowActive);
}

void Scene::Destroy(Object* obj) {
    if (!obj || obj->destroyed_) return;
    if (obj->template_) {
        DestroyImmediate(obj);
        return;
    }
    // The whole subtree reads as destroyed at once, which stops its Update and LateUpdate calls,
    // but only the top object is queued; DestroyNow takes the children along.
    ForEachPreOrder(obj, [](Object* o) { o->destroyed_ = true; });
    destroyQueue_.push_back(obj->weak_from_this());
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // destroyed_ stays false until FinalizeComponent, so the component runs on this frame. Queuing
    // it twice does no harm, as the second FinalizeComponent returns at once.
    destroyComponentQueue_.push_back(c->weak_from_this());
}

void Scene::DestroyImmediate(Object* obj) {
    if (!obj) return;
    ForEachPreOrder(obj, [](Object* o) { o->destroyed_ = true; });
    DestroyNow(obj);
}

void Scene::FinalizeComponent(Component* c) {
    if (c->destroyed_) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    routines_.StopAll(c);
    // Set before Relist, which then drops the component from its lists, and before OnDestroy, so
    // destroying it again from there does nothing.
    c->destroyed_ = true;
    Relist(c);
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
}

void Scene::DestroyNow(Object* obj) {
    // Holds the object while its owner's pointer is erased below.
    std::shared_ptr<Object> keep = obj->shared_from_this();
    // Children first, so a parent's OnDestroy sees its children already gone.
    auto kids = obj->children_;
    for (auto& ch : kids) DestroyNow(ch.get());
    auto comps = obj->components_;
    for (auto& c : comps) {
        if (obj->template_) {
            c->destroyed_ = true;
        } else {
            FinalizeComponent(c.get());
        }
    }
    obj->destroyed_ = true;
    obj->activeInHierarchy_ = false;
    // Picks the list that owns the object, so it must run before parent_ is cleared.
    auto& list = obj->parent_ ? obj->parent_->children_ : (obj->template_ ? templates_ : roots_);
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    obj->parent_ = nullptr;
    // Cached world values were worked out through the old parent, and a handle held elsewhere may
    // still read them.
    obj->MarkSubtreeStale();
}

void Scene::ProcessDestroyQueue() {
    // Destruction may queue more destruction (OnDestroy): loop until quiet.
    for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
        // Taken out of the member first, so whatever handlers queue lands in the next round.
        // Anything left after 16 rounds waits for the next frame.
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& w : comps) {
            if (auto c = w.lock()) {
                Object* o = c->object_;
                FinalizeComponent(c.get());
                if (o) {
                    auto& v = o->components_;
                    v.erase(std::remove(v.begin(), v.end(), c), v.end());
                }
            }
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objs)
            if (auto o = w.lock()) DestroyNow(o.get());
    }
    // Closes the gaps: A, null, B, null, C becomes A, B, C with orders 0, 1, 2. Relative order is
    // unchanged, so the sorted lists stay valid without rebuilding.
    if (dirtyComponents_) {
        size_t j = 0;
        for (size_t i = 0; i < components_.size(); ++i) {
            if (components_[i]) {
                components_[i]->order_ = j;
                components_[j++] = components_[i];
            }
        }
        components_.resize(j);
        dirtyComponents_ = false;
    }
}

Object* Scene::Find(std::string_view name) const {
    std::function<Object*(Object*)> rec = [&](Object* o) -> Object* {
        // An inactive object's descendants are inactive too, so the branch can be skipped. Objects
        // marked by Destroy are still found until they are removed.
        if (!o->activeInHierarchy_) return nullptr;
        if (o->name_ == name) return o;
        for (auto& c : o->children_)
            if (Object* f = rec(c.get())) return f;
        return nullptr;
    };
    for (auto& r : roots_)
        if (Object* f = rec(r.get())) return f;
    return nullptr;
}

Object* Scene::FindIncludingInactive(std::string_view name) const {
    for (auto& r : roots_) {
        if (r->name_ == name) return r.get();
        if (Object* f = r->FindDescendant(name)) return f;
    }
    return nullptr;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    std::function<void(Object*)> rec = [&](Object* o) {
        if (!o->activeInHierarchy_) return;
        if (o->tag_ == tag) out.push_back(o);
        for (auto& c : o->children_) rec(c.get());
    };
    for (auto& r : roots_) rec(r.get());
    return out;
}

void Scene::AddSystem(SceneSystem* system) {
    // A system added twice would otherwise step twice in each phase.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Scene::RemoveSystem(SceneSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Scene::RunPhase(FramePhase p) {
    // A copy, so a system may add or remove systems while stepping; the change takes effect from
    // the next phase.
    auto systems = systems_;
    for (auto* s : systems) s->Step(*this, p);
}

void Scene::Step(float realDeltaSeconds) {
    if (loading_) FinishLoading();
    time_.BeginFrame(realDeltaSeconds);
    routines_.BeginFrame();
    mainThread_.Drain();
    RunPhase(FramePhase::Input);

    // Components created from here on wait for the next frame.
    const size_t n = components_.size();
    // Slots are not closed up before the end of the frame, so n stays a valid limit for all three
    // walks.
    Walk(lists_[kStartList], n, [this](Component* c) {
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            // Moves the component to the update and late lists before Start, so it can get its
            // first Update in this same frame.
            Relist(c);
            c->Start();
        }
    });
    Walk(lists_[kUpdateList], n, [this](Component* c) {
        if (c->noUpdate_) {
            Relist(c);  // its type has no Update
            return;
        }
        if (c->started_ && c->isActiveAndEnabled() && !c->object_->destroyed_) c->Update();
    });
    routines_.ResumeFrame(time_.time);
    RunPhase(FramePhase::Physics);
    Walk(lists_[kLateList], n, [this](Component* c) {
        if (c->noLateUpdate_) {
            Relist(c);
            return;
        }
        if (c->started_ && c->isActiveAndEnabled() && !c->object_->destroyed_) c->LateUpdate();
    });
    RunPhase(FramePhase::Animation);
    RunPhase(FramePhase::Audio);
    routines_.ResumeEndOfFrame();
    // Runs last, so queued objects stay in place while this frame's handlers, systems and routines
    // run.
    ProcessDestroyQueue();
}

}  // namespace eng
