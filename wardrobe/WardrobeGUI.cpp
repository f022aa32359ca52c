/*
 * Runs the wardrobe screen: it lists the offered items of a category, previews a tapped one on the
 * dressing-room model, and buys or wears it. Previews are written straight into the player's worn
 * outfit, and prevConfirmedItem remembers what to put back when the category changes or the screen
 * closes. Changes to the outfit go through RebuildModel, which dresses the model again from that
 * outfit. Build creates the room, the screen and the tile template once, all hidden; Open and
 * Close then swap the room with the runway scenery.
 */
#include "wardrobe/WardrobeGUI.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Responsive.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "game/SaveGame.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "scoring/FashionTrendController.h"
#include "ui/ScreenStyle.h"
#include "wardrobe/CharacterBuilder.h"
#include "wardrobe/WardrobeItemGUI.h"

namespace {

constexpr const char* kThumbnailFolder = "thumbnails";

size_t Index(WardrobeGUI::Category cat) { return static_cast<size_t>(cat); }

// Guards the use of a category as an index into categoryTags and categoryAbbrev. Values from 0 up
// to, but not including, kCategoryCount pass.
bool IsCategory(WardrobeGUI::Category cat) {
    return static_cast<int32_t>(cat) >= 0 && Index(cat) < WardrobeGUI::kCategoryCount;
}

// Returns a reference, either into the item or to one static empty text, so a missing key needs no
// special case. The result is good only as long as the item's map is.
const std::string& Value(const CatalogItemData& item, const char* key) {
    static const std::string kEmpty;
    auto it = item.find(key);
    return it == item.end() ? kEmpty : it->second;
}

// Accepts a null label, so callers can pass a reference's get() directly. The label is marked
// dirty after its text changes.
void SetText(eng::Label* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    label->SetDirty();
}

// Groups the digits: 1500 gives "1,500".
std::string CoinzText(int32_t amount) { return eng::Culture::N0(static_cast<double>(amount)); }

constexpr const char* kFreeText = "<color=green>FREE</color>";

// Where the dressing room is seen: above the item list on a phone, left of it on a wide screen.
const eng::Vector4 kPortraitViewport(0.0f, 0.45f, 1.0f, 0.55f);
// Build uses the same share for the list panel's left edge and the information panel's right edge,
// so changing it moves the model's view and both panels together.
constexpr float kLandscapeSplit = 0.42f;  // the share of a wide screen the model takes
const eng::Vector4 kLandscapeViewport(0.0f, 0.0f, kLandscapeSplit, 1.0f);
constexpr const char* kNoCatalogText = "Connect to get your own look";

// The screen's shape on a phone or a wide screen (the camera's part of it, with the panels'
// ResponsiveRects), and the list's line when it has nothing to show.
class WardrobeLayout : public eng::Component {
public:
    eng::Ref<WardrobeGUI> screen;
    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::Label> emptyListText;

    // Runs the same step at once, so the camera's part of the screen and the empty-list line are
    // set as soon as the screen is enabled.
    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override {
        if (eng::Camera* cam = camera.get())
            cam->viewportRect = eng::IsLandscapeRect(object(), screen_style::kLandscapeAspect) ? kLandscapeViewport : kPortraitViewport;
        const WardrobeGUI* w = screen.get();
        eng::Label* line = emptyListText.get();
        if (!w || !line) return;
        // Inactive and destroyed tiles do not count. UpdateContents switches old tiles off before
        // they are removed, so a list holding nothing else already reads as empty.
        bool empty = true;
        if (const eng::Object* tiles = w->storeContentsParent.get())
            for (const auto& child : tiles->children()) empty = empty && (child->IsDestroyed() || !child->activeSelf());
        const GameController* gc = w->gameCont.get();
        const bool noCatalog = !gc || !gc->catalogContents;
        // Active state and text are changed only when they differ, so the label is not marked
        // dirty every frame.
        if (line->object().activeSelf() != empty) line->object().SetActive(empty);
        const char* text = noCatalog ? kNoCatalogText : "Nothing here yet";
        if (empty && line->text != text) {
            line->text = text;
            line->SetDirty();
        }
    }
};

// Gives a panel a second placement for wide screens. All panels share one aspect limit, the same
// one WardrobeLayout uses for the camera, so they switch together.
void Reflow(eng::Object& o, const eng::RectPlacement& landscape) {
    eng::ResponsiveRect& r = eng::ResponsiveRect::On(o);
    r.landscape = landscape;
    r.landscapeAspect = screen_style::kLandscapeAspect;
}

}  // namespace

// ------------------------------------------------------------------ per frame

void WardrobeGUI::Update() {
    eng::Object* model = modelAnimator ? modelAnimator->gameObject() : nullptr;
    // The new turn is multiplied on the left, which turns the model about the world's vertical
    // axis whatever its present rotation. Without a model it does nothing.
    auto turn = [model](float degrees) {
        if (model) model->SetRotation(eng::EulerDegrees(0.0f, degrees, 0.0f) * model->rotation());
    };

    const eng::Input* input = eng::Input::For(scene());
    if (input) {
        for (const eng::Touch& touch : input->touches()) {
            // Storing the start point keeps the first movement of a new touch from being measured
            // from where an earlier one ended.
            if (touch.phase == eng::TouchPhase::Began) {
                lastTouch = touch.position;
            } else if (touch.phase == eng::TouchPhase::Moved) {
                // Each frame's movement counts on its own: slow drags never add up to a turn.
                const float d = touch.position.x - lastTouch.x;
                // With a minimum of 5, two frames of 3 units each turn nothing, while one frame of
                // 6 does. The minus sign makes a drag to the left turn the same way as the left
                // arrow key.
                if (std::abs(d) >= minimumDragToRotate) turn(-d * modelTurningSpeed);
                lastTouch = touch.position;
            }
        }
    }

    // Per frame, not scaled by the frame time.
    GameController* gc = gameCont.get();
    // Moves the camera at most zoomSpeed per frame towards the spot SetCameraTarget chose, and
    // MoveTowards stops at the target without passing it. A change of category therefore glides.
    eng::Camera* camera = gc ? gc->dressingRoomCamera.get() : nullptr;
    if (eng::Object* target = targetCameraTransform.get(); camera && target)
        camera->object().SetPosition(eng::MoveTowards(camera->object().position(), target->position(), zoomSpeed));

    if (input) {
        // Unlike the camera's step above, this one is scaled by the frame time, so a held key
        // turns the model at the same speed at any frame rate.
        const float step = arrowKeySpeed * time().deltaTime;
        if (input->GetKey(eng::Key::LeftArrow)) turn(step);
        if (input->GetKey(eng::Key::RightArrow)) turn(-step);
    }
}

