// The coin store on the real main scene: the game's own seed in the embedded back-end (and over
// HTTP in catwalk-backend), the desktop's test store signing with the tests' store key, packs
// bought through the store's buttons and the confirm dialog, and what the player sees.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "backend/Crypto.h"
#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/InAppPurchases.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/TextFit.h"
#include "runway/LevelLoader.h"
#include "runway/RunwayLocation.h"
#include "runway/PlayerController.h"
#include "game/GameController.h"
#include "online/CurrencyStoreGUI.h"
#include "online/GooglePurchase.h"
#include "online/HttpBackendClient.h"
#include "online/LocalBackendClient.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/RecordingClient.h"
#include "tests/support/GameFixture.h"
#include "ui/GameOverGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"
#include "wardrobe/WardrobeItemGUI.h"

namespace {

using json = nlohmann::json;

// The tests run on the game's own content, so the names, prices and Coinz amounts expected below
// have to change together with that seed.
const std::filesystem::path kGameSeed = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
// The same name goes to the test store that writes the receipts and to the back-end that checks
// them.
constexpr const char* kPackage = "com.catwalk.game";

using onlinetest::RecordingClient;

std::string Sign(std::string_view purchaseJson) { return backendtest::SignTestReceipt(purchaseJson); }

// The game after its start-up with the store set up.
struct StoreWorld {
    // Set only for Embedded. The back-end client made for the fixture refers to this service, so
    // it is declared before `fx` and destroyed after it.
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backendtest::BackendProcess> process;
    // Owned by the fixture and set only for Embedded; it stays null over HTTP and offline, where
    // tests must not touch it.
    RecordingClient* client = nullptr;
    std::unique_ptr<GameFixture> fx;

    // Offline leaves the fixture without a back-end factory from here, and neither a service nor a
    // process is created.
    enum class Over { Embedded, Http, Offline };
    explicit StoreWorld(Over over = Over::Embedded, bool signedReceipts = true) {
        GameFixtureOptions o;
        o.store.packageName = kPackage;
        if (signedReceipts) o.store.sign = Sign;
        if (over == Over::Embedded) {
            backend::ServiceSettings s;
            s.contentDir = kGameSeed;
            // The back-end gets just the public half of the key pair; Sign produces the signatures
            // that match it.
            s.trustedStoreKeys = {backendtest::TestStoreKeys().publicPem};
            s.googlePlayPackageName = kPackage;
            service = std::make_unique<backend::Service>(s);
            // The factory captures `this` to fill in `client`, so a StoreWorld has to stay at its
            // address for as long as the factory may run.
            o.makeBackend = [this](eng::MainThreadQueue& q) {
                auto c = std::make_unique<RecordingClient>(q, *service);
                client = c.get();
                return std::unique_ptr<BackendClient>(std::move(c));
            };
        } else if (over == Over::Http) {
            // The process has to be started before its url can be asked for. The factory below
            // then keeps its own copy of that url.
            process = std::make_unique<backendtest::BackendProcess>(kGameSeed, std::vector<std::string>{"--package-name", kPackage});
            const std::string url = process->url();
            o.makeBackend = [url](eng::MainThreadQueue& q) {
                HttpBackendSettings s;
                s.baseUrl = url;
                return std::make_unique<HttpBackendClient>(q, s);
            };
        }
        // Built last, because the factory handed over in the options uses the service or the url
        // prepared above.
        fx = std::make_unique<GameFixture>(std::move(o));
    }

    GameController& gc() { return fx->gc(); }
    CurrencyStoreGUI& store() { return *fx->main().store; }
    eng::DesktopInAppPurchases& purchases() {
        // The cast is unchecked and holds only while the fixture's runtime uses the desktop store.
        return static_cast<eng::DesktopInAppPurchases&>(*fx->runtime().services().purchases);
    }

