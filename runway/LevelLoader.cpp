/*
 * Turns the JSON files of one location into scene objects. LoadLocationLevels scans the folder,
 * parses each numbered file into a LevelFile and hands it to BuildLevel, which makes an inactive
 * tree with a RunwayPath on its root; location.json becomes a LocationFile and then the scenery.
 * Parsing and building are kept apart: Reader remembers the first fault, Parse returns nothing if
 * there was one, and so no object is made from a faulty file. Faults are logged and cost one level
 * or the location's look, not the whole load. The returned list is indexed by level number, with
 * empty references where a level could not be loaded.
 */
#include "runway/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "runway/HitObject.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/TemplateLibrary.h"
#include "runway/TutorialTurnArrows.h"

namespace {

using Json = nlohmann::json;

// The box hangs below the waypoints' height, so this changes how deep the floor goes and not where
// its top lies.
constexpr float kFloorThickness = 0.5f;
constexpr float kOutOfBoundsMargin = 3.0f;  // beyond the runway's extent, for the side volumes
constexpr float kOutOfBoundsDepth = 1.5f;   // below the floor top, where the lower volume starts

// Strict reading: the first fault stops the file, and names where it is.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Later faults are dropped, so the message names the earliest one and the parsers can read on
    // without testing after each call. It returns void, which lets the void readers write "return
    // Fail(...)".
    void Fail(std::string_view where, std::string_view message) {
        if (failed_) return;
        failed_ = true;
        error_ = where.empty() ? std::string(message) : eng::Cat(where, ": ", message);
    }

    // Unknown keys are warned about and do not fail the file. obj must be a JSON object, because
    // key() throws on the iterator of an array; the callers test that first. A key added to a
    // parser has to be added to its list too, or it is read and still reported as ignored.
    void CheckKeys(const Json& obj, std::initializer_list<std::string_view> known, std::string_view where) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                eng::Log::Warning(eng::Cat("Level file ", source_, ": ", where.empty() ? "top level" : where,
                                           ": unknown key \"", it.key(), "\" ignored"));
        }
    }

    // The pointer leads into the parsed document and is good only while that lives. A key whose
    // value is null counts as present, so "camera": null is a wrong type and not a missing camera.
    const Json* Member(const Json& obj, const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // Null means either that the key is absent or that it holds the wrong type; failed() tells the
    // two apart, as the camera branch of LevelFile::Parse does.
    const Json* Object(const Json& obj, const char* key, std::string_view where) {
        const Json* m = Member(obj, key);
        if (m && !m->is_object()) {
            Fail(where, eng::Cat("\"", key, "\" must be an object"));
            return nullptr;
        }
        return m;
    }

    // An absent key leaves out untouched, so the default already in the field stands. The other
    // readers that take a key do the same; a key that must be there is tested with Member by the
    // caller.
    void String(const Json& obj, const char* key, std::string& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        if (!m->is_string()) return Fail(where, eng::Cat("\"", key, "\" must be a string"));
        out = m->get<std::string>();
    }

    // A number that ToFiniteFloat turns down gets the same message as a value that is not a number
    // at all.
    void Number(const Json& obj, const char* key, float& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        const auto v = m->is_number() ? eng::ToFiniteFloat(m->get<double>()) : std::nullopt;
        if (!v) return Fail(where, eng::Cat("\"", key, "\" must be a number"));
        out = *v;
    }

    // The value must be written as an integer: 3 is accepted, 3.0 is not. The range test is made
    // on the 64-bit value, so the cast to int loses nothing; 2000000 is refused.
    void Integer(const Json& obj, const char* key, int& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        if (!m->is_number_integer()) return Fail(where, eng::Cat("\"", key, "\" must be a whole number"));
        const auto v = m->get<int64_t>();
        if (v < -1000000 || v > 1000000) return Fail(where, eng::Cat("\"", key, "\" is out of range"));
        out = static_cast<int>(v);
    }

    // Accepts the JSON words true and false; 0, 1 and "true" are faults.
    void Bool(const Json& obj, const char* key, bool& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        if (!m->is_boolean()) return Fail(where, eng::Cat("\"", key, "\" must be true or false"));
        out = m->get<bool>();
    }

    // Writes part by part, so a fault can leave out half filled: [1, "a", 3] sets x to 1 and then
    // fails. Callers must go by the result or by failed() and not use the vector after a fault.
    bool Vector(const Json& value, eng::Vector3& out, std::string_view where) {
        if (!value.is_array() || value.size() != 3) {
            Fail(where, "must be three numbers [x, y, z]");
            return false;
        }
        for (size_t i = 0; i < 3; ++i) {
            const auto v = value[i].is_number() ? eng::ToFiniteFloat(value[i].get<double>()) : std::nullopt;
            if (!v) {
                Fail(where, "must be three numbers [x, y, z]");
                return false;
            }
            out[static_cast<int>(i)] = *v;
        }
        return true;
    }

    // Joins where and key into a place such as "camera.position", so that the message points at
    // the exact value.
    void Vector(const Json& obj, const char* key, eng::Vector3& out, std::string_view where) {
        if (const Json* m = Member(obj, key)) Vector(*m, out, where.empty() ? std::string(key) : eng::Cat(where, ".", key));
    }

    // Appends to out and stops at the first bad point. The place counts from 0: a fault in the
    // third waypoint is reported at "waypoints[2]".
    void Points(const Json& obj, const char* key, std::vector<eng::Vector3>& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        const std::string place = where.empty() ? std::string(key) : eng::Cat(where, ".", key);
        if (!m->is_array()) return Fail(place, "must be a list of [x, y, z] points");
        for (size_t i = 0; i < m->size() && !failed_; ++i) {
            eng::Vector3 p{0.0f};
            if (Vector((*m)[i], p, eng::Cat(place, "[", static_cast<uint64_t>(i), "]"))) out.push_back(p);
        }
    }

    // Names before a bad entry stay in out, which does no harm because the failed flag makes Parse
    // drop the whole level.
    void Names(const Json& obj, const char* key, std::vector<std::string>& out, std::string_view where) {
        const Json* m = Member(obj, key);
        if (!m) return;
        if (!m->is_array()) return Fail(where, eng::Cat("\"", key, "\" must be a list of names"));
        for (const Json& n : *m) {
            if (!n.is_string()) return Fail(where, eng::Cat("\"", key, "\" must be a list of names"));
            out.push_back(n.get<std::string>());
        }
    }

private:
    std::string source_;
    bool failed_ = false;
    std::string error_;
};