// ------------------------------------------------------------------ opening and closing

void WardrobeGUI::Open(eng::Ref<eng::Object> previousMenu) {
    prevMenu = std::move(previousMenu);
    // Both settings from the last visit are dropped here, so a caller that wants an exit hook or
    // the tutorial rule has to set them after Open.
    onExit = nullptr;
    tutorialMode = false;
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("WardrobeGUI.Open: no game controller; the wardrobe stays closed");
        return;
    }
    if (PlayFabWrappers* playfab = gc->playfab.get()) playfab->CheckForNewTitleData();
    // Dresses the model from the current outfit before the room is shown.
    RebuildModel();

    object().SetActive(true);
    // The menu is only hidden, and the reference is kept so that Close can show it again.
    if (eng::Object* prev = prevMenu.get()) prev->SetActive(false);
    // The category of the last visit is still selected, so the tabs, the camera spot and the list
    // are all set from it.
    if (eng::ui::TabGroup* tabs = categoryTabs.get()) tabs->Select(static_cast<int>(category));
    SetCameraTarget();
    UpdateAndReset();
    // The outfit as it stands is the confirmed one, so a preview made before any category
    // change is undone on closing too.
    prevConfirmedItem = WornItem(category);

    // Shown last among the scene changes, once the model, the list and the camera target are
    // ready.
    ShowDressingRoom(true);
    if (eng::Animator* animator = modelAnimator.get()) {
        animator->Play(modelAnimBool);
        animator->SetSpeed(modelAnimSpeed);
    }
    // Without a trend controller both labels keep the text they had.
    if (const FashionTrendController* ft = gc->ftCont.get()) {
        SetText(ftTitleText.get(), ft->GetTrendName());
        SetText(ftTrendText.get(), ft->GetTrendsAsString());
    }
}

// Undoes any unconfirmed preview and goes back to the previous menu. In tutorial mode the screen
// stays open until the tutorial item is worn.
void WardrobeGUI::Close() {
    GameController* gc = gameCont.get();
    if (tutorialMode && gc) {
        // A preview is not "get and wear": the rule looks at the outfit once previews are undone.
        ResetToPrevConfirmedItem();
        const FashionTrendController* ft = gc->ftCont.get();
        const std::string tutorialItem = ft ? ft->tutorialItem : std::string();
        const auto& wearing = gc->playerData.wearing;
        // Looks through every slot of the outfit, so the item counts whichever category is open.
        const bool wearsIt = std::any_of(wearing.begin(), wearing.end(),
                                         [&](const auto& entry) { return entry.second == tutorialItem; });
        if (!wearsIt) {
            std::string displayName;
            if (gc->catalogContents)
                if (auto it = gc->catalogContents->find(tutorialItem); it != gc->catalogContents->end())
                    displayName = Value(it->second, "DisplayName");
            gc->DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Match the trend!",
                        "To continue, please get and wear <color=blue>" + displayName +
                            "</color> in order to match the current fashion trend.");
            // Returns before anything is hidden, so the player stays in the wardrobe with the room
            // and the list still showing.
            return;
        }
    } else {
        ResetToPrevConfirmedItem();
    }

    ShowDressingRoom(false);
    if (eng::Object* prev = prevMenu.get()) prev->SetActive(true);
    // The hook runs after the previous menu is back but before this screen is switched off.
    if (onExit) {
        const std::function<void()> exit = onExit;  // the hook may set a new one
        exit();
    }
    object().SetActive(false);
}

// Swaps two views: the room and its camera on one side, the runway camera's drawing and the
// scenery on the other. Parts that are not set are skipped.
void WardrobeGUI::ShowDressingRoom(bool show) {
    GameController* gc = gameCont.get();
    if (!gc) return;
    if (eng::Object* room = gc->dressingRoomScene.get()) room->SetActive(show);
    if (eng::Camera* camera = gc->dressingRoomCamera.get()) camera->SetEnabled(show);
    // The runway camera keeps its object (and its follow logic); only its drawing stops.
    if (RunwayCamera* runway = gc->mainCamera.get())
        if (eng::Camera* camera = runway->object().GetComponent<eng::Camera>()) camera->SetEnabled(!show);
    if (eng::Object* scenery = gc->locationsParents.get()) scenery->SetActive(!show);
}

// ------------------------------------------------------------------ categories and the list

void WardrobeGUI::ChangeCategory(Category cat) {
    // Checked before anything changes, so a bad value leaves the present category, list and
    // preview as they are.
    if (!IsCategory(cat)) {
        eng::Log::Warning(eng::Cat("WardrobeGUI.ChangeCategory: ", static_cast<int32_t>(cat), " is no category"));
        return;
    }
    // Has to come before category changes. The reset writes prevConfirmedItem into the slot of the
    // current category, so after the switch a top, for example, would land in the slot for shoes.
    ResetToPrevConfirmedItem();
    category = cat;
    if (eng::ui::TabGroup* tabs = categoryTabs.get()) tabs->Select(static_cast<int>(Index(cat)));
    SetCameraTarget();
    UpdateContents();
    if (eng::Object* panel = infoPanel.get()) panel->SetActive(false);
    ClearAllSelectedHighlights();
    // The delayed reset is started only while this component is active and enabled; otherwise the
    // bar is set directly.
    if (isActiveAndEnabled())
        StartRoutine(ResetScrollbarRoutine());
    else if (eng::Scrollbar* bar = scrollbar.get())
        bar->SetValue(1.0f);
    // From here on the new category's worn item is the one a preview falls back to.
    prevConfirmedItem = WornItem(cat);
}

// The scrollbar is fetched again after the wait, as it may have gone in the meantime. The value
// 1.0 is also the one Build starts the bar with.
eng::Routine WardrobeGUI::ResetScrollbarRoutine() {
    co_await eng::Wait(0.1f);
    if (eng::Scrollbar* bar = scrollbar.get()) bar->SetValue(1.0f);
}

void WardrobeGUI::SetCameraTarget() {
    // Only picks the spot; Update moves the camera there. Head and face share a spot, as do top
    // and bottom.
    switch (category) {
        case Category::HEAD:
        case Category::FACE: targetCameraTransform = cameraPosHead; break;
        case Category::TOP:
        case Category::BOTTOM: targetCameraTransform = cameraPosBody; break;
        case Category::FEET: targetCameraTransform = cameraPosFeet; break;
        case Category::COUNT: break;
    }
}

// Brings the screen to a state with nothing picked: fresh coins, fresh tiles, no information panel
// and no highlight.
void WardrobeGUI::UpdateAndReset() {
    if (eng::Object* panel = infoPanel.get()) panel->SetActive(false);
    UpdateCurrency();
    UpdateContents();
    ClearAllSelectedHighlights();
}

