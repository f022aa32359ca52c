// The desktop's test store and rewarded-video network: their dialogs over a canvas, what they
// hand back and when, and the receipts the store signs.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/InAppPurchases.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// A scene with a canvas at 60 frames a second, for the services' dialogs.
struct UiWorld {
    Scene scene;
    Object* canvas = nullptr;
    // The tests reckon in frames of a sixtieth of a second, so the step is set here before
    // anything runs.
    UiWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // A second child of the canvas, so that the check for a dialog lying over everything has
        // something to lie over.
        scene.CreateObject("Other", canvas);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(0.0f);
    }
    // Turns seconds into whole frames and adds one, so that rounding cannot leave the clock just
    // short of the mark. 2.5 s gives 150 + 1 = 151 frames, and 0 s still steps once.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f) + 1); }
};

// Records what the store calls back with, in the order of the calls. The controller stays null
// until the store has initialised, so a test must step the scene and check it before buying.
struct Listener : StoreListener {
    StoreController* controller = nullptr;
    std::vector<std::string> events;
    // Copies, so that a test can read the receipt after the callback has returned without relying
    // on how long the store keeps its product.
    std::vector<Product> bought;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void OnInitialized(StoreController* c) override { controller = c; }
    void OnInitializeFailed(InitializationFailureReason r) override { events.push_back(std::string("init ") + ToString(r)); }
    PurchaseProcessingResult ProcessPurchase(const Product* p) override {
        events.push_back("bought " + p->definition.id);
        bought.push_back(*p);
        return answer;
    }
    // The product is read without a null check, so the store has to pass one even for an id it
    // doesn't know, such as coinz.tier.9 below.
    void OnPurchaseFailed(const Product* p, PurchaseFailureReason r) override {
        events.push_back(p->storeSpecificId + " " + ToString(r));
    }
};

// Two packs that can be bought and one that cannot: coinz.tier.3 has no metadata, which the store
// must treat as unavailable.
PurchaseConfiguration Packs() {
    PurchaseConfiguration config;
    config.AddProduct("coinz.tier.0", ProductType::Consumable, ProductMetadata{"USD", "0.99", "$0.99", "Handful of Coinz"});
    config.AddProduct("coinz.tier.2", ProductType::Consumable, ProductMetadata{"USD", "4.99", "$4.99", "Bag of Coinz"});
    config.AddProduct("coinz.tier.3", ProductType::Consumable);  // listed without a price
    return config;
}

}  // namespace

// Follows a 3 s video frame by frame. The countdown rounds up: after 1 frame 2.98 s are left and
// it shows 3, after 1 + 151 = 152 frames about 0.47 s are left and it shows 1. Another 61 frames
// make 213, or 3.55 s, which is past the end.
TEST(DesktopAds, AVideoWatchedToTheEndGrantsItsPlacementOnceInALaterFrame) {
    UiWorld w;
    DesktopRewardedVideoAds ads(&w.scene.mainThread(), DesktopAdSettings{3.0f, true});
    std::vector<std::string> rewards;
    ads.onRewardedVideoRewarded += [&](const AdPlacement& p) { rewards.push_back(p.name); };
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());  // not initialised, no screen
    ads.Init("85460dcd", {AdUnit::RewardedVideo});
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());  // no screen to show it on
    ads.AttachUi(w.scene, *w.canvas);
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());

    ads.ShowRewardedVideo("BonusLevel");
    // Good only while the video shows. Once the reward has come the screen is gone, so the last
    // checks ask videoScreen() again and leave this pointer alone.
    Dialog* video = ads.videoScreen();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(&video->object(), w.canvas->children().back().get());  // over everything on the canvas
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());  // none while one is showing
    // Had this been queued, a second reward or a new screen would turn up in the checks at the
    // end.
    ads.ShowRewardedVideo("ContinueWithAd");       // refused, not queued
    w.Step();
    EXPECT_EQ(video->statusLabel()->text, "Your reward in 3 s");
    w.StepSeconds(2.5f);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(video->statusLabel()->text, "Your reward in 1 s");
    w.StepSeconds(1.0f);
    EXPECT_EQ(rewards, std::vector<std::string>{"BonusLevel"});
    // Half a second more, to catch a reward granted again in a later frame.
    w.Step(30);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(ads.videoScreen(), nullptr);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
}

