/*
 * Provides the surroundings the wardrobe tests run in: a temporary resource folder, generated
 * piece files, a default outfit, and a scene wired by hand. The WardrobeWorld constructor builds
 * the screen and fills in the references that it and the controllers use, then adds the default
 * items. After that a test calls AddItem or Own, opens the screen with OpenOn, advances time with
 * Step and reads results through the lookup helpers. AddItem writes both the catalog data and a
 * piece file, so an added item can be listed and also shown on the model.
 */
#pragma once
// A throw-away content folder, and the wardrobe as the main scene builds it (WardrobeGUI::Build)
// around a game controller that never starts, with the catalog, store, trends and player record
// each test sets.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "scoring/FashionTrendController.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/CharacterBuilder.h"
#include "wardrobe/WardrobeGUI.h"
#include "wardrobe/WardrobeItemGUI.h"

namespace wardrobetest {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up only
// when the text is parsed.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points Resources at a fresh folder for its lifetime.
class ContentFolder {
public:
    // The process id and the counter together keep folders apart, both between test programs
    // running at once and between worlds in one program. A folder left by an earlier process with
    // the same id is removed first, so no old file can be picked up.
    ContentFolder() : previous_(eng::Resources::Root()) {
        static int counter = 0;
        dir_ = fs::temp_directory_path() / eng::Cat("catwalk-wardrobe-", static_cast<int>(getpid()), "-", ++counter);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::Resources::SetRoot(dir_);
    }
    ~ContentFolder() {
        // The old root goes back before the folder is deleted, so Resources does not point at a
        // missing folder. The error_code form of remove_all reports failure without throwing,
        // which matters in a destructor.
        eng::Resources::SetRoot(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A copy would delete the same folder a second time and reset the root while the other object
    // still needs it.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // Only then is the cache cleared, and the next load reads the finished file.
        std::ofstream(file, std::ios::binary) << text;
        eng::Resources::ClearCache();
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path previous_;
    fs::path dir_;
};

struct MeshSpec {
    std::string name;
    std::string bone;
    std::string color = "#808080";
};

// Names, bones and colours are pasted in without escaping, so a quote or backslash in them would
// break the JSON. An empty list gives a valid piece with no meshes.
inline std::string PieceJson(const std::vector<MeshSpec>& meshes) {
    std::string text = R"({"Meshes": [)";
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (i > 0) text += ", ";
        text += eng::Cat(R"({"Name": ")", meshes[i].name, R"(", "Bones": [")", meshes[i].bone,
                         R"("], "Shape": "Box", "Size": [0.1, 0.1, 0.1], "Material": {"Name": ")", meshes[i].name,
                         R"(", "Color": ")", meshes[i].color, R"("}})");
    }
    return text + "]}";
}

// The keys are category abbreviations as used in the player's wearing record; TagOf turns them
// into the tags that the catalog needs.
inline const WornItems& DefaultOutfit() {
    static const WornItems outfit{{"HD", "CH_HD_Bob01"},
                                  {"TP", "CH_TP_Tank01_Ocean"},
                                  {"BT", "CH_BT_Jeans01"},
                                  {"FT", "CH_FT_Heels01"},
                                  {"FC", "CH_FC_Face01"}};
    return outfit;
}

struct WardrobeWorld {
    // Member order matters, since members are destroyed in reverse. The event system goes before
    // the input and the scene it refers to, and the scene goes before the services, preferences,
    // content folder and log capture that its components may use.
    eng::ScopedLogCapture log;
    ContentFolder content;
    std::unique_ptr<eng::PreferenceStore> prefs = eng::PreferenceStore::OpenInMemory();
    GameServices services;
    eng::Scene scene;
    eng::Input input{scene};
    eng::EventSystem events{scene, input};

    eng::Object* canvas = nullptr;
    eng::Object* levelSelect = nullptr;  // a screen to come back to
    eng::Object* locations = nullptr;    // the runway scenery
    eng::Camera* mainCamera = nullptr;
    GameController* gc = nullptr;
    PlayFabWrappers* playfab = nullptr;
    SaveGame* save = nullptr;
    FashionTrendController* ft = nullptr;
    WardrobeGUI::SceneParts parts;
    WardrobeGUI* w = nullptr;