eng::Object& Child(eng::Scene& scene, eng::Object& parent, std::string name) {
    return scene.CreateObject(std::move(name), &parent);
}

// Gets a collider and no renderer, so it is not drawn; other code can know it by its tag.
eng::Object& TriggerBox(eng::Scene& scene, eng::Object& parent, std::string name, const std::string& tag,
                        const eng::Vector3& center, const eng::Vector3& size) {
    eng::Object& o = Child(scene, parent, std::move(name));
    o.SetTag(tag);
    o.SetPosition(center);
    auto* box = o.AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o;
}

// The floor of one leg: a box from a to b, widened by half the runway's width at both ends so
// that consecutive legs overlap at their corner.
void BuildLeg(eng::Scene& scene, eng::Object& floor, size_t index, const eng::Vector3& a, const eng::Vector3& b,
              float width) {
    eng::Vector3 along = b - a;
    // Height is dropped so that the length is measured along the ground and the box lies level
    // even when a and b differ in height.
    along.y = 0.0f;
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    eng::Object& leg = Child(scene, floor, eng::Cat("Leg ", static_cast<uint64_t>(index)));
    const eng::Vector3 mid = (a + b) * 0.5f;
    // The centre sits half a thickness below the lower of the two ends, which puts the top face
    // exactly at that height. With both ends at 0 the centre is at -0.25 and the box reaches from
    // -0.5 to 0.
    leg.SetPosition(eng::Vector3(mid.x, std::min(a.y, b.y) - kFloorThickness * 0.5f, mid.z));
    // Two points above each other give no direction to look along, so the box then keeps its
    // default rotation.
    if (length > 0.0f) leg.SetRotation(eng::LookRotation(along));
    // The long side is the local z axis, which LookRotation turns along the leg. A leg from z = 0
    // to z = 10 with width 2 is 12 long and covers -1 to 11, so the square at each corner is
    // filled by both legs.
    const eng::Vector3 size(width, kFloorThickness, length + width);
    auto* box = leg.AddComponent<eng::BoxCollider>();
    box->size = size;
    auto* mesh = leg.AddComponent<eng::MeshRenderer>();
    mesh->shape = eng::PrimitiveShape::Box;
    mesh->size = size;
    mesh->material.color = eng::Vector4(0.95f, 0.93f, 0.96f, 1.0f);
}

void BuildOutOfBounds(eng::Scene& scene, eng::Object& parent, const LevelFile& level) {
    // Starts inside out, with lo high and hi low, so that the first waypoint replaces both. This
    // needs at least one waypoint; Parse asks for three.
    eng::Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& p : level.waypoints) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The floor reaches half its width past the outer waypoints, and the margin counts from there
    // with some to spare. With a width of 2, m is 5, the floor of an axis-aligned leg ends 1
    // beyond the waypoint and 4 units are left before the wall.
    const float m = kOutOfBoundsMargin + level.floorWidth;
    lo -= eng::Vector3(m, 0.0f, m);
    hi += eng::Vector3(m, 0.0f, m);
    // The margin leaves y alone, so this is the height of the lowest waypoint.
    const float floorY = lo.y;
    eng::Object& oob = Child(scene, parent, "OutOfBounds");
    const eng::Vector3 center((lo.x + hi.x) * 0.5f, 0.0f, (lo.z + hi.z) * 0.5f);
    const float sizeX = hi.x - lo.x, sizeZ = hi.z - lo.z;
    // Below: a model that left the runway falls into it.
    const float depth = 20.0f;
    // The centre lies half the depth under the top face. For a floor at 0 the volume reaches from
    // -1.5 down to -21.5, and it sticks out 20 units past the walls' inner faces on each side.
    TriggerBox(scene, oob, "Below", "OutOfBounds",
               eng::Vector3(center.x, floorY - kOutOfBoundsDepth - depth * 0.5f, center.z),
               eng::Vector3(sizeX + 2.0f * depth, depth, sizeZ + 2.0f * depth));
    // Beside: walls around the whole runway, for anything that gets that far without falling.
    const float wallHeight = 8.0f, wall = 1.0f;
    // The walls start at the height where the lower volume has its top, so no gap is left between
    // them: for a floor at 0 they reach from -1.5 to 6.5.
    const float wallY = floorY - kOutOfBoundsDepth + wallHeight * 0.5f;
    // The left and right walls are one wall thickness longer at each end and so fill the corners.
    // The back and front walls span just sizeX between them, and the four meet without a gap or an
    // overlap.
    TriggerBox(scene, oob, "Left", "OutOfBounds", eng::Vector3(lo.x - wall * 0.5f, wallY, center.z),
               eng::Vector3(wall, wallHeight, sizeZ + 2.0f * wall));
    TriggerBox(scene, oob, "Right", "OutOfBounds", eng::Vector3(hi.x + wall * 0.5f, wallY, center.z),
               eng::Vector3(wall, wallHeight, sizeZ + 2.0f * wall));
    TriggerBox(scene, oob, "Back", "OutOfBounds", eng::Vector3(center.x, wallY, lo.z - wall * 0.5f),
               eng::Vector3(sizeX, wallHeight, wall));
    TriggerBox(scene, oob, "Front", "OutOfBounds", eng::Vector3(center.x, wallY, hi.z + wall * 0.5f),
               eng::Vector3(sizeX, wallHeight, wall));
}

