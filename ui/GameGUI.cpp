/*
 * Builds the display shown over the runway and keeps its numbers current. Score, followers and
 * Coinz are polled: Update rewrites them when dirty is set and the model is walking, then clears
 * the flag, so code that changes one of them has to see that dirty is set. The level name and the
 * bonus line are pushed in through setters instead. Two of those setters write the same bonus
 * label and caption, so the later call decides what the card shows.
 */
#include "ui/GameGUI.h"

#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "engine/ui/UiBuild.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"

// The Coinz shown are the saved coins plus the level's bonusCoinz, so 35 and 12 read 47; the cast
// comes before the addition, which makes the sum in 64 bits.
void GameGUI::Update() {
    // The counters change only while the model walks; a change made meanwhile shows on the
    // first playing frame.
    const GameController* gc = gameCont.get();
    const PlayerController* runner = gc ? gc->playerCont.get() : nullptr;
    if (!dirty || !runner || !runner->playing) return;
    if (const ScoringController* score = gc->scoreCont.get()) {
        if (eng::Label* label = scoreText.get()) label->text = eng::Culture::N0(score->displayScore);
        if (eng::Label* label = followersText.get()) label->text = eng::Culture::N0(score->displayFollowers);
    }
    // Coinz picked up in this level show at once, though they are credited at its end.
    if (eng::Label* label = currencyText.get())
        label->text = std::to_string(static_cast<int64_t>(gc->playerData.coins) + gc->playerData.bonusCoinz);
    dirty = false;
}

void GameGUI::SetLevelName(const std::string& name) {
    if (eng::Label* label = levelNameText.get()) label->text = name;
}

namespace {

constexpr const char* kTrendBonusCaption = "Trend bonus";
constexpr const char* kCoinzPerPickupCaption = "Coinz per pickup";

void SetCaption(const eng::Ref<eng::Label>& caption, const char* text) {
    if (eng::Label* label = caption.get()) label->text = text;
}

}  // namespace

// Shows the base multiplier and the extra: 2 and 3 read "Coinz x2 (+3)" with the bracket in green.
// A bonus of 0 or below becomes a red "(+0)", so a negative number is not displayed. Without the
// label the caption is left alone too.
void GameGUI::SetCoinzMultipliers(int32_t baseMultiplier, int32_t bonusMultiplier) {
    eng::Label* label = ftBonusText.get();
    if (!label) return;
    label->text = bonusMultiplier <= 0 ? eng::Cat("Coinz x", baseMultiplier, "<color=red> (+0)")
                                       : eng::Cat("Coinz x", baseMultiplier, "<color=green> (+", bonusMultiplier, ")");
    SetCaption(ftBonusCaption, kCoinzPerPickupCaption);
}

// Uses the multipliers' label for a percentage: 15 gives "15%", and 0 or less a red "+0%". The
// caption is set along with it, because SetCoinzMultipliers may have left its own heading there.
void GameGUI::SetFashionTrendBonusPct(int32_t bonusPct) {
    eng::Label* label = ftBonusText.get();
    if (!label) return;
    label->text = bonusPct <= 0 ? std::string("<color=red>+0%") : eng::Cat(bonusPct, "%");
    SetCaption(ftBonusCaption, kTrendBonusCaption);
}