    // Steps until pred holds, a few real seconds at most (an HTTP back-end answers in real time).
    bool Until(const std::function<bool()>& pred, int frames = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // default of 600 allows 600 * 20 = 12,000 steps, and with a separate process each of them
        // also sleeps for at least a millisecond.
        for (int i = 0; i < frames * 20 && !pred(); ++i) {
            fx->Step();
            if (process) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so that a condition met by the very last step still counts. A predicate
        // may therefore run again after it has already held.
        return pred();
    }
    // The predicate has a side effect: every time it runs it first answers the popups that are
    // open, so those of the start-up do not linger while the store is being set up.
    bool Ready() {
        return Until([&] {
            AnswerPopups(fx->runtime(), fx->main());
            return store().IsInitialized();
        });
    }

    // Looks at the canvas's direct children and skips those that are destroyed or switched off but
    // still listed there.
    std::vector<PopupWindowGUI*> Popups() {
        std::vector<PopupWindowGUI*> out;
        for (const auto& child : fx->main().canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>())
                if (!child->IsDestroyed() && child->activeSelf()) out.push_back(p);
        return out;
    }
    // Matches the title exactly and returns the first hit in child order, so two open popups with
    // one title cannot be told apart.
    PopupWindowGUI* Popup(const std::string& title) {
        for (PopupWindowGUI* p : Popups())
            if (p->titleText->text == title) return p;
        return nullptr;
    }
    // The popup's message, and the popup answered; empty when none came.
    std::string Answered(const std::string& title) {
        // An empty string means that no such popup came in time. Callers compare the message with
        // the expected text, so a missing popup fails the test there.
        if (!Until([&] { return Popup(title) != nullptr; })) return {};
        PopupWindowGUI* p = Popup(title);
        // The message is copied before the tap, since the popup may be gone afterwards.
        const std::string message = p->messageText->text;
        eng::Button* ok = p->object().FindDescendant("OKButton")->GetComponent<eng::Button>();
        EXPECT_TRUE(TapButton(fx->runtime(), *ok));
        // The extra step lets the tap take effect, so a later call with the same title does not
        // find this popup again.
        fx->Step();
        return message;
    }
    // Returns null once the dialog has been closed, even if its object is still among the
    // children.
    eng::Dialog* Confirm() {
        for (const auto& child : fx->main().canvas->children())
            if (auto* d = child->GetComponent<eng::Dialog>())
                if (!d->closed() && child->activeSelf()) return d;
        return nullptr;
    }

    void Open() {
        // The main menu is passed as the screen to come back to when the store is closed.
        gc().OpenCurrencyStore(eng::Ref<eng::Object>(fx->main().mainMenu->gameObject()));
        fx->Step();
    }
    // Taps the pack's price, then BUY in the confirm dialog: the message of the validation popup.
    std::string Buy(int tier) {
        // `tier` is the pack's index from 0 to 3, the same number that ends its product id.
        eng::Button* pack = store().packButtons[static_cast<size_t>(tier)].get();
        EXPECT_TRUE(TapButton(fx->runtime(), *pack));
        eng::Dialog* confirm = Confirm();
        EXPECT_NE(confirm, nullptr);
        // EXPECT_NE does not stop the function, and ASSERT cannot be used where a value is
        // returned, so the null dialog is left by hand.
        if (!confirm) return {};
        EXPECT_TRUE(TapButton(fx->runtime(), *confirm->ButtonFor("buy")));
        return Answered("ValidateGooglePlayPurchase");
    }
    // std::stoi throws when the label does not start with a number, which fails the test.
    int32_t Shown() { return std::stoi(store().curCoinz->text); }

    // The player's "CZ" balance as the back-end holds it.
    int32_t ServerBalance() {
        // Without an embedded service there is nothing to ask, and -1 cannot be mistaken for a
        // balance of 0.
        if (!service) return -1;
        // Logs in a second time with the game's own device id and asks the service directly. The
        // client is bypassed, so these calls do not show up in its recorded ones and the game's
        // own copy of the balance stays as it is.
        const std::string device = fx->runtime().services().device->DeviceUniqueIdentifier();
        auto login = json::parse(
            service->Handle("LoginWithAndroidDeviceID", json{{"TitleId", "CATWALK"}, {"AndroidDeviceId", device}}.dump(), "")
                .body);
        const std::string ticket = login["data"]["SessionTicket"];
        auto inventory = json::parse(service->Handle("GetUserInventory", "{}", ticket).body);
        // An answer without these records makes the conversion throw, so a refused login cannot
        // pass for a balance.
        return inventory["data"]["VirtualCurrency"]["CZ"];
    }

    // A completed purchase of a pack as the store delivers it, signed by `sign`.
    eng::Product Delivered(const std::string& productId, const std::function<std::string(std::string_view)>& sign) {
        // Builds the product without the buttons and the confirm dialog, which lets a test deliver
        // the same purchase twice or have it signed by another key.
        eng::TestStoreSettings s;
        s.packageName = kPackage;
        s.sign = sign;
        eng::Product p;
        p.definition = {productId, eng::ProductType::Consumable, std::nullopt};
        p.storeSpecificId = productId;
        // The metadata is the same whatever the product id is, so a delivery of coinz.tier.3 also
        // claims $0.99. Tests of the price go through Buy instead.
        p.metadata = {"USD", "0.99", "$0.99", "Handful of Coinz"};
        const eng::TestReceipt r = eng::MakeTestReceipt(s, p.definition, p.metadata, 1'700'000'000'000);
        // The transaction id is taken from the receipt, so the product and its receipt name the
        // same order.
        p.transactionId = r.orderId;
        p.receipt = r.receipt;
        return p;
    }
};

// The Coinz each pack should credit. `tier` must be 0 to 3, as the index is not checked.
int32_t Bundle(int tier) { return std::array<int32_t, 4>{500, 1200, 3500, 8000}[static_cast<size_t>(tier)]; }

}  // namespace

TEST(CoinStore, ThePacksShowTheirCatalogNamesCoinzPricesAndBonusTextsAndTheBalance) {
    StoreWorld w;
    ASSERT_TRUE(w.Ready()) << "the store was never set up";
    // Only the game's player data is changed here, so the label proves that it shows this number
    // and not a value asked from the back-end.
    w.gc().playerData.coins = 1234;
    w.Open();
    CurrencyStoreGUI& s = w.store();
    EXPECT_TRUE(s.object().activeSelf());
    EXPECT_EQ(s.curCoinz->text, "1234");
    const char* names[] = {"Handful of Coinz", "Pouch of Coinz", "Bag of Coinz", "Chest of Coinz"};
    const char* prices[] = {"$0.99", "$1.99", "$4.99", "$9.99"};
    const char* coinz[] = {"500", "1200", "3500", "8000"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.tierNames[i]->text, names[i]);
        EXPECT_EQ(s.tierPrices[i]->text, prices[i]);
        EXPECT_EQ(s.coinzAmounts[i]->text, coinz[i]);
    }
    EXPECT_EQ(s.bonusStrings[0]->text, "");  // no custom data: no bonus text
    // With 500 Coinz for about a dollar in the first pack, $1.99 would buy 1,000 and $4.99 would
    // buy 2,500; the 1,200 and 3,500 given are 20% and 40% more.
    EXPECT_EQ(s.bonusStrings[1]->text, "20% extra");
    EXPECT_EQ(s.bonusStrings[2]->text, "40% extra");
    // Every label that does not fit its rectangle becomes a failure of its own that names the
    // text.
    for (const eng::Label* l : eng::LabelsOutsideTheirRect(w.fx->scene())) ADD_FAILURE() << l->text;
}