void WardrobeGUI::UpdateCurrency() {
    if (const GameController* gc = gameCont.get()) SetText(currencyText.get(), std::to_string(gc->playerData.coins));
}

// Compares whole words, so "TOP" is not found in "TOPAZ,HAT". A tag that itself holds a comma or a
// space could never match, because the text is cut there.
bool WardrobeGUI::HasTag(const std::string& tag, const std::string& tags) {
    const std::vector<std::string> pieces = ClothingCatalog::SplitKeywords(tags);
    return std::find(pieces.begin(), pieces.end(), tag) != pieces.end();
}

void WardrobeGUI::UpdateContents() {
    // Rebuilds the tile list for the current category. The old tiles go first, so when the catalog
    // or the store is missing the list ends up empty and does not show stale items.
    eng::Object* parent = storeContentsParent.get();
    if (parent) {
        // A copy of the child list, so the loop does not depend on what Destroy does to the
        // original.
        const std::vector<std::shared_ptr<eng::Object>> old = parent->children();
        for (const auto& tile : old) {
            tile->SetActive(false);  // gone from view and from taps now; removed at the end of the frame
            scene().Destroy(tile.get());
        }
    }

    const GameController* gc = gameCont.get();
    if (!gc || !gc->catalogContents) return;
    const auto store = gc->storeContents.find(ClothingCatalog::CLOTHING_STORE_ID);
    if (store == gc->storeContents.end()) return;
    const eng::Object* tileTemplate = itemTemplate.get();
    if (!parent || !tileTemplate || !IsCategory(category)) {
        eng::Log::Error("WardrobeGUI.UpdateContents: no tile list or tile template; nothing listed");
        return;
    }

    const PlayerData& player = gc->playerData;
    const FashionTrendController* ft = gc->ftCont.get();
    const std::string& tag = categoryTags[Index(category)];
    // The catalog keeps insertion order, and the tiles are created in that order.
    for (const auto& [itemId, item] : *gc->catalogContents) {
        if (!HasTag(tag, Value(item, "Tags"))) continue;

        std::string keywords;
        if (const std::string& custom = Value(item, "CustomData"); !custom.empty()) {
            const auto fields = ClothingCatalog::CustomDataTexts(custom);
            if (!fields) {
                eng::Log::Warning(eng::Cat("WardrobeGUI: the custom data of ", itemId, " is not a JSON object; read as none"));
            } else {
                // With a requirement of 3, a player whose last completed location is 2 does not
                // see the item, and one at 3 does.
                if (auto req = fields->find("LocationCompletedRequirement"); req != fields->end()) {
                    if (const auto location = eng::Culture::ParseInt(req->second)) {
                        if (player.lastLocationCompleted < *location) continue;
                    } else {
                        eng::Log::Warning(eng::Cat("WardrobeGUI: ", itemId, " has a LocationCompletedRequirement that is no number (",
                                                   req->second, "); it is offered"));
                    }
                }
                if (auto kw = fields->find("FashionTrendKeywords"); kw != fields->end()) keywords = kw->second;
            }
        }

        // Only priced items are offered.
        auto costEntry = item.find("Cost");
        if (costEntry == item.end()) continue;
        // Prices arrive as display text, so "1,500" has to be read back as 1500.
        const std::optional<int32_t> catalogPrice = eng::Culture::ParseIntGrouped(costEntry->second);
        if (!catalogPrice) {
            eng::Log::Warning(eng::Cat("WardrobeGUI: ", itemId, " has no Coinz price (", costEntry->second, "); not listed"));
            continue;
        }
        // Stays empty when the clothing store does not price the item, which is then offered at
        // the catalog price. A store price that cannot be read drops the item instead.
        std::optional<int32_t> storePrice;
        if (auto entry = store->second.find(itemId); entry != store->second.end()) {
            if (auto cost = entry->second.find("Cost"); cost != entry->second.end()) {
                storePrice = eng::Culture::ParseIntGrouped(cost->second);
                if (!storePrice) {
                    eng::Log::Warning(eng::Cat("WardrobeGUI: ", itemId, " has no Coinz price in ", store->first, " (",
                                               cost->second, "); not listed"));
                    continue;
                }
            }
        }

        // Created only after every check above has passed, so a skipped item leaves no tile
        // behind.
        eng::Object& tileObject = scene().Instantiate(*tileTemplate, parent);
        WardrobeItemGUI* tile = tileObject.GetComponent<WardrobeItemGUI>();
        // Every tile comes from the same template, so the next ones would fail too; the loop stops
        // after removing this one.
        if (!tile) {
            eng::Log::Error("WardrobeGUI.UpdateContents: the tile template has no WardrobeItemGUI; nothing listed");
            scene().Destroy(&tileObject);
            return;
        }

        const std::string thumbName = ClothingCatalog::ThumbnailResourceName(itemId);
        const bool found = eng::Resources::Exists(kThumbnailFolder, thumbName);
        eng::Log::Info(eng::Cat("Trying to load thumbnail resource name=", thumbName, " and found=", found));

        // A named copy: clang 14 cannot capture a structured binding in a lambda.
        const std::string& id = itemId;
        // The lambda runs only when an inventory is present, which makes it safe to dereference
        // inside. An entry with a count of zero does not make the item owned.
        const bool owned = player.inventory && [&] {
            auto it = player.inventory->find(id);
            return it != player.inventory->end() && it->second > 0;
        }();
        // Checks all slots of the outfit and not just that of the open category.
        const bool worn = std::any_of(player.wearing.begin(), player.wearing.end(),
                                      [&](const auto& entry) { return entry.second == id; });

        // c is the catalog price and s the store price, and s is what gets charged when present.
        // With c = 500: s = 300 shows "300" and a struck-out "500", s = 0 shows FREE and a
        // struck-out "500", and s = 600 shows just "600".
        const int32_t c = *catalogPrice;
        int32_t price = c;
        std::string text = c == 0 ? kFreeText : CoinzText(c);
        if (storePrice) {
            const int32_t s = *storePrice;
            price = s;
            if (s >= c) {
                // The tile shows what the player pays (a store price above the catalog's too).
                text = s == 0 ? kFreeText : CoinzText(s);
            } else if (s > 0) {
                text = CoinzText(s) + " <color=red><s>" + CoinzText(c) + "</s>";
            } else {
                text = std::string(kFreeText) + " <color=red><s>" + CoinzText(c) + "</s>";
            }
        }

        // The split list may hold empty pieces, for instance from "red, floral", and it is passed
        // on with them.
        const int32_t matches = ft ? ft->GetMatchingTrendCount(ClothingCatalog::SplitKeywords(keywords)) : 0;
        tile->SetupStoreItem(*this, itemId, found ? thumbName : todoSprite, price, text, worn, owned, matches);
    }
}

