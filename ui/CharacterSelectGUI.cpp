/*
 * Builds and runs the screen where the player picks a starting look or the wardrobe. Build makes
 * the hidden tree and keeps references to the preview pictures, the wardrobe button and its
 * notice; the caller then fills in gameCont and looks. When the screen is enabled, the previews
 * are filled from looks and the wardrobe card is drawn afresh, and Update keeps that card in step
 * with the catalog and the login. A tap hides the screen first and then hands the card's number to
 * the GameController.
 */
#include "ui/CharacterSelectGUI.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "online/PlayFabWrappers.h"
#include "ui/ScreenStyle.h"

namespace {

constexpr int kCards = 4;  // three looks and the wardrobe
const eng::Vector2 kCardSize(460.0f, 540.0f);
constexpr float kCardGap = 40.0f;
constexpr const char* kHanger = "Hanger";  // the wardrobe's hanger, painted by the front end
constexpr const char* kNeedsConnectionText = "Connect to get your own look";
constexpr const char* kLoadingText = "Getting the wardrobe ready";

// Where each of a look's clothes lies in its preview (fractions of the preview's height, from the
// top), laid out flat from head to toe: hair, top, bottom, feet.
struct PreviewBand {
    const char* name;
    size_t item;  // index in the look: HD, TP, BT, FT, FC
    float top, bottom;
};
// The index picks the item from a look, so the fifth item (4, FC) has no picture. Neighbouring
// bands overlap by 0.02 of the height: hair ends at 0.23 while the top starts at 0.21.
// previewImages_ holds four pictures per look, so a fifth band needs a larger array there too.
constexpr PreviewBand kBands[] = {
    {"Hair", 0, 0.0f, 0.23f}, {"Top", 1, 0.21f, 0.53f}, {"Bottom", 2, 0.51f, 0.8f}, {"Feet", 3, 0.78f, 1.0f}};

// Bands are measured down from the top but anchors up from the bottom, so the two ends swap: the
// top's band of 0.21 to 0.53 becomes anchors 0.47 to 0.79. With sizeDelta at zero the picture's
// area is just that band and scales with the preview.
eng::Image& BandPicture(eng::Scene& scene, eng::Object& preview, const char* name, float top, float bottom) {
    eng::Object& o = scene.CreateObject(name, &preview);
    auto* rt = o.AddComponent<eng::RectTransform>();
    rt->anchorMin = eng::Vector2(0.0f, 1.0f - bottom);
    rt->anchorMax = eng::Vector2(1.0f, 1.0f - top);
    rt->sizeDelta = eng::Vector2(0.0f);
    auto* image = o.AddComponent<eng::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;  // taps go to the card
    return *image;
}

}  // namespace

std::string CharacterSelectGUI::ThumbnailSprite(const std::string& itemId) {
    const std::string name = "TN_" + itemId;
    // The name check stands first, so Exists is asked only about names that passed it; an id that
    // fails either test gets the hanger.
    return eng::IsValidResourceName(name) && eng::Resources::Exists("thumbnails", name) ? name : std::string(kHanger);
}

bool CharacterSelectGUI::WardrobeAvailable() const {
    const GameController* gc = gameCont.get();
    return gc && gc->catalogContents.has_value();
}

void CharacterSelectGUI::OnEnable() {
    ShowPreviews();
    // Forgets what was shown last, so the card is redrawn even if availability did not change
    // while the screen was hidden.
    wardrobeShown_ = -1;
    ShowWardrobeCard();
}

void CharacterSelectGUI::Update() { ShowWardrobeCard(); }

void CharacterSelectGUI::ShowPreviews() {
    for (size_t look = 0; look < kLookCount; ++look)
        for (size_t band = 0; band < previewImages_[look].size(); ++band)
            if (eng::Image* image = previewImages_[look][band].get()) {
                image->sprite = ThumbnailSprite(looks[look][kBands[band].item]);
                image->SetDirty();
            }
}

void CharacterSelectGUI::ShowWardrobeCard() {
    const bool available = WardrobeAvailable();
    const int shown = available ? 1 : 0;
    const GameController* gc = gameCont.get();
    const PlayFabWrappers* playfab = gc ? gc->playfab.get() : nullptr;
    const bool connecting = playfab && playfab->IsLoggedIn();
    // An unchanged card is left alone, as Update comes here again and again. The exception is a
    // player who is logged in but has no catalog yet: availability stays 0 when the login
    // succeeds, so the text must still be rewritten to move from kNeedsConnectionText to
    // kLoadingText.
    if (shown == wardrobeShown_ && (available || !connecting)) return;
    wardrobeShown_ = shown;
    if (eng::Button* b = wardrobeButton_.get()) b->interactable = available;
    if (eng::Label* line = needsConnection_.get()) {
        line->object().SetActive(!available);
        line->text = connecting ? kLoadingText : kNeedsConnectionText;
        line->SetDirty();
    }
}