TEST(CoinStore, EachPackBoughtOnTheEmbeddedBackEndRaisesTheServerBalanceByItsCoinz) {
    eng::ScopedLogCapture log;
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    w.Open();
    // The starting balance must be 0, so the totals after the four purchases are 500, 1,700, 5,200
    // and 13,200.
    int32_t expected = w.ServerBalance();
    ASSERT_EQ(expected, 0);
    for (int tier = 0; tier < 4; ++tier) {
        SCOPED_TRACE(tier);
        EXPECT_EQ(w.Buy(tier), "SUCCESS");
        expected += Bundle(tier);
        EXPECT_EQ(w.ServerBalance(), expected);
        // The balance comes back with the inventory answer the validation asks for.
        ASSERT_TRUE(w.Until([&] { return w.gc().playerData.coins == expected; }));
        // The label is read while the store is still open, so it has to follow the new balance
        // without being reopened.
        EXPECT_EQ(w.Shown(), expected);
    }
    EXPECT_EQ(log->Count("Validation successful!"), 4);
    EXPECT_TRUE(log->ContainsPart("Processing transaction: GPA."));
    // The receipt and its signature never reach the log.
    for (const auto& body : w.client->Sent("ValidateGooglePlayPurchase"))
        for (const std::string& line : log->Texts()) {
            // Each recorded request is compared with each captured log line, using the exact
            // signature and receipt text that went out.
            EXPECT_EQ(line.find(body["Signature"].get<std::string>()), std::string::npos);
            EXPECT_EQ(line.find(body["ReceiptJson"].get<std::string>()), std::string::npos);
        }
}

