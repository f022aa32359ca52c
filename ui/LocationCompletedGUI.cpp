/*
 * Fills and builds the result screen of a finished run. Build creates the tree hidden and keeps
 * references to the labels and the badge; Setup then writes the texts for the mode played and
 * switches the badge, and for new clothing it goes on to ShowNewClothing, which asks UnlockedBy
 * for the catalog items of that location and makes a tile for each one it shows. One screen serves
 * many runs, so each step also has to clear what an earlier run left behind. Build sets neither
 * gameCont nor locNames and gives CONTINUE no handler, so these have to be supplied after it, and
 * Setup does not activate the screen itself.
 */
#include "ui/LocationCompletedGUI.h"

#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"
#include "wardrobe/ClothingCatalog.h"

namespace {

void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) l->text = text;
}

// An index outside 0 to 3 gives an empty string instead of a read outside the array, so an
// unexpected location shows as a blank name.
std::string NameAt(const std::array<std::string, 4>& names, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : std::string();
}

}  // namespace

// The score line and the badge are set for any mode, but the other three lines change just for
// World Tour and a single city; with another mode they would keep the texts of the run before. A
// label that is not set is skipped.
void LocationCompletedGUI::Setup(GameController::GameMode mode, double score, double highScore, int32_t locNum, bool firstTime,
                                 int32_t coinzEarned, bool newClothing) {
    SetText(scoreText, "SCORE: " + eng::Culture::General(score));
    // Put together once for both modes, and used only where coinzEarned is above zero, so a reward
    // of 0 never appears on the screen.
    const std::string earned = eng::Cat(coinzEarned, "  <sprite index=0>");
    if (mode == GameController::GameMode::WORLDTOUR) {
        SetText(modePlayedText, "World Tour");
        SetText(highScoreText, "YOUR BEST: " + eng::Culture::General(highScore));
        SetText(rewardsText, coinzEarned > 0 ? "Earned " + earned : std::string());
    } else if (mode == GameController::GameMode::ONECITY) {
        SetText(modePlayedText, NameAt(locNames, locNum));
        std::string rewards;
        // A first completion opens the next location, and the last one, 3, opens World Tour. With
        // locNum 1 and 50 coinz the line is "Unlocked ", the name at index 2, then " and earned
        // 50" with the sprite; with locNum 3 and no coinz it is just "Unlocked World Tour".
        if (firstTime) {
            rewards = locNum < 3 ? "Unlocked " + NameAt(locNames, locNum + 1) : std::string("Unlocked World Tour");
            if (coinzEarned > 0) rewards += " and earned " + earned;
        } else if (coinzEarned > 0) {
            rewards = "Earned " + earned;
        }
        // Written even when empty, as after a repeated run that earned nothing, so that the
        // previous run's reward does not stay on the screen. The best score is blanked next for
        // the same reason: a World Tour run may have filled it.
        SetText(rewardsText, rewards);
        SetText(highScoreText, "");
    }
    // When there is no new clothing the old tiles are left in place under the hidden badge;
    // ShowNewClothing removes them the next time it is needed.
    if (eng::Object* badge = newClothingNotification.get()) badge->SetActive(newClothing);
    if (newClothing) ShowNewClothing(locNum);
}

// Walks the catalog once and keeps the ids whose requirement equals the location exactly: an item
// asking for location 2 is listed for 2, not for 3. Items without custom data, without the
// requirement or with a requirement that is not a number are passed over, so one bad entry does
// not cost the others.
std::vector<std::string> LocationCompletedGUI::UnlockedBy(const CatalogContents& catalog, int32_t location) {
    std::vector<std::string> items;
    for (const auto& [itemId, item] : catalog) {
        const auto custom = item.find("CustomData");
        // Empty custom data counts as having no requirement and is not handed to the parser.
        if (custom == item.end() || custom->second.empty()) continue;
        const auto fields = ClothingCatalog::CustomDataTexts(custom->second);
        if (!fields) continue;  // the wardrobe reports unreadable custom data
        const auto req = fields->find("LocationCompletedRequirement");
        if (req == fields->end()) continue;
        // The first test is whether a number was parsed, not whether it is nonzero, so a
        // requirement of 0 still matches location 0.
        if (const auto needed = eng::Culture::ParseInt(req->second); needed && *needed == location) items.push_back(itemId);
    }
    return items;
}

