#pragma once
// Levels as content: one JSON file per level, content/levels/<location>/NN.json (NN = the level
// index). A file is read into a LevelFile, then built into a RunwayPath object tree under the
// location's object: the waypoints, the anchor points, the parents the path fills at run time,
// the runway floor along every leg, out-of-bounds volumes beside and below it, the built-in
// obstacles, the feedback emitters, the level's camera template, optional turn arrows and
// tagged volumes.
// A location may also have a file levels/<location>/location.json with its look around the
// runways (the sky colour and props); see LocationFile below.
// The format is described in content/levels/README.md.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Renderable.h"
#include "runway/ShowSet.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

class RunwayLocation;
class RunwayPath;
class TemplateLibrary;

struct LevelFile {
    struct BuiltInObstacle {
        std::string templateName;
        eng::Vector3 position{0.0f};
        float yaw = 0.0f;  // degrees about the vertical axis
        int triggerBeforePoint = -1;
        int triggerMethod = 0;
    };
    struct Volume {
        std::string tag;  // "Water", "TutorialObstacle", ...
        eng::Vector3 center{0.0f};
        eng::Vector3 size{1.0f};
    };
    struct Camera {
        eng::Vector3 position{0.0f, 3.6f, -4.0f};
        eng::Vector3 rotation{20.0f, 0.0f, 0.0f};  // Euler degrees
        float cameraHeight = 3.6f;
        float clampLeft = 0.0f, clampRight = 0.0f, clampForward = 0.0f, clampBackward = 0.0f;
    };

    std::string name;  // of the level object; defaults to the file name
    // Texts of the level-info panel.
    std::string locationName, levelName, levelDescription, levelQuote, levelBackground;
    // Tuning (the title data's level records replace these at set-up).
    float gameSpeed = 1.0f;
    float gameSpeedEaseBack = 0.0f;
    float gameSpeedEaseBackMin = 0.0f;
    float poseTime = 5.0f;
    int minObstacles = 0;
    int maxObstacles = 0;
    bool bonusLevel = false;
    std::vector<std::string> obstacleTemplates;

    float floorWidth = 1.4f;
    std::vector<eng::Vector3> waypoints;  // walking order; at least 3
    std::vector<eng::Vector3> obstaclePositions;
    std::vector<eng::Vector3> pickupPositions;
    std::vector<BuiltInObstacle> builtInObstacles;
    std::vector<eng::Vector3> emitters;  // "FeedbackEmitter" points around the runway
    Camera camera;
    bool hasTurnArrows = false;
    bool turnArrowsForActions = false;
    std::vector<eng::Vector3> turnArrowPositions;
    std::vector<Volume> volumes;

    // Reads a level file; nullopt after one error line naming sourceName. Unknown keys give a
    // warning each and are ignored.
    static std::optional<LevelFile> Parse(std::string_view json, std::string_view sourceName);
};

// Builds the level under parent. The level object starts inactive (a location shows one level
// at a time); its path gathers the waypoints when it is first activated.
RunwayPath& BuildLevel(eng::Scene& scene, eng::Object& parent, const LevelFile& level, const TemplateLibrary* templates);

// Every level file of the content folder levels/<folder>, in index order, built under the
// location's object. An entry is none where a file is missing from the numbering or could not be
// read (each logged), so the others keep their indices. The location's scenery is built too: from
// levels/<folder>/location.json when there is one, else the plain default (see BuildScenery).
std::vector<eng::Ref<RunwayPath>> LoadLocationLevels(eng::Scene& scene, eng::Object& locationObject,
                                                     std::string_view folder, const TemplateLibrary* templates);

// How a location looks around its runways: the sky and some decoration. Props are drawn only;
// they have no colliders, so they can never touch a run.
struct LocationFile {
    struct Prop {
        std::string name;  // of the prop's object; defaults to "Prop N"
        eng::PrimitiveShape shape = eng::PrimitiveShape::Box;
        std::string meshName;  // a named shape of the front end (shape Mesh)
        eng::Vector3 position{0.0f};
        eng::Vector3 size{1.0f};
        float yaw = 0.0f;  // degrees about the vertical axis
        eng::Vector4 color{1.0f};
        bool unlit = false;
    };

    std::optional<eng::Vector4> sky;  // the runway camera's background; none: the camera's default
    std::vector<Prop> props;
    ShowLook show;  // how the location dresses its runways (BuildShowSet)

    // Reads a location file; nullopt after one error line naming sourceName. Unknown keys give a
    // warning each and are ignored.
    static std::optional<LocationFile> Parse(std::string_view json, std::string_view sourceName);
};

// Puts the location's sky on the runway camera whenever the location is shown. Every location
// has one (the default sky where its file sets none), so showing a location never keeps the
// sky of the one before.
class LocationScenery : public eng::Component {
public:
    eng::Vector4 skyColor{0.0f, 0.0f, 0.0f, 1.0f};
    ShowLook show;  // the location's file's, for the show set of each of its levels

    void OnEnable() override;
};

// Builds the object "Scenery" under the location's object: a LocationScenery with the file's sky
// and one child per prop.
LocationScenery& BuildScenery(eng::Scene& scene, eng::Object& locationObject, const LocationFile& file);