// A name that is not found is logged and skipped, so the result can be shorter than names and the
// indexes need not match. Without a library each name is reported and the list comes back empty. A
// name given twice yields two entries.
std::vector<eng::Ref<eng::Object>> ResolveTemplates(const std::vector<std::string>& names,
                                                    const TemplateLibrary* templates, std::string_view level) {
    std::vector<eng::Ref<eng::Object>> out;
    for (const auto& name : names) {
        eng::Object* t = templates ? templates->Find(name) : nullptr;
        if (t)
            out.emplace_back(t);
        else
            eng::Log::Error(eng::Cat("Level ", level, ": obstacle template '", name, "' not found, left out"));
    }
    return out;
}

// [r, g, b] or [r, g, b, a], each part from 0 to 1.
bool ReadColor(Reader& r, const Json& value, eng::Vector4& out, std::string_view where) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        r.Fail(where, "must be a colour [r, g, b] or [r, g, b, a]");
        return false;
    }
    // Starts as opaque white, so a colour of three parts gets an alpha of 1. The parts are
    // collected here and copied to out at the end, which leaves out as it was when a part is
    // faulty.
    eng::Vector4 c(1.0f);
    for (size_t i = 0; i < value.size(); ++i) {
        // Anything but a number becomes -1 and is then caught by the range test, so one message
        // covers both faults.
        const double v = value[i].is_number() ? value[i].get<double>() : -1.0;
        if (!(v >= 0.0 && v <= 1.0)) {
            r.Fail(where, "colour parts are numbers from 0 to 1");
            return false;
        }
        c[static_cast<int>(i)] = static_cast<float>(v);
    }
    out = c;
    return true;
}

// The match is exact, capitals included. "Mesh" is not in the table because it also needs a mesh
// name; LocationFile::Parse deals with it before calling this.
bool ShapeNamed(const std::string& name, eng::PrimitiveShape& out) {
    static const std::pair<const char*, eng::PrimitiveShape> kShapes[] = {
        {"Box", eng::PrimitiveShape::Box},         {"Sphere", eng::PrimitiveShape::Sphere},
        {"Cylinder", eng::PrimitiveShape::Cylinder}, {"Capsule", eng::PrimitiveShape::Capsule},
        {"Plane", eng::PrimitiveShape::Plane}};
    for (const auto& [n, shape] : kShapes)
        if (name == n) {
            out = shape;
            return true;
        }
    return false;
}

constexpr const char* kLocationFileName = "location.json";