TEST(CoinStore, APackPricedFourNinetyNineIsValidatedAsFourHundredNinetyNineInItsCurrency) {
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    w.Open();
    ASSERT_EQ(w.Buy(2), "SUCCESS");
    const auto sent = w.client->Sent("ValidateGooglePlayPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["CurrencyCode"], "USD");
    // The price travels as a whole number of hundredths: $4.99 becomes 499.
    EXPECT_EQ(sent[0]["PurchasePrice"], 499);
    // What is sent is the receipt's purchase data and the store's signature of it.
    const json purchase = json::parse(sent[0]["ReceiptJson"].get<std::string>());
    EXPECT_EQ(purchase["productId"], "coinz.tier.2");
    EXPECT_EQ(purchase["packageName"], kPackage);
    // Signing the sent text again must give the same signature, which shows that the JSON was
    // passed on byte for byte. This relies on Sign being repeatable for equal input.
    EXPECT_EQ(sent[0]["Signature"], Sign(sent[0]["ReceiptJson"].get<std::string>()));

    // The exact-decimal rule.
    const std::pair<const char*, std::optional<uint32_t>> prices[] = {
        {"0.99", 99}, {"4.99", 499}, {"1", 100}, {"1.5", 150}, {"0.999", 99}, {"19.99", 1999},
        {"", std::nullopt}, {"-1", std::nullopt}, {"1,99", std::nullopt}, {"1e2", std::nullopt}, {".", std::nullopt},
        {"42949672.96", std::nullopt}};
    // Digits past the second decimal are cut and not rounded, so 0.999 gives 99, while missing
    // ones count as zero, so 1.5 gives 150. 42949672.96 would be 4,294,967,296, one more than an
    // unsigned 32-bit number holds, and gives nothing.
    for (const auto& [text, hundredths] : prices) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PriceInHundredths(text), hundredths);
    }
}