// Collected anew on each call. Destroyed children are left out, since old tiles can still hang
// under the parent for the rest of the frame in which UpdateContents replaced them.
std::vector<WardrobeItemGUI*> WardrobeGUI::Tiles() const {
    std::vector<WardrobeItemGUI*> tiles;
    if (const eng::Object* parent = storeContentsParent.get())
        for (const auto& child : parent->children())
            if (!child->IsDestroyed())
                if (auto* tile = child->GetComponent<WardrobeItemGUI>()) tiles.push_back(tile);
    return tiles;
}

// Null when the item has no tile in the current list, for example because it belongs to another
// category or is not offered.
WardrobeItemGUI* WardrobeGUI::FindTile(const std::string& itemId) const {
    for (WardrobeItemGUI* tile : Tiles())
        if (tile->itemId == itemId) return tile;
    return nullptr;
}

// Reads the outfit as it stands, so during a preview it returns the previewed item. Without a
// controller, a valid category or an entry in the slot the result is empty.
std::string WardrobeGUI::WornItem(Category cat) const {
    const GameController* gc = gameCont.get();
    if (!gc || !IsCategory(cat)) return {};
    auto it = gc->playerData.wearing.find(categoryAbbrev[Index(cat)]);
    return it == gc->playerData.wearing.end() ? std::string() : it->second;
}

void WardrobeGUI::ClearAllSelectedHighlights() {
    for (WardrobeItemGUI* tile : Tiles())
        if (eng::Object* highlight = tile->selectedHighlight.get()) highlight->SetActive(false);
}

void WardrobeGUI::ClearWornStatus() {
    for (WardrobeItemGUI* tile : Tiles()) tile->SetWorn(false);
}

// ------------------------------------------------------------------ choosing, wearing, buying

void WardrobeGUI::OnClicked(WardrobeItemGUI& item) {
    GameController* gc = gameCont.get();
    if (!gc) return;
    if (SoundController* sound = gc->soundCont.get()) sound->Click();
    // BuyOrWear and WearPurchasedItem act on this reference, and both have to expect it to be
    // empty once the list has been rebuilt.
    selectedItem = eng::Ref<WardrobeItemGUI>(&item);

    // An item the catalog does not hold is shown with blank texts instead of stopping the click.
    static const CatalogItemData kNoData;
    const CatalogItemData* data = &kNoData;
    if (gc->catalogContents)
        if (auto it = gc->catalogContents->find(item.itemId); it != gc->catalogContents->end()) data = &it->second;

    std::string description = Value(*data, "Description");
    std::string keywords;
    if (const std::string& custom = Value(*data, "CustomData"); !custom.empty())
        if (const auto fields = ClothingCatalog::CustomDataTexts(custom))
            if (auto kw = fields->find("FashionTrendKeywords"); kw != fields->end()) keywords = kw->second;
    // Adds a heading and one line per keyword to the description. Keywords found among the current
    // trends get an icon and a colour.
    if (!keywords.empty()) {
        const FashionTrendController* ft = gc->ftCont.get();
        description += "<size=120%><color=#FF6D64FF>Trends:</size></color><br>";
        for (const std::string& keyword : ClothingCatalog::SplitKeywords(keywords)) {
            // A comma followed by a space yields an empty piece between them, which would show as
            // a blank line.
            if (keyword.empty()) continue;
            const bool current = ft && std::find(ft->curTrends.begin(), ft->curTrends.end(), keyword) != ft->curTrends.end();
            if (current)
                description += "<sprite=0 color=#ED008AFF><color=#ED008AFF>" + keyword + "</color><br>";
            else
                description += keyword + "<br>";
        }
    }
    SetText(nameText.get(), Value(*data, "DisplayName"));
    SetText(descText.get(), description);

    const bool face = category == Category::FACE;
    // A worn item gets the disabled button. In the other cases the button has to be enabled again,
    // because ShowWornButton or a purchase may have switched it off.
    if (item.isWorn) {
        ShowWornButton();
    } else {
        if (eng::Button* button = buyWearButton.get()) button->interactable = true;
        if (eng::Label* label = buyWearText.get()) {
            if (item.isOwned) {
                label->horizontalAlignment = eng::HorizontalAlignment::Center;
                SetText(label, face ? "CHOOSE" : "WEAR");
            } else {
                label->horizontalAlignment = eng::HorizontalAlignment::Right;
                // A price of 0 shows GET FREE, and 300 shows BUY 300 with the coin picture. The
                // number here is written without digit grouping.
                SetText(label, item.price == 0
                                   ? std::string("GET <color=green>FREE</color>")
                                   : "BUY <color=#FFDD7A>" + std::to_string(item.price) + "</color> <sprite name=Coin>");
            }
        }
    }

    if (eng::Object* panel = infoPanel.get()) panel->SetActive(true);
    // All highlights are cleared before this one is set, so a single tile is marked at a time.
    ClearAllSelectedHighlights();
    if (eng::Object* highlight = item.selectedHighlight.get()) highlight->SetActive(true);
    // Tries the item on without saving. The false for dontPose lets tops and bottoms trigger the
    // pose.
    WearItem(item, true, false);
}

void WardrobeGUI::ShowWornButton() {
    if (eng::Button* button = buyWearButton.get()) button->interactable = false;
    if (eng::Label* label = buyWearText.get()) {
        label->horizontalAlignment = eng::HorizontalAlignment::Center;
        SetText(label, category == Category::FACE ? "<color=#808080ff>CHOSEN</color>" : "<color=#808080ff>WEARING</color>");
    }
}

// Rebuilds the pieces from the worn outfit, so callers change the outfit first. The heels fix
// comes after the build and therefore works with the new outfit in place.
void WardrobeGUI::RebuildModel() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    if (CharacterBuilder* builder = charBuilder.get())
        builder->BuildCharacter(gc->playerData.wearing, false);
    else
        eng::Log::Warning("WardrobeGUI: no character builder; the dressing-room model is not dressed");
    if (eng::Animator* animator = modelAnimator.get())
        if (PlayerController* player = gc->playerCont.get()) player->DoHighHeelsFix(*animator);
}

// Does nothing when the item has no tile in the current list.
void WardrobeGUI::WearItem(const std::string& itemId, bool preview, bool dontPose) {
    if (WardrobeItemGUI* tile = FindTile(itemId)) WearItem(*tile, preview, dontPose);
}