// Three ways to end without a reward: the player closes the video, the network has none to show,
// and the network object is destroyed in the middle of one. All of them share one rewards list,
// which has to stay empty to the end.
TEST(DesktopAds, AVideoClosedEarlyOrNotReadyGrantsNothing) {
    ScopedLogCapture log;
    UiWorld w;
    DesktopRewardedVideoAds ads(&w.scene.mainThread());
    std::vector<std::string> rewards;
    ads.onRewardedVideoRewarded += [&](const AdPlacement& p) { rewards.push_back(p.name); };
    ads.Init("85460dcd", {AdUnit::RewardedVideo});
    ads.AttachUi(w.scene, *w.canvas);
    ads.ShowRewardedVideo("ContinueWithAd");
    w.StepSeconds(2.0f);
    // After 121 frames the video must still be running, or the press below would not count as
    // closing it early.
    ASSERT_NE(ads.videoScreen(), nullptr);
    ASSERT_TRUE(ads.videoScreen()->Press(DesktopRewardedVideoAds::kCloseButton));
    // Waits well beyond the press, so that a reward which was only delayed would still be caught.
    w.StepSeconds(6.0f);
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(log->Contains("RewardedVideoAds: the video for placement ContinueWithAd was closed early; no reward"));

    // Settings are changed in place and take effect at once, with no new Init or AttachUi.
    ads.settings().videosReady = false;  // a network with nothing to fill
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("BonusLevel");
    EXPECT_EQ(ads.videoScreen(), nullptr);
    w.StepSeconds(6.0f);
    EXPECT_TRUE(rewards.empty());

    // A video still on show when the network goes answers into nothing.
    ads.settings().videosReady = true;
    {
        // Destroyed at the end of the block with its 1 s video still showing. The 121 frames after
        // it run past that second, so whatever the scene or its main-thread queue still holds must
        // not call back into the destroyed object. The rewards list outlives it, so a stray reward
        // would be seen.
        DesktopRewardedVideoAds gone(&w.scene.mainThread(), DesktopAdSettings{1.0f, true});
        gone.onRewardedVideoRewarded += [&](const AdPlacement& p) { rewards.push_back(p.name); };
        gone.Init("85460dcd", {AdUnit::RewardedVideo});
        gone.AttachUi(w.scene, *w.canvas);
        gone.ShowRewardedVideo("BonusLevel");
    }
    w.StepSeconds(2.0f);
    EXPECT_TRUE(rewards.empty());
}

// Takes one purchase from the request to the receipt, then a second to show that order ids differ.
// Neither the start of the store nor the delivery happens inside the call that asks for it: both
// need the scene to step.
TEST(DesktopStore, BuyDeliversASignedReceiptShapedLikeGooglePlaysWithItsMetadata) {
    UiWorld w;
    TestStoreSettings settings;
    settings.packageName = "com.catwalk.game";
    std::vector<std::string> signedTexts;
    // Keeps its own copy of each text, since a string_view may not outlive the call. The fixed
    // return value can then be looked for in the receipt.
    settings.sign = [&](std::string_view json) {
        signedTexts.emplace_back(json);
        return std::string("c2lnbmVk");
    };
    DesktopInAppPurchases store(&w.scene.mainThread(), settings);
    store.AttachUi(w.scene, *w.canvas);
    Listener listener;
    store.Initialize(&listener, Packs());
    EXPECT_EQ(listener.controller, nullptr);  // in a later frame
    w.Step();
    ASSERT_NE(listener.controller, nullptr);

    listener.controller->InitiatePurchase("coinz.tier.2");
    // The dialog is there as soon as the purchase is asked for, without a step.
    Dialog* confirm = store.confirmDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleLabel()->text, "Confirm purchase");
    EXPECT_EQ(confirm->messageLabel()->text, "Bag of Coinz\n$4.99");
    EXPECT_EQ(confirm->statusLabel()->text, "Test card, always approves");
    ASSERT_TRUE(confirm->Press("buy"));
    // Pressing only answers the dialog; the purchase reaches the listener in the frames that
    // follow.
    EXPECT_TRUE(listener.bought.empty());
    w.Step(2);
    ASSERT_EQ(listener.bought.size(), 1u);
    // Refers into the vector, and the second purchase may move its elements. Don't use p after
    // that; the last check indexes the vector again for this reason.
    const Product& p = listener.bought[0];
    EXPECT_EQ(p.metadata.isoCurrencyCode, "USD");
    EXPECT_EQ(p.metadata.localizedPrice, "4.99");
    EXPECT_EQ(p.storeSpecificId, "coinz.tier.2");

    const nlohmann::json receipt = nlohmann::json::parse(p.receipt);
    EXPECT_EQ(receipt.at("Store"), "GooglePlay");
    EXPECT_EQ(receipt.at("TransactionID"), p.transactionId);
    // The payload is JSON held as a string inside JSON, and its "json" field is text once more, so
    // three parses are needed to reach the purchase. Keeping it as text preserves the exact bytes
    // that were signed.
    const nlohmann::json payload = nlohmann::json::parse(receipt.at("Payload").get<std::string>());
    EXPECT_EQ(payload.at("signature"), "c2lnbmVk");
    ASSERT_EQ(signedTexts.size(), 1u);
    EXPECT_EQ(payload.at("json"), signedTexts[0]);  // the signature covers exactly that text
    const nlohmann::json purchase = nlohmann::json::parse(signedTexts[0]);
    EXPECT_EQ(purchase.at("orderId"), p.transactionId);
    EXPECT_EQ(purchase.at("packageName"), "com.catwalk.game");
    EXPECT_EQ(purchase.at("productId"), "coinz.tier.2");
    EXPECT_EQ(purchase.at("purchaseState"), 0);
    // In milliseconds: a time in seconds would be about a thousand times smaller and fail.
    EXPECT_GT(purchase.at("purchaseTime").get<int64_t>(), 1'600'000'000'000);
    EXPECT_EQ(purchase.at("purchaseToken").get<std::string>().size(), 48u);
    EXPECT_EQ(p.transactionId.rfind("GPA.", 0), 0u);
    // "GPA." and then groups of 4, 4, 4 and 5 with three separators between them, 24 characters in
    // all.
    EXPECT_EQ(p.transactionId.size(), 4u + 4 + 1 + 4 + 1 + 4 + 1 + 5);

    // Every purchase is a new order.
    listener.controller->InitiatePurchase("coinz.tier.2");
    ASSERT_TRUE(store.confirmDialog()->Press("buy"));
    w.Step(2);
    ASSERT_EQ(listener.bought.size(), 2u);
    EXPECT_NE(listener.bought[1].transactionId, listener.bought[0].transactionId);
}