// "07" -> 7; anything but digits -> -1.
int IndexOfName(const std::string& stem) {
    // Four digits at most keep the number at 9999 or below. That also bounds the list in
    // LoadLocationLevels, whose size follows from the highest number found.
    if (stem.empty() || stem.size() > 4) return -1;
    int value = 0;
    for (char c : stem) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<LevelFile> LevelFile::Parse(std::string_view json, std::string_view sourceName) {
    // The last argument turns exceptions off: text that is not valid JSON gives a discarded value,
    // which the next line tests.
    Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Error(eng::Cat("Level file ", sourceName, ": not a JSON object"));
        return std::nullopt;
    }
    Reader r(sourceName);
    LevelFile level;
    r.CheckKeys(doc, {"name", "texts", "tuning", "bonusLevel", "obstacleTemplates", "floorWidth", "waypoints",
                      "obstaclePositions", "pickupPositions", "builtInObstacles", "emitters", "camera", "turnArrows",
                      "volumes"},
                "");
    r.String(doc, "name", level.name, "");
    if (const Json* texts = r.Object(doc, "texts", "")) {
        r.CheckKeys(*texts, {"locationName", "levelName", "levelDescription", "levelQuote", "levelBackground"}, "texts");
        r.String(*texts, "locationName", level.locationName, "texts");
        r.String(*texts, "levelName", level.levelName, "texts");
        r.String(*texts, "levelDescription", level.levelDescription, "texts");
        r.String(*texts, "levelQuote", level.levelQuote, "texts");
        r.String(*texts, "levelBackground", level.levelBackground, "texts");
    }
    if (const Json* tuning = r.Object(doc, "tuning", "")) {
        r.CheckKeys(*tuning, {"gameSpeed", "gameSpeedEaseBack", "gameSpeedEaseBackMin", "poseTime", "minObstacles",
                              "maxObstacles"},
                    "tuning");
        r.Number(*tuning, "gameSpeed", level.gameSpeed, "tuning");
        r.Number(*tuning, "gameSpeedEaseBack", level.gameSpeedEaseBack, "tuning");
        r.Number(*tuning, "gameSpeedEaseBackMin", level.gameSpeedEaseBackMin, "tuning");
        r.Number(*tuning, "poseTime", level.poseTime, "tuning");
        r.Integer(*tuning, "minObstacles", level.minObstacles, "tuning");
        r.Integer(*tuning, "maxObstacles", level.maxObstacles, "tuning");
        // These two tests are made inside the tuning block, so they apply to files that have one;
        // the floor width further down is tested in either case.
        if (!r.failed() && level.gameSpeed <= 0.0f) r.Fail("tuning", "\"gameSpeed\" must be above 0");
        if (!r.failed() && level.poseTime <= 0.0f) r.Fail("tuning", "\"poseTime\" must be above 0");
    }
    r.Bool(doc, "bonusLevel", level.bonusLevel, "");
    r.Names(doc, "obstacleTemplates", level.obstacleTemplates, "");
    r.Number(doc, "floorWidth", level.floorWidth, "");
    if (!r.failed() && level.floorWidth <= 0.0f) r.Fail("", "\"floorWidth\" must be above 0");

    // Points takes an absent list for an empty one, so without this line a file with no waypoints
    // would be reported as having too few.
    if (!r.Member(doc, "waypoints")) r.Fail("", "\"waypoints\" is missing");
    r.Points(doc, "waypoints", level.waypoints, "");
    if (!r.failed() && level.waypoints.size() < 3)
        r.Fail("waypoints", "a runway needs at least 3 waypoints (start, a turn or a straight, the pose spot)");
    // Each point is compared with the one before it on the ground plane only, since BuildLeg takes
    // its direction from x and z. A point straight above its neighbour therefore counts as a
    // repeat. From (0, 0, 0) a leg to (0, 0, 10) is fine, while one to (3, 0, 10) is warned about
    // and still loads.
    for (size_t i = 1; i < level.waypoints.size() && !r.failed(); ++i) {
        const eng::Vector3 d = level.waypoints[i] - level.waypoints[i - 1];
        if (std::fabs(d.x) < 1e-4f && std::fabs(d.z) < 1e-4f)
            r.Fail(eng::Cat("waypoints[", static_cast<uint64_t>(i), "]"), "repeats the point before it");
        else if (std::fabs(d.x) > 1e-4f && std::fabs(d.z) > 1e-4f)
            eng::Log::Warning(eng::Cat("Level file ", sourceName, ": the leg to waypoints[", static_cast<uint64_t>(i),
                                       "] is not along a world axis"));
    }
    // These three lists are optional and stay empty when the file leaves them out.
    r.Points(doc, "obstaclePositions", level.obstaclePositions, "");
    r.Points(doc, "pickupPositions", level.pickupPositions, "");
    r.Points(doc, "emitters", level.emitters, "");

    // The loop ends at the first fault, so an entry that was half read may be in the list; the
    // test at the end discards it with the level.
    if (const Json* list = r.Member(doc, "builtInObstacles")) {
        if (!list->is_array()) r.Fail("", "\"builtInObstacles\" must be a list");
        for (size_t i = 0; !r.failed() && i < list->size(); ++i) {
            const Json& o = (*list)[i];
            const std::string where = eng::Cat("builtInObstacles[", static_cast<uint64_t>(i), "]");
            if (!o.is_object()) {
                r.Fail(where, "must be an object");
                break;
            }
            r.CheckKeys(o, {"template", "position", "yaw", "triggerBeforePoint", "triggerMethod"}, where);
            BuiltInObstacle b;
            r.String(o, "template", b.templateName, where);
            if (!r.failed() && b.templateName.empty()) r.Fail(where, "\"template\" is missing");
            // Template and position are required. Yaw and the two trigger values keep the defaults
            // of BuiltInObstacle when they are left out.
            if (!r.Member(o, "position")) r.Fail(where, "\"position\" is missing");
            r.Vector(o, "position", b.position, where);
            r.Number(o, "yaw", b.yaw, where);
            r.Integer(o, "triggerBeforePoint", b.triggerBeforePoint, where);
            r.Integer(o, "triggerMethod", b.triggerMethod, where);
            level.builtInObstacles.push_back(std::move(b));
        }
    }

    if (const Json* cam = r.Object(doc, "camera", "")) {
        r.CheckKeys(*cam, {"position", "rotation", "cameraHeight", "clampLeft", "clampRight", "clampForward",
                           "clampBackward"},
                    "camera");
        r.Vector(*cam, "position", level.camera.position, "camera");
        r.Vector(*cam, "rotation", level.camera.rotation, "camera");
        r.Number(*cam, "cameraHeight", level.camera.cameraHeight, "camera");
        r.Number(*cam, "clampLeft", level.camera.clampLeft, "camera");
        r.Number(*cam, "clampRight", level.camera.clampRight, "camera");
        r.Number(*cam, "clampForward", level.camera.clampForward, "camera");
        r.Number(*cam, "clampBackward", level.camera.clampBackward, "camera");
    } else if (!r.failed()) {
        // Reached when Object returned null without a fault, which means the key is absent; a
        // camera of the wrong type has already been reported.
        r.Fail("", "\"camera\" is missing");
    }

    if (const Json* arrows = r.Object(doc, "turnArrows", "")) {
        r.CheckKeys(*arrows, {"isForActions", "positions"}, "turnArrows");
        // The object's presence is what counts: "turnArrows": {} still gives the level a
        // TutorialTurnArrows component, with an empty list.
        level.hasTurnArrows = true;
        r.Bool(*arrows, "isForActions", level.turnArrowsForActions, "turnArrows");
        r.Points(*arrows, "positions", level.turnArrowPositions, "turnArrows");
    }

    if (const Json* list = r.Member(doc, "volumes")) {
        if (!list->is_array()) r.Fail("", "\"volumes\" must be a list");
        for (size_t i = 0; !r.failed() && i < list->size(); ++i) {
            const Json& v = (*list)[i];
            const std::string where = eng::Cat("volumes[", static_cast<uint64_t>(i), "]");
            if (!v.is_object()) {
                r.Fail(where, "must be an object");
                break;
            }
            r.CheckKeys(v, {"tag", "center", "size"}, where);
            Volume vol;
            r.String(v, "tag", vol.tag, where);
            // The tag is required; center and size fall back to the defaults of Volume.
            if (!r.failed() && vol.tag.empty()) r.Fail(where, "\"tag\" is missing");
            r.Vector(v, "center", vol.center, where);
            r.Vector(v, "size", vol.size, where);
            level.volumes.push_back(std::move(vol));
        }
    }

    // The one place where faults are acted on. Everything above may go on with partly read values
    // because none of them gets past this test.
    if (r.failed()) {
        eng::Log::Error(eng::Cat("Level file ", sourceName, ": ", r.error()));
        return std::nullopt;
    }
    return level;
}