    WardrobeWorld() {
        // One Step is one sixtieth of a second; the expected arrow key angles are computed from
        // this value.
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        input.SetScreenSize(1080, 1920);
        services.preferences = prefs.get();

        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>()->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
        levelSelect = &scene.CreateObject("LevelSelect", canvas);
        locations = &scene.CreateObject("Locations");

        // The controllers never run: their objects stay inactive.
        eng::Object& hub = scene.CreateObject("Hub");
        hub.SetActive(false);
        gc = hub.AddComponent<GameController>();
        playfab = hub.AddComponent<PlayFabWrappers>();
        save = hub.AddComponent<SaveGame>();
        ft = hub.AddComponent<FashionTrendController>();
        auto* runner = hub.AddComponent<PlayerController>();
        eng::Object& camObj = scene.CreateObject("Main Camera", &hub);
        mainCamera = camObj.AddComponent<eng::Camera>();
        auto* runwayCamera = camObj.AddComponent<RunwayCamera>();

        save->gameCont = eng::Ref<GameController>(gc);
        save->services = &services;
        runner->gameCont = eng::Ref<GameController>(gc);
        // This item is not part of the default outfit, so a test that turns on tutorialMode has to
        // add it to the catalog itself.
        ft->tutorialItem = "CH_HD_Hat01";
        ft->tutorialTrends = {"yellow", "summer", "hat"};
        ft->curTrends = {"red", "floral", "hat"};
        ft->curTrendsAsString = "red,floral,hat";

        // The animator file is read from the source tree by full path, because Resources now
        // points at the temporary folder, where it does not exist.
        const fs::path animator = fs::path(CATWALK_SOURCE_DIR) / "content/animators/Model.json";
        parts = WardrobeGUI::Build(scene, *canvas, eng::AnimatorController::FromJson(ReadFile(animator), "Model.json"));
        w = parts.screen;
        w->gameCont = eng::Ref<GameController>(gc);
        w->services = &services;

        gc->mainCanvas = eng::Ref<eng::Object>(canvas);
        gc->popupTemplate = eng::Ref<eng::Object>(&PopupWindowGUI::CreateTemplate(scene));
        gc->playfab = eng::Ref<PlayFabWrappers>(playfab);
        gc->saveGame = eng::Ref<SaveGame>(save);
        gc->ftCont = eng::Ref<FashionTrendController>(ft);
        gc->playerCont = eng::Ref<PlayerController>(runner);
        gc->mainCamera = eng::Ref<RunwayCamera>(runwayCamera);
        gc->locationsParents = eng::Ref<eng::Object>(locations);
        gc->wardrobeGUI = eng::Ref<WardrobeGUI>(w);
        gc->dressingRoomScene = eng::Ref<eng::Object>(parts.dressingRoom);
        gc->dressingRoomCamera = eng::Ref<eng::Camera>(parts.camera);

        gc->playerData.wearing = DefaultOutfit();
        // The inventory is an optional. It has to hold a map, even an empty one, because Own
        // dereferences it without a check; the same goes for the catalog and AddItem below.
        gc->playerData.inventory.emplace();
        gc->catalogContents.emplace();
        // The subscript alone creates an empty store entry, which is a different state from having
        // no clothing store at all.
        gc->storeContents[ClothingCatalog::CLOTHING_STORE_ID];
        // The default items cost "0" and are not put in the inventory, so once taken off they show
        // as free, not as owned. This runs last because AddItem needs the catalog and the store.
        for (const auto& [key, id] : DefaultOutfit()) AddItem(id, TagOf(key), "0");
    }

    static std::string TagOf(const std::string& wornKey) {
        for (size_t i = 0; i < WardrobeGUI::kCategoryCount; ++i)
            if (WardrobeGUI::categoryAbbrev[i] == wornKey) return WardrobeGUI::categoryTags[i];
        // An unknown key gives an empty tag.
        return {};
    }