TEST(CoinStore, AReplayedReceiptCreditsNothingAndAForgedOneIsRefused) {
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    w.Open();
    // Kept for the whole test, because the first case below delivers this very receipt a second
    // time.
    const eng::Product bought = w.Delivered("coinz.tier.0", Sign);
    w.store().ProcessPurchase(&bought);
    EXPECT_EQ(w.Answered("ValidateGooglePlayPurchase"), "SUCCESS");
    ASSERT_EQ(w.ServerBalance(), 500);

    struct Case {
        const char* name;
        eng::Product product;
        const char* report;
    };
    // A second key pair, valid in itself but not among the keys the back-end trusts.
    static const auto otherStore = backend::crypto::GenerateRsaKeyPair();
    const auto otherKey = backend::crypto::PrivateKey::FromPem(otherStore->privatePem);
    const Case cases[] = {
        {"the same receipt again", bought,
         "ERROR: /Client/ValidateGooglePlayPurchase: This receipt has already been used"},
        {"signed by another key", w.Delivered("coinz.tier.3", [&](std::string_view j) { return otherKey->SignBase64(j); }),
         "ERROR: /Client/ValidateGooglePlayPurchase: The receipt's signature is not valid"},
        {"unsigned", w.Delivered("coinz.tier.3", nullptr),
         "ERROR: /Client/ValidateGooglePlayPurchase: Invalid input parameters\nSignature: The Signature field is required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hands the product over as the store would on delivery, with no dialog before it.
        w.store().ProcessPurchase(&c.product);
        EXPECT_EQ(w.Answered("ValidateGooglePlayPurchase"), c.report);
        // The balance stays at the 500 of the first purchase; a credit for coinz.tier.3 would have
        // made it 8,500.
        EXPECT_EQ(w.ServerBalance(), 500);
    }
    // A signature made for another pack does not carry over to this one.
    eng::Product altered = w.Delivered("coinz.tier.0", Sign);
    // The receipt is JSON whose Payload is a string of JSON, which again holds the purchase data
    // as a string. Each layer has to be parsed on the way in and dumped again on the way out.
    const std::string original = json::parse(json::parse(altered.receipt)["Payload"].get<std::string>())["json"];
    std::string changed = original;
    // Both ids are 12 characters long, so only the last digit of the signed text differs.
    changed.replace(changed.find("coinz.tier.0"), 12, "coinz.tier.3");
    json payload = json::parse(json::parse(altered.receipt)["Payload"].get<std::string>());
    // The signature next to it is left alone and still belongs to the original text.
    payload["json"] = changed;
    json receipt = json::parse(altered.receipt);
    receipt["Payload"] = payload.dump();
    altered.receipt = receipt.dump();
    w.store().ProcessPurchase(&altered);
    EXPECT_EQ(w.Answered("ValidateGooglePlayPurchase"),
              "ERROR: /Client/ValidateGooglePlayPurchase: The receipt's signature is not valid");
    EXPECT_EQ(w.ServerBalance(), 500);
}

TEST(CoinStore, ABackEndThatTrustsNoStoreKeyRefusesEveryReceiptAndSaysWhy) {
    // No trusted keys are set here, while the store goes on signing its receipts, so the refusal
    // comes from the back-end's settings and not from a missing signature.
    backend::ServiceSettings s;
    s.contentDir = kGameSeed;
    // Declared before the world, so it outlives the fixture whose client refers to it.
    backend::Service service(s);
    GameFixtureOptions o;
    o.store.sign = Sign;
    o.makeBackend = [&service](eng::MainThreadQueue& q) { return std::make_unique<LocalBackendClient>(q, service); };
    StoreWorld w(StoreWorld::Over::Offline);
    // Replaces the offline fixture by one on the local service. The new one is complete before the
    // old one is destroyed. The world's own `service` and `client` stay null, so ServerBalance
    // would give -1 here.
    w.fx = std::make_unique<GameFixture>(std::move(o));
    ASSERT_TRUE(w.Ready());
    w.Open();
    EXPECT_EQ(w.Buy(0),
              "ERROR: /Client/ValidateGooglePlayPurchase: This back-end trusts no store key, so no receipt can be "
              "validated (catwalk-backend --store-public-key FILE)");
}

TEST(CoinStore, BeforeTheStoreIsSetUpEveryPackAnswersPurchaseError) {
    StoreWorld w(StoreWorld::Over::Offline);  // no CoinzStore ever arrives
    // Ready cannot be used, as it waits for a set-up that does not come; a fixed number of frames
    // takes its place, and the popups are answered once by hand.
    w.fx->Step(30);
    AnswerPopups(w.fx->runtime(), w.fx->main());
    w.Open();
    EXPECT_FALSE(w.store().IsInitialized());
    for (int tier = 0; tier < 4; ++tier) {
        SCOPED_TRACE(tier);
        ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().packButtons[static_cast<size_t>(tier)]));
        // The refusal comes before the store is asked, so no confirm dialog opens and the popup is
        // the whole answer.
        EXPECT_EQ(w.Confirm(), nullptr);
        EXPECT_EQ(w.Answered("Purchase Error"), "IAP Service is not initialized.");
    }
}