// Follows the same pattern as LevelFile::Parse, but no top-level key is required: {} is a valid
// file and gives the same look as having no file.
std::optional<LocationFile> LocationFile::Parse(std::string_view json, std::string_view sourceName) {
    Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Error(eng::Cat("Location file ", sourceName, ": not a JSON object"));
        return std::nullopt;
    }
    Reader r(sourceName);
    LocationFile file;
    r.CheckKeys(doc, {"sky", "props", "show"}, "");
    if (const Json* sky = r.Member(doc, "sky")) {
        eng::Vector4 c(1.0f);
        // sky stays unset unless the colour was read whole; BuildScenery tells a missing sky by
        // that and picks the fallback.
        if (ReadColor(r, *sky, c, "sky")) file.sky = c;
    }
    if (const Json* list = r.Member(doc, "props")) {
        if (!list->is_array()) r.Fail("", "\"props\" must be a list");
        for (size_t i = 0; !r.failed() && i < list->size(); ++i) {
            const Json& o = (*list)[i];
            const std::string where = eng::Cat("props[", static_cast<uint64_t>(i), "]");
            if (!o.is_object()) {
                r.Fail(where, "must be an object");
                break;
            }
            r.CheckKeys(o, {"name", "shape", "mesh", "position", "size", "yaw", "color", "unlit"}, where);
            Prop prop;
            r.String(o, "name", prop.name, where);
            std::string shape = "Box";
            r.String(o, "shape", shape, where);
            r.String(o, "mesh", prop.meshName, where);
            // A mesh name alone is enough and sets the shape to Mesh. A mesh name together with
            // "shape": "Box" is a fault, and so is "shape": "Mesh" without a name. With neither
            // key the prop is a Box, from the starting value of shape.
            if (!prop.meshName.empty()) {
                if (r.Member(o, "shape") && shape != "Mesh") r.Fail(where, "a prop with a \"mesh\" has the shape \"Mesh\"");
                prop.shape = eng::PrimitiveShape::Mesh;
            } else if (shape == "Mesh") {
                r.Fail(where, "the shape \"Mesh\" needs a \"mesh\" name");
            } else if (!ShapeNamed(shape, prop.shape)) {
                r.Fail(where, eng::Cat("unknown shape \"", shape, "\" (Box, Sphere, Cylinder, Capsule, Plane or Mesh)"));
            }
            if (!r.Member(o, "position")) r.Fail(where, "\"position\" is missing");
            r.Vector(o, "position", prop.position, where);
            r.Vector(o, "size", prop.size, where);
            // Holds for planes as well: a size of [2, 0, 1] is refused whatever the shape. The
            // default size goes through the same test.
            if (!r.failed() && !(prop.size.x > 0.0f && prop.size.y > 0.0f && prop.size.z > 0.0f))
                r.Fail(eng::Cat(where, ".size"), "must be above 0 in every direction");
            r.Number(o, "yaw", prop.yaw, where);
            if (const Json* color = r.Member(o, "color")) ReadColor(r, *color, prop.color, eng::Cat(where, ".color"));
            r.Bool(o, "unlit", prop.unlit, where);
            file.props.push_back(std::move(prop));
        }
    }
    if (const Json* show = r.Object(doc, "show", "")) {
        r.CheckKeys(*show, {"carpet", "stage", "lights", "floor", "floorMesh", "stands", "seats", "backdrop", "trim", "emblem"},
                    "show");
        ShowLook& look = file.show;
        // Pairs each key with the field it fills, so a new colour needs an entry here and a name
        // in the key list above. The pointers lead into file.show, and a colour that is absent
        // keeps its default.
        const std::pair<const char*, eng::Vector4*> colors[] = {
            {"carpet", &look.carpet}, {"stage", &look.stage},   {"lights", &look.lights},     {"floor", &look.floor},
            {"stands", &look.stands}, {"seats", &look.seats},   {"backdrop", &look.backdrop}, {"trim", &look.trim}};
        for (const auto& [key, out] : colors)
            if (const Json* c = r.Member(*show, key)) ReadColor(r, *c, *out, eng::Cat("show.", key));
        r.String(*show, "floorMesh", look.floorMesh, "show");
        r.String(*show, "emblem", look.emblem, "show");
    }
    if (r.failed()) {
        eng::Log::Error(eng::Cat("Location file ", sourceName, ": ", r.error()));
        return std::nullopt;
    }
    return file;
}

