#pragma once
// The dressing-room screen: a category bar, a list of item tiles from the back-end catalog with
// price or status and trend icon, an information panel whose button buys, wears or chooses the
// tapped item, and the model in its own dressing-room scene.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Animator;
class AnimatorController;
class Button;
class Camera;
class Label;
class Object;
class Scene;
class Scrollbar;
}  // namespace eng
namespace eng::ui {
class TabGroup;
}  // namespace eng::ui

class CharacterBuilder;
class GameController;
class WardrobeItemGUI;
struct GameServices;

class WardrobeGUI : public eng::Component {
public:
    // Indexes categoryTags, categoryAbbrev and the outfit arrays.
    enum class Category : int32_t {
        HEAD = 0,
        TOP = 1,
        BOTTOM = 2,
        FEET = 3,
        FACE = 4,
        COUNT = 5,
    };
    static constexpr size_t kCategoryCount = static_cast<size_t>(Category::COUNT);
    using Outfit = std::array<std::string, kCategoryCount>;  // HD, TP, BT, FT, FC

    // Catalog tag and worn-item key of each category.
    static inline const std::array<std::string, kCategoryCount> categoryTags{"HeadDress", "Top", "Bottom", "Feet", "Face"};
    static inline const std::array<std::string, kCategoryCount> categoryAbbrev{"HD", "TP", "BT", "FT", "FC"};

    // A new player's outfit and the fallback per category.
    Outfit defaultItems{"CH_HD_Bob01", "CH_TP_Tank01_Ocean", "CH_BT_Jeans01", "CH_FT_Heels01", "CH_FC_Face01"};
    // The character selection's outfits; the scene may replace them.
    Outfit presetOutfit1{"CH_HD_Ponytail01", "CH_TP_Tee01_Pink", "CH_BT_Shorts01_Denim", "CH_FT_Sneakers01", "CH_FC_Face02"};
    Outfit presetOutfit2{"CH_HD_Bob01", "CH_TP_Blouse02_White", "CH_BT_Skirt01", "CH_FT_Heels01", "CH_FC_Face03"};
    Outfit presetOutfit3{"CH_HD_Bun01", "CH_TP_Tank01_Red", "CH_BT_Jeans01", "CH_FT_Sandals01", "CH_FC_Face04"};
    eng::Ref<eng::Object> storeContentsParent;   // parent of the item tiles
    eng::Ref<eng::Object> closetContentsParent;  // no operation fills it
    eng::Ref<eng::Object> itemTemplate;          // one item tile (carries a WardrobeItemGUI)
    eng::Ref<eng::Object> infoPanel;
    float zoomSpeed = 1.0f;  // camera movement per frame, scene units
    eng::Ref<eng::Object> cameraPosBody;
    eng::Ref<eng::Object> cameraPosHead;
    eng::Ref<eng::Object> cameraPosFeet;
    eng::Ref<eng::Object> targetCameraTransform;  // none at creation
    eng::Ref<eng::Label> nameText;
    eng::Ref<eng::Label> descText;
    eng::Ref<eng::Button> buyWearButton;
    eng::Ref<eng::Label> buyWearText;
    eng::Ref<WardrobeItemGUI> selectedItem;  // the tile last tapped
    std::string prevConfirmedItem;           // empty: none
    std::string todoSprite;                  // placeholder thumbnail (sprite resource name)
    std::vector<std::string> trendingIcons;  // for 1, 2, 3 ... matches (sprite resource names)
    eng::Ref<eng::Label> currencyText;
    eng::Ref<eng::Label> ftTitleText;
    eng::Ref<eng::Label> ftTrendText;
    eng::Ref<eng::Scrollbar> scrollbar;
    eng::Ref<GameController> gameCont;
    eng::Ref<CharacterBuilder> charBuilder;
    eng::Ref<eng::Animator> modelAnimator;  // its object is the one turned
    std::string modelAnimBool = "Idle";     // state played when the screen opens
    float modelAnimSpeed = 1.0f;
    Category category = Category::HEAD;  // kept between openings
    eng::Ref<eng::ui::TabGroup> categoryTabs;  // optional: the category bar, marking the current one
    eng::Ref<eng::Object> prevMenu;      // screen to return to, or none
    std::function<void()> onExit;        // run when the screen closes, or none
    bool tutorialMode = false;
    float modelTurningSpeed = 1.0f;     // degrees per pixel of horizontal drag
    float arrowKeySpeed = 100.0f;       // degrees per second while an arrow key is held
    float minimumDragToRotate = 10.0f;  // pixels per frame
    eng::Vector2 lastTouch{0.0f};

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // What Build makes. The main-scene builder wires: screen->gameCont and screen->services;
    // GameController.wardrobeGUI = screen, .dressingRoomScene = dressingRoom and
    // .dressingRoomCamera = camera.
    struct SceneParts {
        WardrobeGUI* screen = nullptr;        // "Wardrobe" under the canvas, hidden
        eng::Object* dressingRoom = nullptr;  // "DressingRoom": model, camera, scenery; hidden
        eng::Camera* camera = nullptr;        // "DressingRoomCamera"
        eng::Object* model = nullptr;         // "DressingModel" with the animator; turned by the player
        CharacterBuilder* charBuilder = nullptr;  // on the model's "Character" (holds "Static" and the rig)
        eng::Animator* modelAnimator = nullptr;
    };
    // The wardrobe's interface under canvas ("Wardrobe": "TopBar" with "CurrencyText",
    // "TrendTitle", "TrendText" and "CloseButton"; "InfoPanel" with "NameText", "DescText" and
    // "BuyWearButton"/"Text"; "BottomPanel" with "CategoryButton0".."4", "ItemList"/"Content"
    // holding the tiles and "Scrollbar"), the tile template "WardrobeItem", and the dressing room
    // at dressingRoomPosition with its own model (modelController drives it), camera and camera
    // targets. Every reference among them is set; the buttons are bound. The three preset
    // outfits become looks of the game's catalog (content/backend/catalog.json).
    static SceneParts Build(eng::Scene& scene, eng::Object& canvas,
                            std::shared_ptr<const eng::AnimatorController> modelController,
                            const eng::Vector3& dressingRoomPosition = eng::Vector3(0.0f, 0.0f, -50.0f));