void WardrobeGUI::WearItem(WardrobeItemGUI& item, bool preview, bool dontPose) {
    GameController* gc = gameCont.get();
    if (!gc || !IsCategory(category)) return;
    // A copy: ClearWornStatus and the rebuild below must not pull it from under us.
    const std::string itemId = item.itemId;
    // A confirmed item becomes the new fallback. All worn marks are cleared here and just this
    // tile's is set further down, so one tile of the list carries it.
    if (!preview) {
        prevConfirmedItem = itemId;
        ClearWornStatus();
    }
    // Written for previews as well, because the model is built from this map. An unconfirmed
    // preview thus sits in the live outfit until ResetToPrevConfirmedItem takes it off.
    gc->playerData.wearing[categoryAbbrev[Index(category)]] = itemId;
    RebuildModel();
    if (!preview) item.SetWorn(true);
    // Only tops and bottoms strike a pose. ResetToPrevConfirmedItem passes dontPose, so going back
    // to the old item does not set it off.
    if (!dontPose && (category == Category::TOP || category == Category::BOTTOM)) {
        if (eng::Animator* animator = modelAnimator.get()) {
            animator->SetBool("Idle", true);
            animator->SetTrigger("Pose");
        }
    }
    // Only a confirmed choice is saved; a preview leaves the button as OnClicked set it.
    if (!preview) {
        ShowWornButton();
        if (SaveGame* save = gc->saveGame.get())
            save->SaveWearing(true, true, true);
        else
            eng::Log::Error("WardrobeGUI: no SaveGame; the outfit is not saved");
    }
}

void WardrobeGUI::UnWearItem(WardrobeItemGUI& item) { item.SetWorn(false); }

// Puts the confirmed item back in the slot of the current category, so it has to run while
// category still names the slot the preview was made in.
void WardrobeGUI::ResetToPrevConfirmedItem() {
    if (prevConfirmedItem.empty()) return;
    if (WardrobeItemGUI* selected = selectedItem.get()) UnWearItem(*selected);
    // With a tile present this goes through the whole confirming path, so the worn marks, the
    // button and the save are brought up to date too.
    if (WardrobeItemGUI* tile = FindTile(prevConfirmedItem)) {
        WearItem(*tile, false, true);
        return;
    }
    // The confirmed item has no tile (not offered, or the list is empty): a preview must still
    // come off, or it would stay on and be saved with the next outfit.
    GameController* gc = gameCont.get();
    if (!gc || !IsCategory(category)) return;
    // A reference into the map, so the assignment below changes the outfit itself. The equality
    // test saves a rebuild when no preview is on.
    std::string& worn = gc->playerData.wearing[categoryAbbrev[Index(category)]];
    if (worn == prevConfirmedItem) return;
    worn = prevConfirmedItem;
    RebuildModel();
}

// Acts on the selected tile: an item not owned is bought, or the Coinz store is suggested if the
// coins do not suffice; an owned one is put on. An item already worn is left alone.
void WardrobeGUI::BuyOrWear() {
    WardrobeItemGUI* item = selectedItem.get();
    GameController* gc = gameCont.get();
    if (!item || !gc) return;
    if (!item->isOwned) {
        // Having exactly the price is enough.
        if (gc->playerData.coins >= item->price) {
            PlayFabWrappers* playfab = gc->playfab.get();
            if (!playfab) {
                eng::Log::Error(eng::Cat("WardrobeGUI: no back-end wrapper; ", item->itemId, " cannot be bought"));
                return;
            }
            playfab->PurchaseItem(item->itemId, ClothingCatalog::CLOTHING_STORE_ID, ClothingCatalog::COINZ_CURRENCY,
                                  item->price);
            // One purchase per tap: a second tap before the answer would pay twice. Tapping a
            // tile again enables the button.
            if (eng::Button* button = buyWearButton.get()) button->interactable = false;
        } else {
            // The popup is answered later, when this screen or the controller may be gone. The
            // lambda therefore holds references and checks both before use.
            const eng::Ref<WardrobeGUI> self(this);
            const eng::Ref<GameController> hub(gc);
            gc->DoPopup(PopupWindowGUI::PopupWindowMode::YESNO, "Not Enough Coinz", "Would you like to visit the Coinz store?",
                        [self, hub](bool yes) {
                            WardrobeGUI* screen = self.get();
                            GameController* g = hub.get();
                            if (!yes || !screen || !g) return;
                            // This screen is handed over as the menu the store was opened from,
                            // and is then hidden.
                            g->OpenCurrencyStore(eng::Ref<eng::Object>(screen->gameObject()));
                            screen->object().SetActive(false);
                        });
        }
    } else if (!item->isWorn) {
        WearItem(*item, false, false);
    }
}

// Puts the selected item on once it is bought, as a confirmed choice that is also saved.
void WardrobeGUI::WearPurchasedItem() {
    WardrobeItemGUI* item = selectedItem.get();
    // A rebuild of the list after the purchase started removes the tile the reference pointed to.
    if (!item) {
        eng::Log::Warning("WearPurchasedItem: the bought item's tile is gone; it is not put on");
        return;
    }
    item->isOwned = true;  // the inventory answer that follows confirms it
    WearItem(*item, false, false);
}

// ------------------------------------------------------------------ the scene's parts