// Runs each time the scenery is enabled, so showing another location brings in that location's
// sky. If no RunwayCamera is found, or its object has no Camera, nothing changes.
void LocationScenery::OnEnable() {
    // The runway camera is the only active one that carries a RunwayCamera; the levels' camera
    // templates are never active.
    const RunwayCamera* runway = scene().FindFirstOfType<RunwayCamera>();
    if (eng::Camera* cam = runway ? runway->object().GetComponent<eng::Camera>() : nullptr)
        cam->backgroundColor = skyColor;
}

LocationScenery& BuildScenery(eng::Scene& scene, eng::Object& locationObject, const LocationFile& file) {
    eng::Object& root = Child(scene, locationObject, "Scenery");
    auto* scenery = root.AddComponent<LocationScenery>();
    // A throwaway Camera supplies the engine's default background. A location without a sky
    // therefore still sets a definite colour and does not keep the one a previous location left on
    // the camera.
    scenery->skyColor = file.sky.value_or(eng::Camera().backgroundColor);
    scenery->show = file.show;
    for (size_t i = 0; i < file.props.size(); ++i) {
        const LocationFile::Prop& p = file.props[i];
        // Props without a name are called after their index in the file, "Prop 0" for the first.
        eng::Object& o = Child(scene, root, p.name.empty() ? eng::Cat("Prop ", static_cast<uint64_t>(i)) : p.name);
        o.SetPosition(p.position);
        if (p.yaw != 0.0f) o.SetRotation(eng::EulerDegrees(0.0f, p.yaw, 0.0f));
        auto* mesh = o.AddComponent<eng::MeshRenderer>();
        mesh->shape = p.shape;
        mesh->meshName = p.meshName;
        mesh->size = p.size;
        // A prop stands on its position; a plane lies in it.
        if (p.shape != eng::PrimitiveShape::Plane) mesh->offset = eng::Vector3(0.0f, p.size.y * 0.5f, 0.0f);
        mesh->material.color = p.color;
        mesh->material.unlit = p.unlit;
        // Far from the runway: no shadows to cast or to take there.
        mesh->castShadows = false;
        // Receiving is a separate switch from casting, so both are turned off.
        mesh->receiveShadows = false;
    }
    return *scenery;
}