CharacterSelectGUI& CharacterSelectGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "CharacterSelect", eng::ModalBackdrop::Opaque, palette);
    // Hidden before the component is added, so the caller can set gameCont and looks before
    // OnEnable reads them.
    root.SetActive(false);
    auto* screen = root.AddComponent<CharacterSelectGUI>();

    StyledText(scene, root, "Title", eng::anchors::kTop, eng::Vector2(0.0f, -60.0f), eng::Vector2(1000.0f, 100.0f),
               "Choose your model", TextRole::Title, palette);
    StyledText(scene, root, "Hint", eng::anchors::kTop, eng::Vector2(0.0f, -165.0f), eng::Vector2(1000.0f, 56.0f),
               "Pick a look to start in. The wardrobe has more.", TextRole::Caption, palette);

    // Two cards a row on a phone, all four in one row on a wide screen.
    eng::Object& cards = scene.CreateObject("Looks", &root);
    cards.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(20.0f, 40.0f), eng::Vector2(20.0f, 240.0f));
    auto* grid = cards.AddComponent<eng::GridLayout>();
    grid->columns = kCards;
    // Four cards in a row need 4 * 460 + 3 * 40 = 1960 units of width, two need 960.
    grid->flexibleColumns = true;
    grid->cellSize = kCardSize;
    grid->spacing = eng::Vector2(kCardGap);
    grid->childAlignment = eng::Vector2(0.5f, 0.5f);

    eng::Ref<CharacterSelectGUI> self(screen);
    for (int i = 0; i < kCards; ++i) {
        const bool wardrobe = i == kCards - 1;
        eng::Button& card = StyledButton(scene, cards, eng::Cat("Character", i), eng::anchors::kTopLeft, eng::Vector2(0.0f),
                                         kCardSize, wardrobe ? "MY OWN LOOK" : eng::Cat("LOOK ", i + 1),
                                         ButtonRole::Secondary, palette);
        card.object().GetComponent<eng::Image>()->cornerRadius = kPanelCornerRadius;
        // The caption along the card's foot, the preview above it.
        if (eng::Label* caption = CaptionOf(card)) {
            auto* rt = caption->object().GetComponent<eng::RectTransform>();
            // Stretched along the card's foot: the -48 in sizeDelta leaves 24 free at each side,
            // so 412 of the card's 460. The caption reaches from 24 to 88 above the edge, which
            // the preview's lower inset of 110 clears.
            rt->anchorMin = eng::Vector2(0.0f, 0.0f);
            rt->anchorMax = eng::Vector2(1.0f, 0.0f);
            rt->pivot = eng::Vector2(0.5f, 0.0f);
            rt->anchoredPosition = eng::Vector2(0.0f, 24.0f);
            rt->sizeDelta = eng::Vector2(-48.0f, 64.0f);
        }
        eng::Object& preview = scene.CreateObject("Preview", &card.object());
        preview.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(40.0f, 110.0f), eng::Vector2(40.0f, 28.0f));
        if (!wardrobe) {
            const auto look = static_cast<size_t>(i);
            for (size_t b = 0; b < std::size(kBands); ++b)
                screen->previewImages_[look][b] =
                    eng::Ref<eng::Image>(&BandPicture(scene, preview, kBands[b].name, kBands[b].top, kBands[b].bottom));
        } else {
            BandPicture(scene, preview, "Hanger", 0.1f, 0.75f).sprite = kHanger;
            eng::Label& line = StyledText(scene, preview, "NeedsConnection", eng::anchors::kBottom, eng::Vector2(0.0f, 0.0f),
                                          eng::Vector2(380.0f, 96.0f), kNeedsConnectionText, TextRole::Caption, palette);
            line.color = palette.accent;
            screen->needsConnection_ = eng::Ref<eng::Label>(&line);
            screen->wardrobeButton_ = eng::Ref<eng::Button>(&card);
        }
        // The handler holds a Ref, not a bare pointer, and does nothing once the screen is gone.
        // Without a controller the screen stays open, since nothing would follow it.
        card.onClick.Subscribe([self, i] {
            CharacterSelectGUI* s = self.get();
            if (!s) return;
            GameController* gc = s->gameCont.get();
            if (!gc) {
                eng::Log::Error("CharacterSelectGUI: no game controller; the look is not chosen");
                return;
            }
            s->object().SetActive(false);
            gc->CharacterSelectButtonPressed(i);
        });
    }
    return *screen;
}
