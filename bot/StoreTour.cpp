/*
 * Walks the bot through one coin purchase with simulated taps and returns what the screen showed
 * at each stage. PlayStoreTour goes strictly in order: wait for the store to be set up, open it,
 * tap a pack, confirm, read the answer popup, then compare balances. A stage that fails writes its
 * reason to problem, and nearly all of them return at once with what was read so far. Amounts are
 * taken from the labels on screen, not from game state. StoreTourLines turns the result into
 * printable text.
 */
#include "bot/StoreTour.h"

#include <charconv>
#include <system_error>

#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "online/CurrencyStoreGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"

namespace {

// True only when the object exists and its whole parent chain is active, so null needs no separate
// check.
bool Shown(const eng::Object* o) { return o && o->activeInHierarchy(); }

std::string LabelText(const eng::Ref<eng::Label>& label) { return label ? label->text : std::string(); }

// A label's whole number; -1 when it shows none.
int32_t Number(const eng::Ref<eng::Label>& label) {
    // The whole text must parse. "500" gives 500, while "1,020", "500 Coinz", an empty label or a
    // number too big for int32_t gives -1, because from_chars then stops early or reports an
    // error.
    const std::string text = LabelText(label);
    int32_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Steps until pred holds; false when maxSeconds (or the frame limit) passed first.
template <typename Pred>
bool WaitFor(GameRuntime& rt, double maxSeconds, Pred pred) {
    // The condition is tested before the clock, so one that already holds costs no frame, and it
    // is tested again after each step. A predicate may therefore run many times, and those below
    // use this to store pointers or answer popups.
    const double until = rt.timeSeconds() + maxSeconds;
    while (!pred()) {
        if (rt.timeSeconds() > until || !BotStep(rt)) return false;
    }
    return true;
}

// The topmost popup with that title, or null.
PopupWindowGUI* PopupTitled(const MainScene& ms, const std::string& title) {
    PopupWindowGUI* found = nullptr;
    // The loop does not stop at a match: a later child is drawn over an earlier one, so the last
    // match is the topmost.
    for (const auto& child : ms.canvas->children())
        if (auto* p = child ? child->GetComponent<PopupWindowGUI>() : nullptr)
            if (p->object().activeInHierarchy() && p->titleText && p->titleText->text == title) found = p;
    return found;
}

// Skips a dialog that is already closed but still among the canvas children, so a finished one is
// not taken for the new one.
eng::Dialog* OpenDialog(const MainScene& ms) {
    for (const auto& child : ms.canvas->children())
        if (auto* d = child ? child->GetComponent<eng::Dialog>() : nullptr)
            if (d->object().activeInHierarchy() && !d->closed()) return d;
    return nullptr;
}

// The main menu's own store button, where it has one.
eng::Button* MenuStoreButton(const MainScene& ms) {
    eng::Object* menu = ms.mainMenu ? ms.mainMenu->gameObject() : nullptr;
    if (!Shown(menu)) return nullptr;
    // The names are tried in this order, and a button that is hidden or not interactable is passed
    // over for the next name. Null sends the caller down its other route.
    for (const char* name : {"StoreButton", "CoinzStoreButton", "CoinStoreButton", "ShopButton"})
        if (eng::Object* o = menu->FindDescendant(name))
            if (auto* b = o->GetComponent<eng::Button>(); b && b->IsInteractable() && Shown(o)) return b;
    return nullptr;
}

}  // namespace

StoreTourResult PlayStoreTour(GameRuntime& rt, const MainScene& ms, int32_t tier, double maxSeconds) {
    StoreTourResult r;
    CurrencyStoreGUI* store = ms.store;
    GameController* gc = ms.gameCont;
    if (!store || !gc || !ms.canvas || tier < 0 || tier >= CurrencyStoreGUI::kTierCount) {
        r.problem = "the scene has no coin store";
        return r;
    }
    if (rt.frameCount() == 0) BotStep(rt);
    // A player looks at the first screen while the back-end's answers come in.
    const bool ready = WaitFor(rt, maxSeconds, [&] {
        // Popups are answered on every pass, so one that appears during the wait does not stay
        // over the screen that is tapped next.
        AnswerPopups(rt, ms);
        return store->IsInitialized();
    });
    if (!ready) {
        r.problem = "the store was not set up (no catalog or CoinzStore from the back-end, or no purchasing service)";
        return r;
    }
    if (eng::Button* button = MenuStoreButton(ms)) {
        if (!TapButton(rt, *button)) r.problem = "the main menu's store button could not be tapped";
    } else {
        // What the menu's store button does, from the screen on show.
        eng::Object* from = ms.mainMenu && Shown(ms.mainMenu->gameObject()) ? ms.mainMenu->gameObject() : ms.charSelectMenu;
        eng::Log::Info("Bot: opening the coin store as the main menu's store button does");
        // The screen on show is handed over before it is hidden. The check below keeps the store
        // from being switched off if it is itself that screen.
        gc->OpenCurrencyStore(eng::Ref<eng::Object>(from));
        if (from && from != store->gameObject()) from->SetActive(false);
        BotStep(rt);
    }
    if (!r.problem.empty()) return r;
    // Checked for both routes, since neither a successful tap nor the direct call proves that the
    // store is visible.
    if (!Shown(store->gameObject())) {
        r.problem = "the coin store did not open";
        return r;
    }
    const size_t i = static_cast<size_t>(tier);
    // Must be read before the price is tapped, because the expected balance is worked out from it.
    r.before = Number(store->curCoinz);
    r.pack = i < store->tierNames.size() ? LabelText(store->tierNames[i]) : std::string();
    r.coinz = i < store->coinzAmounts.size() ? LabelText(store->coinzAmounts[i]) : std::string();
    r.price = i < store->tierPrices.size() ? LabelText(store->tierPrices[i]) : std::string();
    // Each list is checked against the index on its own, as tier was only compared with kTierCount
    // and not with these sizes.
    eng::Button* buy = i < store->packButtons.size() ? store->packButtons[i].get() : nullptr;
    if (!buy || !TapButton(rt, *buy)) {
        r.problem = "the pack's price button could not be tapped";
        return r;
    }
    eng::Dialog* confirm = nullptr;
    // A failure popup also ends the wait, so a refusal does not use up maxSeconds. confirm is then
    // still null, and the branch below reports the problem and clears the popup.
    WaitFor(rt, maxSeconds, [&] { return (confirm = OpenDialog(ms)) != nullptr || PopupTitled(ms, "OnPurchaseFailed"); });
    eng::Button* confirmBuy = confirm ? confirm->ButtonFor("buy") : nullptr;
    if (!confirmBuy || !TapButton(rt, *confirmBuy)) {
        r.problem = "the store's confirm dialog did not come";
        AnswerPopups(rt, ms);
        return r;
    }
    PopupWindowGUI* answer = nullptr;
    // The result of the wait is not needed: answer is null exactly when neither popup was found.
    WaitFor(rt, maxSeconds, [&] {
        return (answer = PopupTitled(ms, "ValidateGooglePlayPurchase")) != nullptr ||
               (answer = PopupTitled(ms, "OnPurchaseFailed")) != nullptr;
    });
    if (!answer) {
        r.problem = "no answer to the purchase came";
        return r;
    }
    // The message is copied out first, because answering the popup may close it and answer is not
    // used after that.
    r.answer = answer->messageText ? answer->messageText->text : std::string();
    AnswerPopups(rt, ms);
    // The new balance comes with the inventory answer that follows a validation.
    const int32_t expected = r.before + Number(store->coinzAmounts[i]);
    WaitFor(rt, maxSeconds, [&] { return Number(store->curCoinz) == expected; });
    r.after = Number(store->curCoinz);
    // Both signs are required: a SUCCESS message without the new balance does not count as bought.
    r.bought = r.answer == "SUCCESS" && r.after == expected;
    if (!r.bought && r.problem.empty()) r.problem = "the balance did not rise by the pack's Coinz";
    if (store->closeButton) TapButton(rt, *store->closeButton);
    return r;
}

// The middle line is left out when neither a pack name nor an answer was read, as when the store
// never opened. The balances then print as their default 0, followed by the problem.
std::vector<std::string> StoreTourLines(const StoreTourResult& r) {
    std::vector<std::string> lines{eng::Cat("store: balance before ", r.before, " Coinz")};
    if (!r.pack.empty() || !r.answer.empty())
        lines.push_back(eng::Cat("store: bought ", r.pack, " (", r.coinz, " Coinz) for ", r.price, ": ", r.answer));
    lines.push_back(eng::Cat("store: balance after ", r.after, " Coinz"));
    if (!r.problem.empty()) lines.push_back("store: " + r.problem);
    return lines;
}