TEST(CoinStore, CancelledDeclinedAndPendingPurchasesReportTheStoresReasonsAndSendNothing) {
    eng::ScopedLogCapture log;
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    w.Open();
    const size_t callsBefore = w.client->calls.size();
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().packButtons[1]));
    ASSERT_NE(w.Confirm(), nullptr);
    // Called directly, because the confirm dialog of the first purchase is still open over the
    // store.
    w.store().InitiateBuyCoins(2);  // while the first waits for its answer
    EXPECT_EQ(w.Answered("OnPurchaseFailed"), "Product: 'coinz.tier.2'\nPurchaseFailureReason: ExistingPurchasePending");
    // The refused second purchase must leave the first one's dialog open, so that it can still be
    // cancelled.
    ASSERT_NE(w.Confirm(), nullptr);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.Confirm()->ButtonFor("cancel")));
    EXPECT_EQ(w.Answered("OnPurchaseFailed"), "Product: 'coinz.tier.1'\nPurchaseFailureReason: UserCancelled");
    EXPECT_TRUE(log->Contains("OnPurchaseFailed: FAIL. Product: 'coinz.tier.1', PurchaseFailureReason: UserCancelled"));

    // Changes the running store, so the next purchase is confirmed by the player and then turned
    // down by the card.
    w.purchases().settings().card = eng::TestStoreSettings::Card::Declines;
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().packButtons[3]));
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.Confirm()->ButtonFor("buy")));
    EXPECT_EQ(w.Answered("OnPurchaseFailed"), "Product: 'coinz.tier.3'\nPurchaseFailureReason: PaymentDeclined");
    // None of the three failures produced a receipt, so the back-end must not have been asked to
    // validate one.
    EXPECT_TRUE(w.client->Sent("ValidateGooglePlayPurchase").empty());
    EXPECT_EQ(w.ServerBalance(), 0);
    (void)callsBefore;
}