    // A catalog item (and its piece); storeCost, when given, is its "ClothingStore" price.
    void AddItem(const std::string& id, const std::string& tags, std::optional<std::string> cost,
                 const std::string& customData = "", std::optional<std::string> storeCost = std::nullopt,
                 const std::string& displayName = "") {
        CatalogItemData item;
        // Without a cost the key is left out altogether, which is how an item without a price is
        // represented; an empty string would be a different case.
        if (cost) item["Cost"] = *cost;
        item["BundledCoinz"] = "0";
        item["DisplayName"] = displayName.empty() ? id : displayName;
        item["Description"] = "About " + id + ".";
        item["ItemClass"] = "Clothing";
        item["Tags"] = tags;
        item["CustomData"] = customData;
        // Inner maps are replaced whole (their keys cannot be assigned to).
        gc->catalogContents->erase(id);
        gc->catalogContents->emplace(id, std::move(item));
        CatalogItemData storeItem;
        // The item is entered in the store even without a store price, so the screen finds it
        // there and takes the catalog's price.
        if (storeCost) storeItem["Cost"] = *storeCost;
        CatalogContents& store = gc->storeContents[ClothingCatalog::CLOTHING_STORE_ID];
        store.erase(id);
        store.emplace(id, std::move(storeItem));
        // Each item gets a single box mesh called id + "_Mesh", the name by which tests look for
        // it under the character.
        content.Write("pieces/" + ClothingCatalog::PieceResourceName(id) + ".json", PieceJson({{id + "_Mesh", "Hips"}}));
    }
    void Own(const std::string& id) { (*gc->playerData.inventory)[id] = 1; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
    void OpenOn(WardrobeGUI::Category cat) {
        // The category is set before Open because Open lists the items of the current one.
        w->category = cat;
        w->Open(eng::Ref<eng::Object>(levelSelect));
    }

    std::vector<WardrobeItemGUI*> Tiles() const {
        std::vector<WardrobeItemGUI*> out;
        // A destroyed tile remains a child until the frame is over. Skipping it lets tests read a
        // rebuilt list without a step in between.
        for (const auto& child : w->storeContentsParent->children())
            if (!child->IsDestroyed())
                if (auto* tile = child->GetComponent<WardrobeItemGUI>()) out.push_back(tile);
        return out;
    }
    std::vector<std::string> TileIds() const {
        std::vector<std::string> ids;
        for (const WardrobeItemGUI* tile : Tiles()) ids.push_back(tile->itemId);
        return ids;
    }
    WardrobeItemGUI* Tile(const std::string& id) const {
        for (WardrobeItemGUI* tile : Tiles())
            if (tile->itemId == id) return tile;
        // Records a failure and goes on, as ASSERT macros work only in functions returning void.
        // Callers that use the pointer unchecked will crash after this message when the item is
        // missing.
        ADD_FAILURE() << "no tile " << id;
        return nullptr;
    }
    std::string Worn(const char* key) const {
        // Uses find because the subscript would add an empty entry to the player's record.
        auto it = gc->playerData.wearing.find(key);
        return it == gc->playerData.wearing.end() ? std::string() : it->second;
    }
    eng::Animator& animator() const { return *parts.modelAnimator; }

    std::vector<PopupWindowGUI*> Popups() const {
        std::vector<PopupWindowGUI*> out;
        for (const auto& child : canvas->children())
            if (!child->IsDestroyed())
                if (auto* p = child->GetComponent<PopupWindowGUI>()) out.push_back(p);
        return out;
    }

    // Screen pixel centre of an object of the interface.
    static eng::Vector2 CenterOf(const eng::Object& o) { return eng::ScreenRectOf(o).center(); }
    void Tap(eng::Vector2 at) {
        // Press and release are given a frame each, so the event system sees two separate phases
        // of the touch.
        input.InjectTouch(0, eng::TouchPhase::Began, at);
        Step();
        input.InjectTouch(0, eng::TouchPhase::Ended, at);
        Step();
    }
    void TapObject(const eng::Object& o) { Tap(CenterOf(o)); }
    void TapNamed(const char* name) {
        const eng::Object* o = w->object().FindDescendant(name);
        // ASSERT leaves only this function; the calling test carries on after the failure.
        ASSERT_NE(o, nullptr) << name;
        TapObject(*o);
    }
};

}  // namespace wardrobetest