namespace {

// The HUD's cards: see-through plum, so white reads over any sky and the runway shows through.
const eng::Vector4 kCardColor(0.08f, 0.04f, 0.12f, 0.62f);
constexpr float kCardMargin = 24.0f;
const eng::Vector2 kCardSize(440.0f, 236.0f);
constexpr float kCardPadding = 24.0f;
constexpr float kRowWidth = 440.0f - 2.0f * kCardPadding;
// The pause button (PauseGUI: 110 wide, 30 in from the HUD's top-left corner) sits in the stats
// card's corner; the card's rows start to its right, so none of their words lie under it.
constexpr float kPauseIndent = 30.0f + 110.0f + 16.0f - kCardMargin;
// The indent comes to 30 + 110 + 16 - 24 = 132, the 24 being taken off because the card itself
// starts that far in. With rows of 440 - 48 = 392 and 24 of padding on the right, the card is 548
// wide. If the pause button moves or grows, kPauseIndent has to be changed by hand.
const eng::Vector2 kStatsCardSize(kPauseIndent + kRowWidth + kCardPadding, kCardSize.y);

// The corner decides the sign of the side margin, so the card moves inwards from either edge. The
// vertical offset is always downwards, which suits the top corners only.
eng::Image& Card(eng::Scene& scene, eng::Object& root, const char* name, eng::Vector2 corner, eng::Vector2 size = kCardSize) {
    const float x = corner.x < 0.5f ? kCardMargin : -kCardMargin;
    eng::Image& card = eng::ui::RoundedPanel(scene, root, name, corner, eng::Vector2(x, -kCardMargin), size, kCardColor, 28.0f);
    card.raycastTarget = false;  // touches go through to the runway
    return card;
}

// A counter with its icon, a row of a card.
eng::Label& Counter(eng::Scene& scene, eng::Object& card, const char* name, const char* sprite, float y,
                    float x = kCardPadding) {
    // The row gets the name with "Row" added and the number label the plain one, so "ScoreText"
    // finds the label itself.
    eng::ui::IconNumberParts parts = eng::ui::IconNumber(scene, card, eng::Cat(name, "Row"), eng::anchors::kTopLeft,
                                                         eng::Vector2(x, y), eng::Vector2(kRowWidth, 60.0f), sprite,
                                                         "0", 46.0f);
    parts.number->object().SetName(name);
    parts.number->bold = true;
    return *parts.number;
}

eng::Label& CardText(eng::Scene& scene, eng::Object& card, const char* name, float y, float height, float fontSize,
                     const eng::Vector4& color, float x = kCardPadding) {
    eng::Label& label = eng::ui::Text(scene, card, name, eng::anchors::kTopLeft, eng::Vector2(x, y),
                                      eng::Vector2(kRowWidth, height), "", fontSize);
    label.horizontalAlignment = eng::HorizontalAlignment::Left;
    label.wordWrap = false;
    label.color = color;
    return label;
}

}  // namespace

GameGUI& GameGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = Palette::Dark();
    eng::Object& root = Panel(scene, parent, "HUD");
    root.SetActive(false);
    auto* hud = root.AddComponent<GameGUI>();

    // Measured down from the card's top, the level name takes 16 to 72, the score 84 to 144 and
    // the followers 158 to 218, within a height of 236.
    eng::Object& stats = Card(scene, root, "StatsPanel", eng::anchors::kTopLeft, kStatsCardSize).object();
    hud->levelNameText =
        eng::Ref<eng::Label>(&CardText(scene, stats, "LevelNameText", -16.0f, 56.0f, 36.0f, palette.mutedText, kPauseIndent));
    hud->scoreText = eng::Ref<eng::Label>(&Counter(scene, stats, "ScoreText", "Star", -84.0f, kPauseIndent));
    hud->followersText = eng::Ref<eng::Label>(&Counter(scene, stats, "FollowersText", "Heart", -158.0f, kPauseIndent));

    eng::Object& coinz = Card(scene, root, "CoinzPanel", eng::anchors::kTopRight).object();
    eng::Label& currency = Counter(scene, coinz, "CurrencyText", "Coin", -16.0f);
    currency.color = palette.accent;
    hud->currencyText = eng::Ref<eng::Label>(&currency);
    hud->ftBonusCaption =
        eng::Ref<eng::Label>(&CardText(scene, coinz, "BonusCaption", -96.0f, 48.0f, 32.0f, palette.mutedText));
    // Just a starting caption; the bonus label below stays empty until one of the two setters
    // fills it.
    hud->ftBonusCaption->text = kTrendBonusCaption;
    eng::Label& bonus = CardText(scene, coinz, "BonusText", -146.0f, 70.0f, 48.0f, palette.text);
    bonus.bold = true;
    hud->ftBonusText = eng::Ref<eng::Label>(&bonus);

    eng::Object& message = Panel(scene, root, "MessagePanel");
    message.SetActive(false);
    hud->messagePnl = eng::Ref<eng::Object>(&message);
    return *hud;
}