// Expects a level that passed Parse. The root comes back still inactive and it is up to others to
// show it. Templates may be null: the level is then built without built-in obstacles, obstacle
// templates, pickup or catchable trigger, and the first two are logged name by name.
RunwayPath& BuildLevel(eng::Scene& scene, eng::Object& parent, const LevelFile& level, const TemplateLibrary* templates) {
    eng::Object& root = scene.CreateObject(level.name.empty() ? std::string("Level") : level.name, &parent);
    // Inactive before anything is attached: the path gathers its waypoints when the level is
    // first shown, after the whole tree below exists.
    root.SetActive(false);

    eng::Object& runway = Child(scene, root, "Runway");
    // Points are made in file order and carry their index in the name; that order is the order of
    // the route.
    for (size_t i = 0; i < level.waypoints.size(); ++i) {
        eng::Object& point = Child(scene, runway, eng::Cat("Point ", static_cast<uint64_t>(i)));
        point.SetPosition(level.waypoints[i]);
        point.AddComponent<RunwayPoint>();
    }

    // There is one leg fewer than there are waypoints: leg 0 joins points 0 and 1, leg 1 joins
    // points 1 and 2.
    eng::Object& floor = Child(scene, root, "Floor");
    for (size_t i = 1; i < level.waypoints.size(); ++i)
        BuildLeg(scene, floor, i - 1, level.waypoints[i - 1], level.waypoints[i], level.floorWidth);
    BuildOutOfBounds(scene, root, level);

    // The positions become plain objects without components; they mark places, and the path gets
    // their parent.
    eng::Object& obstaclePos = Child(scene, root, "ObstaclePositions");
    for (size_t i = 0; i < level.obstaclePositions.size(); ++i)
        Child(scene, obstaclePos, eng::Cat("Pos ", static_cast<uint64_t>(i))).SetPosition(level.obstaclePositions[i]);
    eng::Object& pickupPos = Child(scene, root, "PickupPositions");
    for (size_t i = 0; i < level.pickupPositions.size(); ++i)
        Child(scene, pickupPos, eng::Cat("Pos ", static_cast<uint64_t>(i))).SetPosition(level.pickupPositions[i]);
    // These three parents start out empty. The path receives them below, together with the
    // templates.
    eng::Object& obstacles = Child(scene, root, "Obstacles");
    eng::Object& pickups = Child(scene, root, "Pickups");
    eng::Object& catchables = Child(scene, root, "CatchableTriggers");

    eng::Object& staticObstacles = Child(scene, root, "StaticObstacles");
    for (const auto& b : level.builtInObstacles) {
        eng::Object* templ = templates ? templates->Find(b.templateName) : nullptr;
        // One unknown name costs that obstacle and not the level.
        if (!templ) {
            eng::Log::Error(eng::Cat("Level ", root.name(), ": built-in obstacle '", b.templateName, "' not found, left out"));
            continue;
        }
        eng::Object& o = scene.Instantiate(*templ, &staticObstacles, b.position, eng::EulerDegrees(0.0f, b.yaw, 0.0f));
        // The values go to the copy and not to the template, so several obstacles can share a
        // template and go off at different waypoints or in different ways. A template without a
        // HitObject is placed as it is.
        if (auto* hit = o.GetComponent<HitObject>()) {
            hit->triggerBeforePoint = b.triggerBeforePoint;
            hit->triggerMethod = b.triggerMethod;
        }
    }

    eng::Object& emitters = Child(scene, root, "Emitters");
    for (size_t i = 0; i < level.emitters.size(); ++i) {
        eng::Object& e = Child(scene, emitters, eng::Cat("Emitter ", static_cast<uint64_t>(i)));
        // CatchableController finds its emitters by this tag, so the two spellings have to agree.
        e.SetTag("FeedbackEmitter");
        e.SetPosition(level.emitters[i]);
    }

    for (size_t i = 0; i < level.volumes.size(); ++i) {
        const auto& v = level.volumes[i];
        // The tag comes straight from the file and is added to the name, as in "Volume 0
        // OutOfBounds", which tells the volumes apart in the tree.
        TriggerBox(scene, root, eng::Cat("Volume ", static_cast<uint64_t>(i), " ", v.tag), v.tag, v.center, v.size);
    }

    // The level's camera template: never runs, the run start copies its values.
    eng::Object& camObj = Child(scene, root, "CameraTemplate");
    // Switched off before the RunwayCamera is attached. LocationScenery::OnEnable looks for a
    // RunwayCamera in the scene and counts on the levels' templates not being active.
    camObj.SetActive(false);
    camObj.SetPosition(level.camera.position);
    camObj.SetRotation(eng::EulerDegrees(level.camera.rotation.x, level.camera.rotation.y, level.camera.rotation.z));
    auto* cam = camObj.AddComponent<RunwayCamera>();
    cam->cameraHeight = level.camera.cameraHeight;
    cam->clampLeft = level.camera.clampLeft;
    cam->clampRight = level.camera.clampRight;
    cam->clampForward = level.camera.clampForward;
    cam->clampBackward = level.camera.clampBackward;

    // Stays null for a level without the turnArrows key, and the path's reference is then left
    // empty.
    TutorialTurnArrows* arrows = nullptr;
    if (level.hasTurnArrows) {
        eng::Object& arrowsObj = Child(scene, root, "TurnArrows");
        std::vector<eng::Ref<eng::Object>> list;
        for (size_t i = 0; i < level.turnArrowPositions.size(); ++i) {
            eng::Object& a = Child(scene, arrowsObj, eng::Cat("Arrow ", static_cast<uint64_t>(i)));
            a.SetPosition(level.turnArrowPositions[i]);
            auto* mesh = a.AddComponent<eng::MeshRenderer>();
            mesh->shape = eng::PrimitiveShape::Mesh;
            mesh->meshName = "Arrow";
            mesh->size = eng::Vector3(0.6f, 0.05f, 0.6f);
            mesh->material.color = eng::Vector4(0.2f, 0.9f, 0.4f, 1.0f);
            list.emplace_back(&a);
        }
        arrows = arrowsObj.AddComponent<TutorialTurnArrows>();
        arrows->turnArrows = std::move(list);
        arrows->isForActions = level.turnArrowsForActions;
    }

    // Added last, when the objects it refers to exist. The path reaches its parts through these
    // references, so a parent created above has to be handed over here to be of use to it.
    auto* path = root.AddComponent<RunwayPath>();
    path->runwayCamera = eng::Ref<RunwayCamera>(cam);
    path->runwayParent = eng::Ref<eng::Object>(&runway);
    path->obstaclesParent = eng::Ref<eng::Object>(&obstacles);
    path->staticObstaclesParent = eng::Ref<eng::Object>(&staticObstacles);
    path->obstaclePosParent = eng::Ref<eng::Object>(&obstaclePos);
    // May hold fewer entries than the level file names, or none.
    path->obstacleTemplates = ResolveTemplates(level.obstacleTemplates, templates, root.name());
    path->pickupPosParent = eng::Ref<eng::Object>(&pickupPos);
    path->pickupParent = eng::Ref<eng::Object>(&pickups);
    path->catchableTriggersParent = eng::Ref<eng::Object>(&catchables);
    // Both templates are optional: Has is asked first, and when the library lacks one the field
    // stays empty without an error from here.
    if (templates) {
        if (templates->Has(TemplateLibrary::kPickup))
            path->pickupTemplate = eng::Ref<eng::Object>(templates->Find(TemplateLibrary::kPickup));
        if (templates->Has(TemplateLibrary::kCatchableTrigger))
            path->catchableTriggerTemplate = eng::Ref<eng::Object>(templates->Find(TemplateLibrary::kCatchableTrigger));
    }
    if (arrows) path->turnArrows = eng::Ref<TutorialTurnArrows>(arrows);
    path->bonusLevel = level.bonusLevel;
    path->gameSpeed = level.gameSpeed;
    path->gameSpeedEaseBack = level.gameSpeedEaseBack;
    path->gameSpeedEaseBackMin = level.gameSpeedEaseBackMin;
    path->poseTime = level.poseTime;
    path->minObstacles = level.minObstacles;
    path->maxObstacles = level.maxObstacles;
    path->levelBackground = level.levelBackground;
    path->locationName = level.locationName;
    path->levelName = level.levelName;
    path->levelDescription = level.levelDescription;
    path->levelQuote = level.levelQuote;
    return *path;
}