// Makes six requests that each fail once, for a different cause or at a different point. The order
// of the events matters as much as their reasons.
TEST(DesktopStore, CancelDeclinedPendingAndUnknownPacksFailWithTheStoresReasons) {
    UiWorld w;
    DesktopInAppPurchases store(&w.scene.mainThread());
    Listener listener;
    store.Initialize(&listener, Packs());
    w.Step();
    ASSERT_NE(listener.controller, nullptr);
    StoreController& c = *listener.controller;

    c.InitiatePurchase("coinz.tier.0");  // no screen to ask on
    w.Step();
    store.AttachUi(w.scene, *w.canvas);
    c.InitiatePurchase("coinz.tier.9");  // not a product
    c.InitiatePurchase("coinz.tier.3");  // listed without a price
    c.InitiatePurchase("coinz.tier.0");
    // Refused while the dialog for coinz.tier.0 is open, so its failure is heard before that
    // dialog's own UserCancelled.
    c.InitiatePurchase("coinz.tier.2");  // the first still waits for the player
    w.Step();
    ASSERT_NE(store.confirmDialog(), nullptr);
    ASSERT_TRUE(store.confirmDialog()->Press("cancel"));
    w.Step();
    // The card is changed on the running store, and the next dialog already shows it.
    store.settings().card = TestStoreSettings::Card::Declines;
    c.InitiatePurchase("coinz.tier.0");
    EXPECT_EQ(store.confirmDialog()->statusLabel()->text, "Test card, always declines");
    ASSERT_TRUE(store.confirmDialog()->Press("buy"));
    w.Step(2);
    // The first PurchasingUnavailable comes from the request made before AttachUi; the same pack
    // gets as far as the dialog later on.
    EXPECT_EQ(listener.events, (std::vector<std::string>{
                                   "coinz.tier.0 PurchasingUnavailable",
                                   "coinz.tier.9 ProductUnavailable",
                                   "coinz.tier.3 ProductUnavailable",
                                   "coinz.tier.2 ExistingPurchasePending",
                                   "coinz.tier.0 UserCancelled",
                                   "coinz.tier.0 PaymentDeclined",
                               }));
    EXPECT_TRUE(listener.bought.empty());

    // The same store is initialised again with no products. The failure goes to the new listener,
    // also in a later frame.
    Listener empty;
    store.Initialize(&empty, PurchaseConfiguration());
    w.Step();
    EXPECT_EQ(empty.events, std::vector<std::string>{"init NoProductsAvailable"});
}

// Builds the receipt directly, with no scene or dialog. The signature key must remain in the
// payload though nothing signs it, because at() throws when a key is missing. The 42 passed in
// comes back as purchaseTime.
TEST(DesktopStore, AnUnsignedStoreStillDeliversAndItsReceiptCarriesNoSignature) {
    const ProductDefinition pack{"coinz.tier.1", ProductType::Consumable, std::nullopt};
    const TestReceipt r = MakeTestReceipt(TestStoreSettings(), pack, ProductMetadata{"USD", "1.99", "$1.99", "Pouch"}, 42);
    EXPECT_EQ(r.signature, "");
    const nlohmann::json payload = nlohmann::json::parse(nlohmann::json::parse(r.receipt).at("Payload").get<std::string>());
    EXPECT_EQ(payload.at("signature"), "");
    EXPECT_EQ(nlohmann::json::parse(r.purchaseJson).at("purchaseTime"), 42);
}