    // --- Wardrobe screen (WardrobeGUI.cpp) ---
    void Update() override;  // model turning and camera
    // Clears onExit and tutorialMode; callers set them after Open.
    void Open(eng::Ref<eng::Object> previousMenu);
    void Close();
    void ChangeCategory(Category cat);
    void OnClicked(WardrobeItemGUI& item);
    void BuyOrWear();
    void WearPurchasedItem();
    void UpdateAndReset();
    void UpdateCurrency();
    void UpdateContents();
    void ClearAllSelectedHighlights();
    void ClearWornStatus();
    void ResetToPrevConfirmedItem();
    void SetCameraTarget();
    // tags split at every comma and every space holds tag exactly.
    static bool HasTag(const std::string& tag, const std::string& tags);
    void WearItem(const std::string& itemId, bool preview, bool dontPose);
    void WearItem(WardrobeItemGUI& item, bool preview, bool dontPose);
    void UnWearItem(WardrobeItemGUI& item);

private:
    // --- Wardrobe helpers (WardrobeGUI.cpp) ---
    // Moves the list's scrollbar to its start 0.1 seconds after a category change.
    eng::Routine ResetScrollbarRoutine();
    // The tiles of the current list, in order (tiles already removed are left out).
    std::vector<WardrobeItemGUI*> Tiles() const;
    WardrobeItemGUI* FindTile(const std::string& itemId) const;
    // The worn item of a category, or empty.
    std::string WornItem(Category cat) const;
    // The model dressed in the worn items, with its high heels.
    void RebuildModel();
    // The action button of a worn tile: disabled, WEARING (CHOSEN on FACE), centred.
    void ShowWornButton();
    // Dressing room and its camera on, runway scenery and main camera off; or back.
    void ShowDressingRoom(bool show);
};

inline const char* ToString(WardrobeGUI::Category category) {
    switch (category) {
        case WardrobeGUI::Category::HEAD: return "HEAD";
        case WardrobeGUI::Category::TOP: return "TOP";
        case WardrobeGUI::Category::BOTTOM: return "BOTTOM";
        case WardrobeGUI::Category::FEET: return "FEET";
        case WardrobeGUI::Category::FACE: return "FACE";
        case WardrobeGUI::Category::COUNT: return "COUNT";
    }
    return "";
}