// Rebuilds the badge's row from nothing on each call. Without a controller or a loaded catalog the
// list stays empty and the hint takes the place of the tiles; without the row itself neither tiles
// nor hint are touched.
void LocationCompletedGUI::ShowNewClothing(int32_t locNum) {
    eng::Object* row = newClothingItems.get();
    if (!row) return;
    for (const auto& child : row->children()) scene().Destroy(child.get());
    const GameController* gc = gameCont.get();
    std::vector<std::string> items;
    if (gc && gc->catalogContents) items = UnlockedBy(*gc->catalogContents, locNum);
    // The grid has room for one row of kMostItemsShown tiles. Of six unlocked items the first four
    // in catalog order are shown, and the screen does not mention the other two.
    if (items.size() > kMostItemsShown) items.resize(kMostItemsShown);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& id = items[i];
        // Neither gc nor the lookup can fail here: the list has entries only if the catalog was
        // there, and the ids were taken from that same catalog.
        const CatalogItemData& item = gc->catalogContents->at(id);
        const auto name = item.find("DisplayName");
        eng::Object& tile = scene().CreateObject(eng::Cat("Item", i), row);
        tile.AddComponent<eng::RectTransform>();
        eng::Image& back = *tile.AddComponent<eng::Image>();  // a tile as the wardrobe's
        back.color = eng::Vector4(0.26f, 0.18f, 0.32f, 1.0f);
        back.cornerRadius = 20.0f;
        back.raycastTarget = false;
        eng::Image& thumb = eng::ui::Picture(scene(), tile, "Thumbnail", eng::anchors::kTop, eng::Vector2(0.0f, -12.0f),
                                             eng::Vector2(140.0f, 140.0f));
        const std::string sprite = ClothingCatalog::ThumbnailResourceName(id);
        // The resource name is made from a catalog id, so its form is checked before it is looked
        // up. An unsuitable name or an absent picture falls back to the hanger, and the tile still
        // gets its name below.
        thumb.sprite = eng::IsValidResourceName(sprite) && eng::Resources::Exists("thumbnails", sprite) ? sprite : "Hanger";
        thumb.preserveAspect = true;
        thumb.raycastTarget = false;
        // An item without a display name shows its id, so no tile is left unlabelled.
        eng::ui::Text(scene(), tile, "Name", eng::anchors::kBottom, eng::Vector2(0.0f, 6.0f), eng::Vector2(196.0f, 70.0f),
                      name != item.end() ? name->second : id, 28.0f);
    }
    if (eng::Label* hint = newClothingHint.get()) hint->object().SetActive(items.empty());
}

LocationCompletedGUI& LocationCompletedGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Result();
    eng::Object& root = Screen(scene, parent, "LocationCompleted", eng::ModalBackdrop::Opaque, palette);
    root.SetActive(false);
    auto* screen = root.AddComponent<LocationCompletedGUI>();
    // One block about the middle, 1,200 units tall, so it fits any window.
    const eng::Vector2 mid = eng::anchors::kCenter;
    screen->modePlayedText = eng::Ref<eng::Label>(
        &StyledText(scene, root, "ModePlayedText", mid, eng::Vector2(0.0f, 540.0f), eng::Vector2(900.0f, 110.0f), "", TextRole::Title, palette));
    screen->modePlayedText->fontSize = 88.0f;
    IconNumberParts score = IconNumber(scene, root, "Score", mid, eng::Vector2(0.0f, 400.0f), eng::Vector2(560.0f, 76.0f), "Star", "", 56.0f);
    // The number label is renamed to the name that the header gives for the tree. Setup later
    // replaces its whole text, prefix included.
    score.number->object().SetName("ScoreText");
    score.number->bold = true;
    screen->scoreText = eng::Ref<eng::Label>(score.number);
    screen->highScoreText = eng::Ref<eng::Label>(
        &StyledText(scene, root, "HighScoreText", mid, eng::Vector2(0.0f, 315.0f), eng::Vector2(900.0f, 60.0f), "", TextRole::Body, palette));
    screen->highScoreText->color = palette.accent;
    screen->rewardsText = eng::Ref<eng::Label>(
        &StyledText(scene, root, "RewardsText", mid, eng::Vector2(0.0f, 205.0f), eng::Vector2(940.0f, 120.0f), "", TextRole::Body, palette));
    screen->rewardsText->fontSize = 46.0f;

    eng::Image& badge = RoundedPanel(scene, root, "NewClothing", mid, eng::Vector2(0.0f, -145.0f), eng::Vector2(960.0f, 420.0f), palette.panel);
    badge.object().SetActive(false);
    screen->newClothingNotification = eng::Ref<eng::Object>(&badge.object());
    eng::Label& title = StyledText(scene, badge.object(), "NewClothingTitle", eng::anchors::kTop, eng::Vector2(0.0f, -24.0f),
                                   eng::Vector2(880.0f, 70.0f), "New in the wardrobe", TextRole::Heading, palette);
    title.color = palette.accent;
    eng::Object& items = scene.CreateObject("NewClothingItems", &badge.object());
    // The top inset of 110 clears the title, which ends at 24 + 70 = 94, and leaves 420 - 24 - 110
    // = 286 units of height for cells of 230.
    items.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(20.0f, 24.0f), eng::Vector2(20.0f, 110.0f));
    auto* grid = items.AddComponent<eng::GridLayout>();
    // As many columns as tiles at most, so they stay in one row: 4 x 210 + 3 x 16 = 888 units,
    // within the 960 - 40 = 920 available. A fifth would need 1,114, so raising kMostItemsShown
    // means changing the cell size or the panel too.
    grid->columns = static_cast<int>(kMostItemsShown);
    grid->cellSize = eng::Vector2(210.0f, 230.0f);
    grid->spacing = eng::Vector2(16.0f);
    grid->childAlignment = eng::Vector2(0.5f, 0.5f);
    screen->newClothingItems = eng::Ref<eng::Object>(&items);
    eng::Label& hint = StyledText(scene, badge.object(), "NewClothingHint", mid, eng::Vector2(0.0f, -40.0f), eng::Vector2(860.0f, 120.0f),
                                  "See what is new in the wardrobe", TextRole::Body, palette);
    hint.color = palette.mutedText;
    hint.object().SetActive(false);
    screen->newClothingHint = eng::Ref<eng::Label>(&hint);

    eng::Button& next = StyledButton(scene, root, "ContinueButton", mid, eng::Vector2(0.0f, -500.0f), eng::Vector2(520.0f, 150.0f),
                                     "CONTINUE", ButtonRole::Primary, palette);
    // The Modal is used unchecked: Screen must have put one on root.
    root.GetComponent<eng::Modal>()->defaultFocus = eng::Ref<eng::Component>(&next);
    return *screen;
}