TEST(CoinStore, PurchasesWithoutProductOrReceiptAndAFailedSetUpArePopups) {
    eng::ScopedLogCapture log;
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    w.store().ProcessPurchase(nullptr);
    EXPECT_EQ(w.Answered("ProcessPurchase WARNING"), "Attempted to process purchasewith unknown product. Ignoring");
    eng::Product empty;
    empty.definition.id = "coinz.tier.0";
    // The purchase is reported as Complete although nothing is credited, so the store has no
    // reason to keep it open for another delivery.
    EXPECT_EQ(w.store().ProcessPurchase(&empty), eng::PurchaseProcessingResult::Complete);
    EXPECT_EQ(w.Answered("ProcessPurchase WARNING"), "Attempted to process purchase with no receipt: ignoring");
    // Called on a store that is already set up, to test the popup and the log line without a
    // set-up that really fails.
    w.store().OnInitializeFailed(eng::InitializationFailureReason::AppNotKnown);
    EXPECT_EQ(w.Answered("OnInitializeFailed"), "AppNotKnown");
    EXPECT_TRUE(log->Contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
    // A second CoinzStore answer changes nothing once the store is set up.
    const std::string before = w.store().tierPrices[0]->text;
    // Offers $5.00 for the first pack; the label must keep the price it had before.
    w.gc().OnGotStoreItems("CoinzStore", CatalogContents{{"coinz.tier.0", CatalogItemData{{"Cost", "$5.00"}}}});
    EXPECT_EQ(w.store().tierPrices[0]->text, before);
}

TEST(CoinStore, OverHttpAPackBoughtIsCreditedOnceByCatwalkBackend) {
    StoreWorld w(StoreWorld::Over::Http);
    ASSERT_TRUE(w.process->ok()) << w.process->errors();
    ASSERT_TRUE(w.Ready()) << w.process->errors();
    w.Open();
    EXPECT_EQ(w.Buy(2), "SUCCESS");
    // ServerBalance cannot look into the separate process, so this test follows the balance the
    // game gets back.
    ASSERT_TRUE(w.Until([&] { return w.gc().playerData.coins == 3500; }));
    EXPECT_EQ(w.Shown(), 3500);
    // One product object is delivered twice, so both deliveries carry the same receipt and order
    // id.
    const eng::Product again = w.Delivered("coinz.tier.1", Sign);
    w.store().ProcessPurchase(&again);
    EXPECT_EQ(w.Answered("ValidateGooglePlayPurchase"), "SUCCESS");
    w.store().ProcessPurchase(&again);
    EXPECT_EQ(w.Answered("ValidateGooglePlayPurchase"),
              "ERROR: /Client/ValidateGooglePlayPurchase: This receipt has already been used");
    // 3,500 from the first pack and 1,200 from this one make 4,700; the refused repeat adds
    // nothing.
    ASSERT_TRUE(w.Until([&] { return w.gc().playerData.coins == 4700; }));
}

TEST(CoinStore, TheWardrobesNotEnoughCoinzYesOpensTheStoreAndItsBackButtonReturns) {
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    GameController& gc = w.gc();
    WardrobeGUI& wardrobe = *w.fx->main().wardrobe;
    gc.OpenCurrencyStore(eng::Ref<eng::Object>());  // nothing to return to: closing just hides it
    w.fx->Step();
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().closeButton));
    EXPECT_FALSE(w.store().object().activeSelf());

    // The wardrobe remembers the main menu as its way back, while the store opened from it later
    // has to return to the wardrobe.
    wardrobe.Open(eng::Ref<eng::Object>(w.fx->main().mainMenu->gameObject()));
    w.fx->Step();
    // The first item on sale the player cannot pay for, asked for with the wardrobe's own button.
    gc.playerData.coins = 0;
    // With no Coinz at all, any tile that is not owned and has a price above 0 is out of reach;
    // the first one in child order is taken.
    WardrobeItemGUI* unaffordable = nullptr;
    for (const auto& child : wardrobe.storeContentsParent->children())
        if (auto* tile = child->GetComponent<WardrobeItemGUI>())
            if (!unaffordable && !tile->isOwned && tile->price > 0) unaffordable = tile;
    ASSERT_NE(unaffordable, nullptr);
    // Selects the tile directly, so that the buy button tapped next applies to it.
    wardrobe.OnClicked(*unaffordable);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *wardrobe.buyWearButton));
    PopupWindowGUI* ask = w.Popup("Not Enough Coinz");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *ask->object().FindDescendant("YesButton")->GetComponent<eng::Button>()));
    w.fx->Step();
    EXPECT_TRUE(w.store().object().activeSelf());
    EXPECT_FALSE(wardrobe.object().activeSelf());
    // The store's modal must be the topmost one, so the hidden wardrobe no longer counts for
    // input.
    EXPECT_EQ(eng::Modal::TopmostHiding(w.fx->scene()), w.store().object().GetComponent<eng::Modal>());
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().closeButton));
    w.fx->Step();
    EXPECT_FALSE(w.store().object().activeSelf());
    EXPECT_TRUE(wardrobe.object().activeSelf());
}