// The result is indexed by level number, so callers must expect empty references in it. The
// RunwayPath objects belong to trees under locationObject; the list just refers to them.
std::vector<eng::Ref<RunwayPath>> LoadLocationLevels(eng::Scene& scene, eng::Object& locationObject,
                                                     std::string_view folder, const TemplateLibrary* templates) {
    std::vector<eng::Ref<RunwayPath>> levels;
    const std::string contentFolder = eng::Cat("levels/", folder);
    const std::filesystem::path dir = eng::Resources::Root() / "levels" / std::string(folder);
    // With an error code the filesystem calls report a failure through it and do not throw. A
    // folder that cannot be read is treated like one that is not there.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        eng::Log::Warning(eng::Cat("No levels for '", folder, "' (no folder ", dir.string(), ")"));
        // A location without levels still gets scenery with the default look, so its sky is set
        // like that of any other.
        BuildScenery(scene, locationObject, LocationFile());
        return levels;
    }
    // Sorted by index, which makes the last entry the highest level number. The name is kept
    // beside the index because the number alone does not tell "7" from "07".
    std::map<int, std::string> files;  // index -> name without extension
    bool hasLocationFile = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        // Has to come before the number test, which would otherwise report location.json as
        // wrongly named.
        if (entry.path().filename() == kLocationFileName) {
            hasLocationFile = true;
            continue;
        }
        const std::string stem = entry.path().stem().string();
        const int index = IndexOfName(stem);
        if (index < 0) {
            eng::Log::Warning(eng::Cat("Level folder ", contentFolder, ": '", entry.path().filename().string(),
                                       "' is not named by a level number, ignored"));
            continue;
        }
        // "7.json" and "07.json" both mean level 7. The one met first is kept, and a directory is
        // listed in no set order.
        if (files.count(index)) {
            eng::Log::Error(eng::Cat("Level folder ", contentFolder, ": two files for level ", index, ", '", stem,
                                     "' ignored"));
            continue;
        }
        files[index] = stem;
    }
    // Sized by the highest number and not by the count: files 0 and 3 give four entries, of which
    // 1 and 2 stay empty and are reported below. The test for an empty map is needed because
    // rbegin() has no element to give then.
    if (!files.empty()) levels.resize(static_cast<size_t>(files.rbegin()->first) + 1);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        auto it = files.find(i);
        if (it == files.end()) {
            eng::Log::Error(eng::Cat("Level folder ", contentFolder, ": level ", i, " has no file"));
            continue;
        }
        const std::string source = eng::Cat(contentFolder, "/", it->second, ".json");
        auto text = eng::Resources::LoadText(contentFolder, it->second);
        if (!text) {
            eng::Log::Error(eng::Cat("Level file ", source, ": cannot be read"));
            continue;
        }
        auto level = LevelFile::Parse(*text, source);
        // Parse has already logged the reason, so nothing is added here.
        if (!level) continue;
        // The fallback uses the file's own spelling, so "07.json" becomes "Level 07". It is set
        // before BuildLevel, which names the root after it.
        if (level->name.empty()) level->name = eng::Cat("Level ", it->second);
        levels[static_cast<size_t>(i)] = eng::Ref<RunwayPath>(&BuildLevel(scene, locationObject, *level, templates));
    }

    // A faulty location file leaves the plain look; the levels play the same either way.
    LocationFile look;
    if (hasLocationFile) {
        const std::string source = eng::Cat(contentFolder, "/", kLocationFileName);
        // Loaded by its name without the extension, like the level files; the word has to match
        // kLocationFileName.
        if (auto text = eng::Resources::LoadText(contentFolder, "location")) {
            if (auto parsed = LocationFile::Parse(*text, source)) look = std::move(*parsed);
        } else {
            eng::Log::Error(eng::Cat("Location file ", source, ": cannot be read"));
        }
    }
    // Runs even when no level could be built, so a location ends up with exactly one scenery on
    // either way out of this function.
    BuildScenery(scene, locationObject, look);
    return levels;
}