WardrobeGUI::SceneParts WardrobeGUI::Build(eng::Scene& scene, eng::Object& canvas,
                                           std::shared_ptr<const eng::AnimatorController> modelController,
                                           const eng::Vector3& dressingRoomPosition) {
    using namespace eng::ui;
    // Creates everything hidden and connects the references between the parts. It does not set
    // gameCont, and Open refuses to run without that, so it has to be supplied afterwards.
    SceneParts parts;

    // --- the dressing room: the model faces +z, the camera looks back at it along -z.
    eng::Object& room = scene.CreateObject("DressingRoom");
    room.SetActive(false);
    room.SetPosition(dressingRoomPosition);
    parts.dressingRoom = &room;

    eng::Object& floor = scene.CreateObject("Floor", &room);
    auto* floorMesh = floor.AddComponent<eng::MeshRenderer>();
    floorMesh->shape = eng::PrimitiveShape::Cylinder;
    floorMesh->size = eng::Vector3(2.4f, 0.06f, 2.4f);
    // Half the disc's height of 0.06, so its upper face lies at the room's height 0, where the
    // model stands.
    floorMesh->offset = eng::Vector3(0.0f, -0.03f, 0.0f);
    floorMesh->material.name = "Stage";
    floorMesh->material.color = eng::Vector4(0.78f, 0.66f, 0.74f, 1.0f);
    floorMesh->material.unlit = true;  // a flat stage, the model's colours stand out on it
    floorMesh->castShadows = false;
    eng::Object& wall = scene.CreateObject("Backdrop", &room);
    // Behind the model as the camera sees it: the camera spots have positive z and look along -z.
    wall.SetLocalPosition(eng::Vector3(0.0f, 1.5f, -1.6f));
    auto* wallMesh = wall.AddComponent<eng::MeshRenderer>();
    wallMesh->size = eng::Vector3(6.0f, 3.0f, 0.1f);
    wallMesh->material.name = "Backdrop";
    wallMesh->material.color = eng::Vector4(0.55f, 0.25f, 0.45f, 1.0f);
    eng::Object& lamp = scene.CreateObject("DressingLight", &room);
    lamp.SetLocalPosition(eng::Vector3(0.8f, 2.4f, 1.8f));
    auto* light = lamp.AddComponent<eng::Light>();
    light->kind = eng::Light::Kind::Point;
    light->intensity = 1.2f;
    light->range = 6.0f;

    // Three levels: the animator's object, which Update turns; Character, whose builder adds the
    // pieces; and below it the rig. The pieces turn with the model because they hang under the
    // same object.
    eng::Object& model = scene.CreateObject("DressingModel", &room);
    parts.model = &model;
    parts.modelAnimator = model.AddComponent<eng::Animator>(std::move(modelController));
    eng::Object& character = scene.CreateObject("Character", &model);
    parts.charBuilder = character.AddComponent<CharacterBuilder>();
    // The rig goes under the one child name DestroyDynamicPieces spares, so the skeleton outlives
    // every change of clothes.
    eng::Object& body = scene.CreateObject(CharacterBuilder::kStaticChildName, &character);
    eng::BuildHumanoidRig(scene, body);

    struct Spot {
        const char* name;
        eng::Vector3 at;
    };
    // Positions relative to the room, in the order head, body, feet. The three camera references
    // further down are taken from spotObjects by that index.
    const Spot spots[] = {{"CameraPosHead", {0.0f, 1.68f, 1.5f}},
                          {"CameraPosBody", {0.0f, 1.05f, 3.6f}},
                          {"CameraPosFeet", {0.0f, 0.45f, 2.1f}}};
    eng::Object* spotObjects[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        spotObjects[i] = &scene.CreateObject(spots[i].name, &room);
        spotObjects[i]->SetLocalPosition(spots[i].at);
    }
    eng::Object& camObj = scene.CreateObject("DressingRoomCamera", &room);
    camObj.SetLocalPosition(spots[0].at);  // HEAD is the first category
    camObj.SetLocalRotation(eng::EulerDegrees(0.0f, 180.0f, 0.0f));
    parts.camera = camObj.AddComponent<eng::Camera>();
    parts.camera->fieldOfView = 40.0f;
    parts.camera->depth = 1;
    parts.camera->viewportRect = kPortraitViewport;  // WardrobeLayout keeps it to the screen's shape
    parts.camera->backgroundColor = eng::Vector4(0.35f, 0.16f, 0.3f, 1.0f);
    // Off until ShowDressingRoom turns it on and the runway camera's drawing off.
    parts.camera->SetEnabled(false);

    // --- the screen
    // A modal that hides the screens behind it but draws no backdrop: the dressing room's own
    // camera shows through. Left and Right turn the model, so they do not move the keys' focus.
    eng::Object& root = Screen(scene, canvas, "Wardrobe", eng::ModalBackdrop::Cover, screen_style::Wardrobe());
    root.SetActive(false);
    // Dereferenced without a test, so this relies on Screen having put a Modal on the root.
    eng::Modal& modal = *root.GetComponent<eng::Modal>();
    modal.arrowKeysMoveFocus = false;
    WardrobeGUI& screen = *root.AddComponent<WardrobeGUI>();
    parts.screen = &screen;
    screen.charBuilder = eng::Ref<CharacterBuilder>(parts.charBuilder);
    screen.modelAnimator = eng::Ref<eng::Animator>(parts.modelAnimator);
    screen.cameraPosHead = eng::Ref<eng::Object>(spotObjects[0]);
    screen.cameraPosBody = eng::Ref<eng::Object>(spotObjects[1]);
    screen.cameraPosFeet = eng::Ref<eng::Object>(spotObjects[2]);
    screen.todoSprite = "Hanger";
    screen.trendingIcons = {"Star", "Heart", "Check"};
    // The button handlers below keep this reference and test it on each click, so they do nothing
    // once the screen is gone.
    const eng::Ref<WardrobeGUI> self(&screen);

    const Palette palette = screen_style::Wardrobe();
    // The top bar across the whole width: the Coinz at the left, the trends in the middle, DONE
    // at the right.
    eng::Object& top = scene.CreateObject("TopBar", &root);
    auto* topRect = top.AddComponent<eng::RectTransform>();
    // The anchors span the full width, so a width delta of 0 means exactly as wide as the screen;
    // the bar hangs 200 units down from the upper edge.
    topRect->anchorMin = eng::Vector2(0.0f, 1.0f);
    topRect->anchorMax = eng::Vector2(1.0f, 1.0f);
    topRect->pivot = eng::Vector2(0.5f, 1.0f);
    topRect->sizeDelta = eng::Vector2(0.0f, 200.0f);
    eng::Image& topBack = *top.AddComponent<eng::Image>();
    topBack.color = eng::Vector4(0.08f, 0.04f, 0.12f, 0.55f);
    topBack.raycastTarget = false;  // drags on it still turn the model
    IconNumberParts coinz = IconNumber(scene, top, "Coinz", eng::anchors::kLeft, eng::Vector2(30.0f, 0.0f), eng::Vector2(250.0f, 70.0f),
                                       "Coin", "0", 48.0f, palette.accent);
    coinz.number->object().SetName("CurrencyText");
    coinz.number->bold = true;
    screen.currencyText = eng::Ref<eng::Label>(coinz.number);
    eng::Label& trendTitle = StyledText(scene, top, "TrendTitle", eng::anchors::kCenter, eng::Vector2(0.0f, 36.0f),
                                        eng::Vector2(520.0f, 64.0f), "", TextRole::Body, palette);
    trendTitle.bold = true;
    screen.ftTitleText = eng::Ref<eng::Label>(&trendTitle);
    // The trends' text stays on its label (not drawn); the row shows its words as tags.
    eng::Label& trendText = Text(scene, top, "TrendText", eng::anchors::kCenter, eng::Vector2(0.0f, -36.0f),
                                 eng::Vector2(520.0f, 60.0f), "", 36.0f);
    trendText.SetEnabled(false);
    // Open writes the trends into this undrawn label, and the tag row takes its words from there.
    screen.ftTrendText = eng::Ref<eng::Label>(&trendText);
    TagRow& tags = TagRowOn(scene, top, "TrendTags", eng::anchors::kCenter, eng::Vector2(0.0f, -36.0f), eng::Vector2(540.0f, 58.0f),
                            palette);
    tags.source = eng::Ref<eng::Label>(&trendText);
    tags.emptyText = "New trends come with your next city";
    eng::Button& close = ButtonWithText(scene, top, "CloseButton", eng::Vector2(1.0f, 0.5f), eng::Vector2(-30.0f, 0.0f),
                                        eng::Vector2(200.0f, 110.0f), "DONE");
    close.onClick += [self] {
        if (WardrobeGUI* s = self.get()) s->Close();
    };
    modal.cancelButton = eng::Ref<eng::Button>(&close);  // Escape closes as DONE does

    // The information panel sits beside the model: above the list on a phone, at the right edge
    // of the model's part of a wide screen.
    eng::Object& info = scene.CreateObject("InfoPanel", &root);
    // Stays hidden until a tile is clicked.
    info.SetActive(false);
    auto* infoRect = info.AddComponent<eng::RectTransform>();
    // The 0.45 is the height at which the list panel ends and the model's view begins on a phone.
    // It also appears in kPortraitViewport and in bottomRect, and the three have to agree.
    infoRect->anchorMin = infoRect->anchorMax = eng::Vector2(1.0f, 0.45f);
    infoRect->pivot = eng::Vector2(1.0f, 0.0f);  // its bottom edge just above the list
    infoRect->anchoredPosition = eng::Vector2(-20.0f, 20.0f);
    infoRect->sizeDelta = eng::Vector2(400.0f, 640.0f);
    // On a wide screen the panel's right edge is placed at the split instead, 20 units inside the
    // model's part.
    eng::RectPlacement infoWide = eng::RectPlacement::Placed(eng::Vector2(kLandscapeSplit, 0.0f), eng::Vector2(-20.0f, 40.0f),
                                                             eng::Vector2(400.0f, 640.0f));
    infoWide.pivot = eng::Vector2(1.0f, 0.0f);
    Reflow(info, infoWide);
    eng::Image& infoBack = *info.AddComponent<eng::Image>();
    infoBack.color = eng::Vector4(0.1f, 0.05f, 0.12f, 0.85f);
    infoBack.cornerRadius = kPanelCornerRadius;
    screen.infoPanel = eng::Ref<eng::Object>(&info);
    screen.nameText = eng::Ref<eng::Label>(&Text(scene, info, "NameText", eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -20.0f),
                                                 eng::Vector2(370.0f, 90.0f), "", 44.0f));
    eng::Label& desc = Text(scene, info, "DescText", eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -120.0f),
                            eng::Vector2(370.0f, 380.0f), "", 32.0f);
    desc.verticalAlignment = eng::VerticalAlignment::Top;
    screen.descText = eng::Ref<eng::Label>(&desc);
    eng::Button& buyWear = ButtonWithText(scene, info, "BuyWearButton", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 20.0f),
                                          eng::Vector2(360.0f, 110.0f), "");
    screen.buyWearButton = eng::Ref<eng::Button>(&buyWear);
    // Found by name and used without a test, so the caption child that ButtonWithText makes has to
    // be called "Text". OnClicked changes this label's text and alignment.
    screen.buyWearText = eng::Ref<eng::Label>(buyWear.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    buyWear.onClick += [self] {
        if (WardrobeGUI* s = self.get()) s->BuyOrWear();
    };

    // --- the category bar and the list: over the bottom of a phone's screen, the right of a wide one
    eng::Object& bottom = scene.CreateObject("BottomPanel", &root);
    auto* bottomRect = bottom.AddComponent<eng::RectTransform>();
    bottomRect->anchorMin = eng::Vector2(0.0f, 0.0f);
    bottomRect->anchorMax = eng::Vector2(1.0f, 0.45f);
    bottomRect->sizeDelta = eng::Vector2(0.0f);
    eng::RectPlacement bottomWide;
    bottomWide.anchorMin = eng::Vector2(kLandscapeSplit, 0.0f);
    bottomWide.anchorMax = eng::Vector2(1.0f, 1.0f);
    // With the pivot in the middle, 200 less height and a shift of 100 down keep the lower edge in
    // place. On a screen 1080 high the panel is 880 high, centred at 440, and spans 0 to 880.
    bottomWide.sizeDelta = eng::Vector2(0.0f, -200.0f);  // under the top bar
    bottomWide.anchoredPosition = eng::Vector2(0.0f, -100.0f);
    Reflow(bottom, bottomWide);
    bottom.AddComponent<eng::Image>()->color = eng::Vector4(0.12f, 0.08f, 0.16f, 1.0f);

    // Listed in the order of the Category values, since the loop turns each index straight into a
    // Category.
    static const char* kCaptions[kCategoryCount] = {"HEAD", "TOP", "BOTTOM", "FEET", "FACE"};
    auto* tabs = bottom.AddComponent<TabGroup>();
    tabs->palette = screen_style::Wardrobe();
    for (size_t i = 0; i < kCategoryCount; ++i) {
        // Gives -432, -216, 0, 216 and 432: five buttons of width 200 with gaps of 16, centred on
        // the panel.
        const float x = -432.0f + 216.0f * static_cast<float>(i);
        eng::Button& b = ButtonWithText(scene, bottom, eng::Cat("CategoryButton", i), eng::Vector2(0.5f, 1.0f),
                                        eng::Vector2(x, -20.0f), eng::Vector2(200.0f, 110.0f), kCaptions[i]);
        if (eng::Object* caption = b.object().FindDirectChild("Text")) caption->GetComponent<eng::Label>()->fontSize = 34.0f;
        const auto cat = static_cast<Category>(i);
        // cat is captured by value, so each button keeps its own category after the loop has moved
        // on.
        b.onClick += [self, cat] {
            if (WardrobeGUI* s = self.get()) s->ChangeCategory(cat);
        };
        // Added in Category order, because Open and ChangeCategory select a tab by the category's
        // number.
        tabs->tabs.emplace_back(&b);
    }
    tabs->Select(static_cast<int>(screen.category));
    screen.categoryTabs = eng::Ref<TabGroup>(tabs);

    eng::Object& list = scene.CreateObject("ItemList", &bottom);
    auto* listRect = list.AddComponent<eng::RectTransform>();
    // The margins leave room for the tabs, which reach 20 + 110 = 130 down from the top, and for
    // the scrollbar, which takes 15 + 40 = 55 at the right.
    listRect->Stretch(eng::Vector2(20.0f, 20.0f), eng::Vector2(70.0f, 150.0f));
    list.AddComponent<eng::Image>()->color = eng::Vector4(0.0f, 0.0f, 0.0f, 0.25f);  // takes the list's drags
    // Clips tiles that are scrolled beyond the list's edges.
    list.AddComponent<eng::RectMask>();
    eng::Object& content = scene.CreateObject("Content", &list);
    auto* contentRect = content.AddComponent<eng::RectTransform>();
    // Pinned to the list's upper edge with the pivot there too, so the content grows downwards as
    // rows are added.
    contentRect->anchorMin = eng::Vector2(0.0f, 1.0f);
    contentRect->anchorMax = eng::Vector2(1.0f, 1.0f);
    contentRect->pivot = eng::Vector2(0.5f, 1.0f);
    contentRect->sizeDelta = eng::Vector2(0.0f, 0.0f);
    auto* grid = content.AddComponent<eng::GridLayout>();
    grid->columns = 6;  // four on a phone, more on a wide screen
    grid->flexibleColumns = true;
    grid->childAlignment = eng::Vector2(0.5f, 1.0f);
    grid->lastRowFromLeft = true;
    grid->cellSize = eng::Vector2(230.0f, 270.0f);
    grid->spacing = eng::Vector2(14.0f, 14.0f);
    grid->padding = eng::Vector4(10.0f, 10.0f, 10.0f, 10.0f);
    // The content starts with no height of its own and takes it from the rows of tiles.
    grid->fitHeight = true;
    // UpdateContents puts the tiles here, and WardrobeLayout looks at the same children to tell
    // whether the list is empty.
    screen.storeContentsParent = eng::Ref<eng::Object>(&content);
    eng::Label& emptyList = StyledText(scene, list, "EmptyListText", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(800.0f, 120.0f),
                                       kNoCatalogText, TextRole::Body, palette);
    emptyList.color = palette.mutedText;
    // WardrobeLayout switches this line on and off and chooses its text.
    emptyList.object().SetActive(false);
    auto* layout = root.AddComponent<WardrobeLayout>();
    layout->screen = eng::Ref<WardrobeGUI>(&screen);
    layout->camera = eng::Ref<eng::Camera>(parts.camera);
    layout->emptyListText = eng::Ref<eng::Label>(&emptyList);

    eng::Object& barObj = scene.CreateObject("Scrollbar", &bottom);
    auto* barRect = barObj.AddComponent<eng::RectTransform>();
    barRect->anchorMin = eng::Vector2(1.0f, 0.0f);
    barRect->anchorMax = eng::Vector2(1.0f, 1.0f);
    barRect->pivot = eng::Vector2(1.0f, 0.5f);
    // Together with the height delta of -170 this leaves 20 units free below the bar and 150 above
    // it, the same as the list's own margins.
    barRect->anchoredPosition = eng::Vector2(-15.0f, -65.0f);
    barRect->sizeDelta = eng::Vector2(40.0f, -170.0f);
    barObj.AddComponent<eng::Image>()->color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.3f);
    auto* bar = barObj.AddComponent<eng::Scrollbar>();
    // Set without notifying, as nothing is scrolled yet; the scroll view is connected to the bar
    // only afterwards.
    bar->SetValueWithoutNotify(1.0f);
    screen.scrollbar = eng::Ref<eng::Scrollbar>(bar);
    auto* scroll = list.AddComponent<eng::ScrollRect>();
    scroll->content = eng::Ref<eng::RectTransform>(contentRect);
    scroll->viewport = eng::Ref<eng::RectTransform>(listRect);
    scroll->verticalScrollbar = eng::Ref<eng::Scrollbar>(bar);

    // --- the tile template
    eng::Object& tile = scene.CreateTemplate("WardrobeItem");
    tile.AddComponent<eng::RectTransform>();
    auto* tileImage = tile.AddComponent<eng::Image>();
    tileImage->color = eng::Vector4(0.22f, 0.16f, 0.26f, 1.0f);
    tileImage->cornerRadius = 20.0f;
    tile.AddComponent<eng::Button>();
    auto* tileGui = tile.AddComponent<WardrobeItemGUI>();
    // Makes a child of the template that already has the RectTransform the following lines fetch
    // and place without a test.
    auto child = [&](const char* name) -> eng::Object& {
        eng::Object& o = scene.CreateTemplateChild(name, tile);
        o.AddComponent<eng::RectTransform>();
        return o;
    };
    eng::Object& highlight = child("Highlight");
    highlight.GetComponent<eng::RectTransform>()->Stretch();
    auto* highlightImage = highlight.AddComponent<eng::Image>();
    highlightImage->color = eng::Vector4(0.93f, 0.0f, 0.54f, 0.55f);
    highlightImage->cornerRadius = 20.0f;
    // The tile's own button has to receive the taps, so none of the pictures on top of it takes
    // them.
    highlightImage->raycastTarget = false;
    // Off by default; OnClicked switches on the one belonging to the tapped tile.
    highlight.SetActive(false);
    eng::Object& thumb = child("Thumbnail");
    thumb.GetComponent<eng::RectTransform>()->Place(eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -15.0f),
                                                    eng::Vector2(180.0f, 180.0f));
    auto* thumbImage = thumb.AddComponent<eng::Image>();
    thumbImage->raycastTarget = false;
    thumbImage->preserveAspect = true;
    eng::Object& status = child("Text");
    status.GetComponent<eng::RectTransform>()->Place(eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 8.0f),
                                                     eng::Vector2(220.0f, 60.0f));
    auto* statusLabel = status.AddComponent<eng::Label>();
    statusLabel->fontSize = 30.0f;
    statusLabel->horizontalAlignment = eng::HorizontalAlignment::Center;
    statusLabel->verticalAlignment = eng::VerticalAlignment::Middle;
    // Wrapping is off so that a price stays on one line and shrinks to fit the width instead.
    statusLabel->wordWrap = false;
    statusLabel->overflow = eng::TextOverflow::Shrink;  // a long price with its struck-out one still fits
    eng::Object& trend = child("TrendIcon");
    trend.GetComponent<eng::RectTransform>()->Place(eng::Vector2(1.0f, 0.0f), eng::Vector2(-6.0f, 14.0f),
                                                    eng::Vector2(44.0f, 44.0f));  // beside the price
    auto* trendImage = trend.AddComponent<eng::Image>();
    trendImage->raycastTarget = false;
    trend.SetActive(false);
    // Connects the tile's component to the children just made; the screen reaches the highlight
    // through this reference.
    tileGui->selectedHighlight = eng::Ref<eng::Object>(&highlight);
    tileGui->thumbnail = eng::Ref<eng::Image>(thumbImage);
    tileGui->text = eng::Ref<eng::Label>(statusLabel);
    tileGui->trendingIcon = eng::Ref<eng::Image>(trendImage);
    screen.itemTemplate = eng::Ref<eng::Object>(&tile);
    return parts;
}