TEST(CoinStore, TheGameOversNotEnoughCoinzYesOpensTheStoreWhileTheOfferWaits) {
    StoreWorld w;
    ASSERT_TRUE(w.Ready());
    GameController& gc = w.gc();
    GameOverGUI& over = *w.fx->main().gameOver;
    // Los Angeles plays London's levels here (the fixture loads London's only).
    RunwayLocation& la = *w.fx->main().locations[1];
    // Needed before DebugMenuPlay, which starts level 1 of this location and would find no levels
    // of its own there.
    la.Levels = LoadLocationLevels(w.fx->scene(), la.object(), "london", w.fx->main().templates);
    gc.DebugMenuPlay(GameController::Locations::LOSANGELES, 1);
    ASSERT_TRUE(TapCurtainStart(w.fx->runtime(), w.fx->main()));
    gc.playerData.coins = 0;
    gc.curRetries = gc.maxRetries;  // out of retries: only the paid continue is offered
    // No run is played to its end, so the reason for the loss is set by hand before LoseGame is
    // called.
    w.fx->runner().reasonForLoss = "MissedTurn";
    gc.LoseGame();
    w.fx->Step(3);
    ASSERT_TRUE(over.contCurrencyBtn->activeInHierarchy());
    ASSERT_TRUE(TapButton(w.fx->runtime(), *over.contCurrencyBtn->GetComponent<eng::Button>()));
    PopupWindowGUI* ask = w.Popup("Not Enough Coinz");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *ask->object().FindDescendant("YesButton")->GetComponent<eng::Button>()));
    w.fx->Step();
    ASSERT_TRUE(w.store().object().activeSelf());
    // While the player shops the offer's countdown holds.
    const std::string countdown = over.countdownText->text;
    w.fx->Step(15 * 60);
    EXPECT_EQ(over.countdownText->text, countdown);
    EXPECT_EQ(w.Buy(0), "SUCCESS");
    // The player data was set to 0 above, so the new Coinz have to arrive there before the paid
    // continue can be afforded.
    ASSERT_TRUE(w.Until([&] { return gc.playerData.coins == 500; }));
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.store().closeButton));
    w.fx->Step();
    EXPECT_TRUE(over.object().activeSelf());
    ASSERT_TRUE(over.contCurrencyBtn->activeInHierarchy());
    ASSERT_TRUE(TapButton(w.fx->runtime(), *over.contCurrencyBtn->GetComponent<eng::Button>()));
    // The price is taken from the player data right on the tap: 500 less the cost of a first
    // continue.
    EXPECT_EQ(gc.playerData.coins, 500 - gc.startingCostToContinue);
    // The run may already be going again after the tap; if not, it gets 120 frames to start.
    EXPECT_TRUE(w.fx->runner().playing || w.fx->StepUntil([&] { return w.fx->runner().playing; }, 120));
}

TEST(CoinStore, TheReceiptReadersTakeWhatReadsAndLeaveTheRestEmpty) {
    // Built from the inside out: the purchase data is text inside the payload, and the payload is
    // dumped to text before it goes into the receipt, so the reader has three layers to unpack.
    const std::string payload = json{{"json", R"({"orderId":"GPA.1","purchaseTime":1700000000000,"purchaseState":0})"},
                                     {"signature", "c2ln"}}
                                    .dump();
    const std::string receipt = json{{"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload}}.dump();
    auto p = GooglePurchase::FromJson(receipt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Store, "GooglePlay");
    EXPECT_EQ(p->PayloadData.signature, "c2ln");
    EXPECT_EQ(p->PayloadData.JsonData.orderId, "GPA.1");
    // The value is far above what 32 bits hold, so it also checks that the field is wide enough.
    EXPECT_EQ(p->PayloadData.JsonData.purchaseTime, 1700000000000);
    EXPECT_EQ(p->PayloadData.JsonData.productId, "");  // missing: empty

    eng::ScopedLogCapture log;
    struct Case {
        const char* name;
        std::string text;
        // Whether a purchase comes back at all. That takes only an outer JSON object; damage
        // further inside leaves fields at their defaults.
        bool reads;
    } cases[] = {
        {"not JSON", "{", false},
        {"an array", "[]", false},
        {"a Payload that is no object", R"({"Store":"GooglePlay","Payload":"nope"})", true},
        {"wrong types", R"({"Store":5,"Payload":{"json":1}})", true},
        {"numbers out of range", json{{"Payload", json{{"json", R"({"purchaseState":99999999999,"purchaseTime":1e40})"}}.dump()}}.dump(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = GooglePurchase::FromJson(c.text);
        EXPECT_EQ(read.has_value(), c.reads);
        if (read) {
            // In the last case 99999999999 does not fit 32 bits and 1e40 does not fit 64, and both
            // read as 0 and not as a cut-off number.
            EXPECT_EQ(read->PayloadData.JsonData.purchaseState, 0);
            EXPECT_EQ(read->PayloadData.JsonData.purchaseTime, 0);
        }
    }
    // The bad inputs are not passed over in silence: at least one of them must have left a line
    // with this prefix.
    EXPECT_TRUE(log->ContainsPart("GooglePurchase: "));
}
