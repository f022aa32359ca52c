/*
 * Checks the wardrobe screen by calling its handlers directly and reading back tiles, labels, the
 * player record, preferences, popups and the log. Tests build a WardrobeWorld of their own, add
 * items and open the screen on a category; tiles are made at that point, so an item or ownership
 * added later shows up only after a rebuild such as UpdateAndReset. OnClicked selects a tile and
 * tries its item on, BuyOrWear acts on that selection, and ChangeCategory or Close takes off what
 * was not confirmed. Purchases are checked by their log line, and a test that needs the answer to
 * one calls WearPurchasedItem itself. Results that take a frame, such as meshes, camera moves and
 * model turns, are read after world.Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "WardrobeTestWorld.h"
#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace {

using Category = WardrobeGUI::Category;
using wardrobetest::WardrobeWorld;

// The parse result is dereferenced unchecked, so pass only colour names that ParseColor knows.
eng::Vector4 Named(const char* name) { return *eng::ParseColor(name); }

// The model's turn about the vertical, in (-180, 180].
float Yaw(const eng::Object& o) {
    // The same rotation can be written as 355 or as -5 degrees. Folding by whole turns gives one
    // form, so the drag and arrow key tests can compare against signed angles.
    float y = eng::ToEulerDegrees(o.rotation()).y;
    while (y > 180.0f) y -= 360.0f;
    while (y <= -180.0f) y += 360.0f;
    return y;
}

// Builds the whole log line of a purchase. The price is the plain number without a thousands
// comma, so an item shown as "1,200" is expected here as price=1200.
std::string PurchaseLine(const std::string& id, int price) {
    return eng::Cat("PurchaseItem itemId=", id, " vcType=CZ price=", price);
}

TEST(Wardrobe, PriceTextFollowsTheStoreAndTheCatalogAndIsWhatIsCharged) {
    struct Case {
        const char* name;
        const char* catalog;
        std::optional<std::string> store;
        const char* text;
        int price;
        const char* button;
    };
    // The store price wins over the catalog price when there is one. The struck-out catalog price
    // appears only when the store asks less: 800 against 1,000 shows both, while 1,200 against
    // 1,000 shows 1,200 alone. The tile repeats the price string with its comma, but the button
    // prints the parsed number, hence "1,500" on one and 1500 on the other.
    const std::vector<Case> cases = {
        {"a sale", "1,000", "800", "800 <color=red><s>1,000</s>", 800, "BUY <color=#FFDD7A>800</color> <sprite name=Coin>"},
        {"free in the store", "1,500", "0", "<color=green>FREE</color> <color=red><s>1,500</s>", 0, "GET <color=green>FREE</color>"},
        {"the store price", "1,500", "1,500", "1,500", 1500, "BUY <color=#FFDD7A>1500</color> <sprite name=Coin>"},
        {"no store price", "2,500", std::nullopt, "2,500", 2500, "BUY <color=#FFDD7A>2500</color> <sprite name=Coin>"},
        {"free in the catalog", "0", std::nullopt, "<color=green>FREE</color>", 0, "GET <color=green>FREE</color>"},
        {"free in both", "0", "0", "<color=green>FREE</color>", 0, "GET <color=green>FREE</color>"},
        // The tile shows what the player pays, never less.
        {"a store price above the catalog's", "1,000", "1,200", "1,200", 1200, "BUY <color=#FFDD7A>1200</color> <sprite name=Coin>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WardrobeWorld world;
        world.AddItem("CH_TP_Coat", "Top", c.catalog, "", c.store);
        // Must cover the dearest case, 2500; with fewer coins BuyOrWear would open the coin store
        // popup instead of sending the purchase.
        world.gc->playerData.coins = 5000;
        world.OpenOn(Category::TOP);
        WardrobeItemGUI* tile = world.Tile("CH_TP_Coat");
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->price, c.price);
        EXPECT_EQ(tile->text->text, c.text);
        EXPECT_EQ(tile->text->color, Named("yellow"));

        world.w->OnClicked(*tile);
        EXPECT_EQ(world.w->buyWearText->text, c.button);
        EXPECT_EQ(world.w->buyWearText->horizontalAlignment, eng::HorizontalAlignment::Right);
        EXPECT_TRUE(world.w->buyWearButton->interactable);

        world.w->BuyOrWear();
        // This holds for free items too: GET sends a purchase with price=0 rather than adding the
        // item locally.
        EXPECT_TRUE(world.log->Contains(PurchaseLine("CH_TP_Coat", c.price)));
        // One purchase per tap: the button waits for the answer.
        EXPECT_FALSE(world.w->buyWearButton->interactable);
    }
}

TEST(Wardrobe, ListsThePricedItemsOfTheCategoryInCatalogOrder) {
    WardrobeWorld world;
    // The tags are matched as whole words, split at commas and at spaces: "Top,Sale" and "Summer
    // Top" belong to the category, "Topper" does not. B is added before A so that an alphabetical
    // list would fail the order check below.
    world.AddItem("CH_TP_B", "Top,Sale", "10");
    world.AddItem("CH_TP_NoPrice", "Top", std::nullopt);
    world.AddItem("CH_HD_Hat", "HeadDress", "10");
    world.AddItem("CH_TP_Topper", "Topper", "10");
    world.AddItem("CH_TP_A", "Summer Top", "10");
    world.AddItem("CH_TP_Dollars", "Top", "$1.99");
    world.OpenOn(Category::TOP);
    // The tank top comes first because the world's constructor adds the default outfit before any
    // item of the test.
    EXPECT_EQ(world.TileIds(), (std::vector<std::string>{"CH_TP_Tank01_Ocean", "CH_TP_B", "CH_TP_A"}));
    EXPECT_TRUE(world.log->Contains("WardrobeGUI: CH_TP_Dollars has no Coinz price ($1.99); not listed"));

    world.w->ChangeCategory(Category::HEAD);
    EXPECT_EQ(world.TileIds(), (std::vector<std::string>{"CH_HD_Bob01", "CH_HD_Hat"}));
    // Replaced tiles stay among the parent's children until the frame ends. TileIds skips the
    // destroyed ones, so the check above works without a step, but the raw child count needs one.
    world.Step();
    EXPECT_EQ(world.w->storeContentsParent->childCount(), 2u);  // the old tiles are gone
}

TEST(Wardrobe, EveryButtonCanBeTappedWhereItIsDrawn) {
    WardrobeWorld world;
    world.AddItem("CH_TP_A", "Top", "10");
    world.AddItem("CH_TP_B", "Top", "10");
    world.OpenOn(Category::TOP);
    // Selecting a tile also opens the info panel, so the raycasts below run with that panel on
    // screen and would reveal a button it covers.
    world.w->OnClicked(*world.Tile("CH_TP_A"));
    world.Step();
    int buttons = 0;
    for (eng::Button* button : world.w->object().GetComponentsInChildren<eng::Button>()) {
        SCOPED_TRACE(button->object().name());
        ++buttons;
        const eng::Object* hit = world.events.Raycast(WardrobeWorld::CenterOf(button->object()));
        ASSERT_NE(hit, nullptr);
        // The ray may land on a graphic inside the button, such as its label, so the hit is
        // accepted anywhere in the button's own subtree.
        EXPECT_TRUE(hit->IsChildOf(&button->object())) << "covered by " << hit->name();
    }
    // The total guards the loop itself: if buttons were missing or not found, the checks above
    // would pass without testing them. Here it is 10, the three tiles being the default top, A and
    // B.
    EXPECT_EQ(buttons, 1 + 5 + 1 + 3);  // close, categories, buy or wear, three tiles
}

TEST(Wardrobe, WithoutCatalogOrClothingStoreTheListIsEmpty) {
    for (bool noCatalog : {true, false}) {
        SCOPED_TRACE(noCatalog ? "no catalog" : "no ClothingStore");
        WardrobeWorld world;
        world.OpenOn(Category::TOP);
        // One tile, the default top, must be there first; otherwise the empty list after the
        // removal would prove nothing.
        ASSERT_EQ(world.Tiles().size(), 1u);
        if (noCatalog)
            world.gc->catalogContents.reset();
        else
            world.gc->storeContents.erase(ClothingCatalog::CLOTHING_STORE_ID);
        world.w->UpdateAndReset();
        EXPECT_TRUE(world.Tiles().empty());
    }
}

TEST(Wardrobe, LocationRequirementHidesAnItemUntilThatLocationIsComplete) {
    struct Case {
        const char* custom;
        int lastCompleted;
        bool listed;
    };
    // The requirement is met when the last completed location is equal or higher, so 2 opens at 2
    // but not at 1. It may be a JSON number or a string of digits. Requirement 0 still hides the
    // item at -1, so zero does not mean "no requirement". Custom data without the key, or that is
    // not JSON, leaves the item listed.
    const std::vector<Case> cases = {
        {R"({"LocationCompletedRequirement": 2})", 1, false},
        {R"({"LocationCompletedRequirement": 2})", 2, true},
        {R"({"LocationCompletedRequirement": "2"})", 1, false},
        {R"({"LocationCompletedRequirement": "2"})", 3, true},
        {R"({"LocationCompletedRequirement": 0})", -1, false},
        {R"({"FashionTrendKeywords": "red"})", -1, true},
        {"not json", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Cat(c.custom, " at ", c.lastCompleted));
        WardrobeWorld world;
        world.AddItem("CH_BT_Gown", "Bottom", "10", c.custom);
        world.gc->playerData.lastLocationCompleted = c.lastCompleted;
        world.OpenOn(Category::BOTTOM);
        const auto ids = world.TileIds();
        // Counts ids instead of calling Tile, because Tile records a test failure when the item is
        // absent, and absence is the expected result in some cases.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "CH_BT_Gown"), c.listed ? 1 : 0);
    }
}

TEST(Wardrobe, ThumbnailsFromContentElseThePlaceholder) {
    WardrobeWorld world;
    world.AddItem("CH_FT_Pic", "Feet", "10");
    world.AddItem("CH_FT_NoPic", "Feet", "10");
    world.content.Write("thumbnails/TN_CH_FT_Pic.json", R"({"Shape": "Shoe", "Color": "#FFFFFF"})");
    world.OpenOn(Category::FEET);
    EXPECT_EQ(world.Tile("CH_FT_Pic")->thumbnail->sprite, "TN_CH_FT_Pic");
    EXPECT_EQ(world.Tile("CH_FT_NoPic")->thumbnail->sprite, world.w->todoSprite);
    EXPECT_TRUE(world.log->Contains("Trying to load thumbnail resource name=TN_CH_FT_Pic and found=True"));
    EXPECT_TRUE(world.log->Contains("Trying to load thumbnail resource name=TN_CH_FT_NoPic and found=False"));
}

TEST(Wardrobe, StatusAndButtonTextsReadChosenOnFaceAndWearingElsewhere) {
    struct Case {
        Category cat;
        const char* tag;
        const char* defaultId;
        const char* worn;
        const char* action;
        const char* confirmed;
    };
    // Face items use the "choose" wording and the other row stands for the "wear" wording. Each
    // row is a complete set: the tile status of the worn item, the button for an owned item, and
    // the greyed button once it is confirmed.
    const std::vector<Case> cases = {
        {Category::FACE, "Face", "CH_FC_Face01", "Chosen", "CHOOSE", "<color=#808080ff>CHOSEN</color>"},
        {Category::TOP, "Top", "CH_TP_Tank01_Ocean", "Wearing", "WEAR", "<color=#808080ff>WEARING</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        WardrobeWorld world;
        // The ids carry "XX" in place of a category code, so the items can reach the list only
        // through their tag.
        world.AddItem("CH_XX_Mine", c.tag, "300");
        world.AddItem("CH_XX_Shop", c.tag, "400");
        // Ownership is set before opening so that the tile is built as "Owned". It also makes
        // BuyOrWear put the item on at once instead of starting a purchase.
        world.Own("CH_XX_Mine");
        world.OpenOn(c.cat);
        WardrobeItemGUI* worn = world.Tile(c.defaultId);
        WardrobeItemGUI* mine = world.Tile("CH_XX_Mine");
        ASSERT_TRUE(worn && mine);
        EXPECT_EQ(worn->text->text, c.worn);
        EXPECT_EQ(worn->text->color, Named("green"));
        EXPECT_EQ(mine->text->text, "Owned");
        EXPECT_EQ(mine->text->color, Named("white"));
        EXPECT_EQ(world.Tile("CH_XX_Shop")->text->text, "400");

        // The worn item can be selected, but there is nothing to do with it, so the button only
        // states the fact and is disabled.
        world.w->OnClicked(*worn);
        EXPECT_EQ(world.w->buyWearText->text, c.confirmed);
        EXPECT_FALSE(world.w->buyWearButton->interactable);
        EXPECT_EQ(world.w->buyWearText->horizontalAlignment, eng::HorizontalAlignment::Center);

        world.w->OnClicked(*mine);
        EXPECT_EQ(world.w->buyWearText->text, c.action);
        EXPECT_TRUE(world.w->buyWearButton->interactable);
        EXPECT_EQ(world.w->buyWearText->horizontalAlignment, eng::HorizontalAlignment::Center);

        world.w->BuyOrWear();
        EXPECT_EQ(world.w->buyWearText->text, c.confirmed);
        EXPECT_FALSE(world.w->buyWearButton->interactable);
        EXPECT_EQ(mine->text->text, c.worn);
        // The default was never owned: taken off, it shows its price again.
        EXPECT_EQ(worn->text->text, "<color=green>FREE</color>");
        EXPECT_EQ(worn->text->color, Named("yellow"));
        // The choice is saved under "Wearing_" plus the category's abbreviation, for example
        // "Wearing_TP" for a top.
        EXPECT_EQ(world.prefs->GetString(eng::Cat("Wearing_", WardrobeGUI::categoryAbbrev[static_cast<size_t>(c.cat)])),
                  "CH_XX_Mine");
        EXPECT_EQ(world.w->prevConfirmedItem, "CH_XX_Mine");
    }
}

TEST(Wardrobe, TrendIconsAndTheTrendListOfTheInfoPanel) {
    WardrobeWorld world;  // trends: red, floral, hat
    world.AddItem("CH_TP_None", "Top", "1");
    world.AddItem("CH_TP_Two", "Top", "1", R"({"FashionTrendKeywords": "red, floral"})");
    // Keywords are split at commas and spaces, so this string gives five: red, red, hat, floral
    // and jeans. Four of them are current trends, as the repeated red counts twice; jeans is not
    // one.
    world.AddItem("CH_TP_Many", "Top", "1", R"({"FashionTrendKeywords": "red,red,hat,floral jeans"})");
    world.OpenOn(Category::TOP);
    EXPECT_FALSE(world.Tile("CH_TP_None")->trendingIcon->object().activeSelf());
    EXPECT_TRUE(world.Tile("CH_TP_Two")->trendingIcon->object().activeSelf());
    // The icon index is one less than the number of matches, so two matches take icon 1. Four
    // matches take the last icon of the list.
    EXPECT_EQ(world.Tile("CH_TP_Two")->trendingIcon->sprite, world.w->trendingIcons.at(1));
    EXPECT_EQ(world.Tile("CH_TP_Many")->trendingIcon->sprite, world.w->trendingIcons.back());

    world.w->OnClicked(*world.Tile("CH_TP_Two"));
    // Each trending keyword gets this icon and colour in front of it. A keyword that is not a
    // trend, like jeans below, is listed as plain text, and an item without keywords gets no
    // "Trends:" heading.
    const std::string trend = "<sprite=0 color=#ED008AFF><color=#ED008AFF>";
    EXPECT_EQ(world.w->nameText->text, "CH_TP_Two");
    EXPECT_EQ(world.w->descText->text, "About CH_TP_Two.<size=120%><color=#FF6D64FF>Trends:</size></color><br>" + trend +
                                           "red</color><br>" + trend + "floral</color><br>");
    world.w->OnClicked(*world.Tile("CH_TP_Many"));
    EXPECT_EQ(world.w->descText->text, "About CH_TP_Many.<size=120%><color=#FF6D64FF>Trends:</size></color><br>" + trend +
                                           "red</color><br>" + trend + "red</color><br>" + trend + "hat</color><br>" + trend +
                                           "floral</color><br>jeans<br>");
    world.w->OnClicked(*world.Tile("CH_TP_None"));
    EXPECT_EQ(world.w->descText->text, "About CH_TP_None.");
}

TEST(Wardrobe, ATopPreviewPosesAHatPreviewDoesNotAndChangingCategoryRestores) {
    WardrobeWorld world;
    world.AddItem("CH_TP_Blouse", "Top", "100");
    world.AddItem("CH_HD_Hat", "HeadDress", "100");
    world.OpenOn(Category::TOP);
    world.Step();

    world.w->OnClicked(*world.Tile("CH_TP_Blouse"));
    EXPECT_EQ(world.Worn("TP"), "CH_TP_Blouse");
    // Trying on a top sets the Pose trigger. The flags are read before the next step, while the
    // animator has not yet had a frame to consume the trigger.
    EXPECT_TRUE(world.animator().GetBool("Pose"));
    EXPECT_TRUE(world.animator().GetBool("Idle"));
    EXPECT_TRUE(world.w->infoPanel->activeSelf());
    EXPECT_TRUE(world.Tile("CH_TP_Blouse")->selectedHighlight->activeSelf());
    EXPECT_FALSE(world.Tile("CH_TP_Tank01_Ocean")->selectedHighlight->activeSelf());
    EXPECT_EQ(world.Tile("CH_TP_Blouse")->text->text, "100");  // a preview is not worn yet
    // The player record changes at once on a click, but the character's meshes are rebuilt in the
    // following frame, so mesh checks come after a step.
    world.Step();
    EXPECT_NE(world.parts.charBuilder->object().FindDirectChild("CH_TP_Blouse_Mesh"), nullptr);
    EXPECT_EQ(world.prefs->GetString("Wearing_TP"), "");  // nothing saved

    world.w->ChangeCategory(Category::HEAD);
    EXPECT_EQ(world.Worn("TP"), "CH_TP_Tank01_Ocean");
    EXPECT_FALSE(world.w->infoPanel->activeSelf());
    // The remembered item now belongs to the new category; it is what a hat preview will be
    // replaced with.
    EXPECT_EQ(world.w->prevConfirmedItem, "CH_HD_Bob01");
    // Clears whatever the blouse left behind, so that a set Pose further down could come only from
    // the click on the hat.
    world.animator().ResetTrigger("Pose");
    world.w->OnClicked(*world.Tile("CH_HD_Hat"));
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Hat");
    EXPECT_FALSE(world.animator().GetBool("Pose"));
    // After this frame the blouse mesh is gone and the tank top's is back, which shows that the
    // restore reached the model and not just the record.
    world.Step();
    EXPECT_EQ(world.parts.charBuilder->object().FindDirectChild("CH_TP_Blouse_Mesh"), nullptr);
    EXPECT_NE(world.parts.charBuilder->object().FindDirectChild("CH_TP_Tank01_Ocean_Mesh"), nullptr);
}

TEST(Wardrobe, TheDressingRoomModelWalksInHeelsWhenTheOutfitHasThem) {
    WardrobeWorld world;
    world.AddItem("CH_FT_Stiletto", "Feet", "100", R"({"HighHeels": 1})");
    world.OpenOn(Category::FEET);
    // The default shoes are called CH_FT_Heels01 but have no custom data, and the flag is off: the
    // HighHeels entry decides, not the name.
    EXPECT_FALSE(world.animator().GetBool("HighHeels"));
    world.w->OnClicked(*world.Tile("CH_FT_Stiletto"));
    EXPECT_TRUE(world.animator().GetBool("HighHeels"));
    // Leaving the category takes the stiletto off, and the animator flag has to follow the
    // restored outfit or the model would keep its heeled walk in flat shoes.
    world.w->ChangeCategory(Category::TOP);
    EXPECT_FALSE(world.animator().GetBool("HighHeels"));
}

TEST(Wardrobe, APreviewMadeRightAfterOpeningComesOffOnClosing) {
    WardrobeWorld world;
    world.AddItem("CH_HD_Hat", "HeadDress", "100");
    world.OpenOn(Category::HEAD);
    // No frame has run since the open, so the item to go back to must already be known when Open
    // returns. If it were filled in on the first update, Close would have nothing to restore.
    world.w->OnClicked(*world.Tile("CH_HD_Hat"));
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Hat");
    world.w->Close();
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Bob01");
}

TEST(Wardrobe, APreviewComesOffEvenWhenTheConfirmedItemIsNotListed) {
    WardrobeWorld world;
    world.AddItem("CH_TP_Blouse", "Top", "100");
    // There is no tile for this id, so the item to restore has to come from the player record and
    // cannot be found by searching the tiles for the worn one.
    world.gc->playerData.wearing["TP"] = "CH_TP_Retired";  // not in the catalog
    world.OpenOn(Category::TOP);
    world.w->OnClicked(*world.Tile("CH_TP_Blouse"));
    world.w->ChangeCategory(Category::FEET);
    EXPECT_EQ(world.Worn("TP"), "CH_TP_Retired");
}

TEST(Wardrobe, NotEnoughCoinzOffersTheCoinStore) {
    struct Case {
        int coins;
        bool yes;
    };
    // The price is 100, so 99 is one coin short and 100 is just enough. With 100 no popup opens,
    // so the yes value of that case is not used.
    for (const Case& c : {Case{99, true}, Case{99, false}, Case{100, true}}) {
        SCOPED_TRACE(eng::Cat(c.coins, c.yes ? " YES" : " NO"));
        WardrobeWorld world;
        world.AddItem("CH_FT_Boots", "Feet", "100");
        world.gc->playerData.coins = c.coins;
        world.OpenOn(Category::FEET);
        world.w->OnClicked(*world.Tile("CH_FT_Boots"));
        world.w->BuyOrWear();
        const auto popups = world.Popups();
        if (c.coins >= 100) {
            EXPECT_TRUE(popups.empty());
            EXPECT_TRUE(world.log->Contains(PurchaseLine("CH_FT_Boots", 100)));
            continue;
        }
        // The shortage is caught before any request goes out, so even the beginning of a purchase
        // line must be absent.
        EXPECT_FALSE(world.log->ContainsPart("PurchaseItem itemId="));
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->titleText->text, "Not Enough Coinz");
        EXPECT_EQ(popups[0]->messageText->text, "Would you like to visit the Coinz store?");
        EXPECT_TRUE(popups[0]->panelYesNo->activeSelf());
        if (c.yes)
            popups[0]->OnYes();
        else
            popups[0]->OnNo();
        // YES hides the wardrobe in favour of the coin store, NO leaves it open.
        EXPECT_EQ(world.w->object().activeSelf(), !c.yes);
        EXPECT_TRUE(world.parts.dressingRoom->activeSelf());  // the store returns to the wardrobe
    }
}

TEST(Wardrobe, TutorialModeKeepsTheWardrobeOpenUntilTheTutorialItemIsWorn) {
    WardrobeWorld world;
    // The id must equal the tutorialItem that the world gives its trend controller. The last
    // argument is the display name, which the popup shows instead of the id.
    world.AddItem("CH_HD_Hat01", "HeadDress", "250", R"({"FashionTrendKeywords": "yellow,summer,hat"})", "0", "Sun Hat");
    int exits = 0;
    // Open resets tutorialMode and onExit, so both are assigned after it; set earlier they would
    // be lost and Close would simply succeed.
    world.w->Open(nullptr);
    world.w->tutorialMode = true;
    world.w->onExit = [&] { ++exits; };
    world.w->ChangeCategory(Category::TOP);

    const std::string message =
        "To continue, please get and wear <color=blue>Sun Hat</color> in order to match the current fashion trend.";
    world.w->Close();
    ASSERT_EQ(world.Popups().size(), 1u);
    EXPECT_EQ(world.Popups()[0]->titleText->text, "Match the trend!");
    EXPECT_EQ(world.Popups()[0]->messageText->text, message);
    EXPECT_TRUE(world.Popups()[0]->panelOK->activeSelf());
    EXPECT_TRUE(world.w->object().activeSelf());
    EXPECT_TRUE(world.parts.dressingRoom->activeSelf());
    EXPECT_EQ(exits, 0);
    // Dismisses the first popup and lets a frame remove it, so that the single popup counted after
    // the next Close is a new one.
    world.Popups()[0]->OnOK();
    world.Step();

    // Trying it on is not enough: the preview comes off and the rule still holds.
    world.w->ChangeCategory(Category::HEAD);
    world.w->OnClicked(*world.Tile("CH_HD_Hat01"));
    world.w->Close();
    EXPECT_EQ(world.Popups().size(), 1u);
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Bob01");
    EXPECT_TRUE(world.w->object().activeSelf());
    EXPECT_EQ(exits, 0);

    // Writing the inventory does not touch existing tiles. The rebuild makes a new tile marked as
    // owned, which is why it is looked up again before the click; BuyOrWear then wears the hat
    // without a purchase.
    world.Own("CH_HD_Hat01");
    world.w->UpdateAndReset();
    world.w->OnClicked(*world.Tile("CH_HD_Hat01"));
    world.w->BuyOrWear();
    // The popup of the previous refusal was not dismissed, so a count that stays at one means this
    // Close added none.
    world.w->Close();
    EXPECT_EQ(world.Popups().size(), 1u);  // no second refusal
    EXPECT_FALSE(world.w->object().activeSelf());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(world.Worn("HD"), "CH_HD_Hat01");
}

TEST(Wardrobe, OpenAndCloseSwitchScenesCamerasAndScreens) {
    WardrobeWorld world;
    world.gc->playerData.coins = 1234;
    int exits = 0;
    // Both values are set before Open to show that a visit does not inherit the callback or the
    // tutorial rule of an earlier one.
    world.w->onExit = [&] { ++exits; };
    world.w->tutorialMode = true;
    world.w->Open(eng::Ref<eng::Object>(world.levelSelect));
    EXPECT_FALSE(world.w->onExit);
    EXPECT_FALSE(world.w->tutorialMode);
    EXPECT_TRUE(world.log->Contains("CheckForNewTitleData"));

    EXPECT_TRUE(world.w->object().activeSelf());
    EXPECT_FALSE(world.levelSelect->activeSelf());
    EXPECT_TRUE(world.parts.dressingRoom->activeSelf());
    EXPECT_FALSE(world.locations->activeSelf());
    // This reads the component's own enabled flag. The main camera hangs under the inactive hub
    // object, so its active state would say nothing about the switch.
    EXPECT_FALSE(world.mainCamera->enabled());
    EXPECT_TRUE(world.parts.camera->enabled());
    EXPECT_EQ(world.w->currencyText->text, "1234");
    EXPECT_EQ(world.w->ftTitleText->text, "Current Trends");
    EXPECT_EQ(world.w->ftTrendText->text, "red,floral,hat");
    world.Step();
    EXPECT_EQ(world.animator().GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_NE(world.parts.charBuilder->object().FindDirectChild("CH_FC_Face01_Mesh"), nullptr);

    // Open cleared the first callback, so it is assigned again. The count of 1 after Close belongs
    // to this one alone.
    world.w->onExit = [&] { ++exits; };
    world.w->Close();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(world.w->object().activeSelf());
    EXPECT_TRUE(world.levelSelect->activeSelf());
    EXPECT_FALSE(world.parts.dressingRoom->activeSelf());
    EXPECT_TRUE(world.locations->activeSelf());
    EXPECT_TRUE(world.mainCamera->enabled());
    EXPECT_FALSE(world.parts.camera->enabled());
}

TEST(Wardrobe, TheCameraEasesTowardTheCategorysTargetAtZoomSpeedPerFrame) {
    WardrobeWorld world;
    world.w->zoomSpeed = 0.25f;
    world.OpenOn(Category::HEAD);
    eng::Object& camera = world.parts.camera->object();
    EXPECT_EQ(world.w->targetCameraTransform.get(), world.w->cameraPosHead.get());
    // Five categories share three camera places: top and bottom use the body, face and head the
    // head, feet their own.
    const struct {
        Category cat;
        eng::Object* target;
    } targets[] = {{Category::TOP, world.w->cameraPosBody.get()}, {Category::BOTTOM, world.w->cameraPosBody.get()},
                   {Category::FEET, world.w->cameraPosFeet.get()}, {Category::FACE, world.w->cameraPosHead.get()},
                   {Category::HEAD, world.w->cameraPosHead.get()}};
    for (const auto& t : targets) {
        // No frame runs in this loop, so only the target changes and the camera stays where it
        // was. That leaves a real distance to cover for the test below.
        world.w->ChangeCategory(t.cat);
        EXPECT_EQ(world.w->targetCameraTransform.get(), t.target) << ToString(t.cat);
    }
    world.w->ChangeCategory(Category::FEET);
    const eng::Vector3 goal = world.w->cameraPosFeet->position();
    float before = eng::Distance(camera.position(), goal);
    // The distance must exceed one move of 0.25, or the first step would already arrive and the
    // exact difference could not be measured.
    ASSERT_GT(before, 0.5f);
    world.Step();
    EXPECT_NEAR(eng::Distance(camera.position(), goal), before - 0.25f, 1e-4f);
    // Twenty more frames can cover 5 units, more than is left; the camera must stop on the target
    // instead of passing it.
    world.Step(20);
    EXPECT_NEAR(eng::Distance(camera.position(), goal), 0.0f, 1e-5f);
}

TEST(Wardrobe, DragsTurnTheModelOnlyWhenAFrameMovesFarEnough) {
    struct Case {
        float perFrame;
        float degreesPerFrame;
    };
    // A frame's movement counts from 10 pixels up, and then turns the model one degree per pixel
    // against the drag. Smaller movements are dropped, not saved up: four frames of 9.9 add up to
    // 39.6 pixels and still give no turn.
    const std::vector<Case> cases = {{5.0f, 0.0f}, {9.9f, 0.0f}, {10.0f, -10.0f}, {12.0f, -12.0f}, {-12.0f, 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perFrame);
        WardrobeWorld world;
        world.OpenOn(Category::TOP);
        eng::Object& model = *world.parts.model;
        eng::Vector2 at(300.0f, 1500.0f);
        world.input.InjectTouch(0, eng::TouchPhase::Began, at);
        world.Step();
        for (int frame = 1; frame <= 4; ++frame) {
            at.x += c.perFrame;
            world.input.InjectTouch(0, eng::TouchPhase::Moved, at);
            world.Step();
            // The turn adds up over the frames; at 12 pixels each the model stands at -12, -24,
            // -36 and -48 degrees.
            EXPECT_NEAR(Yaw(model), c.degreesPerFrame * static_cast<float>(frame), 1e-3f);
        }
    }
}

TEST(Wardrobe, ArrowKeysTurnTheModelAtArrowKeySpeed) {
    WardrobeWorld world;
    world.OpenOn(Category::TOP);
    eng::Object& model = *world.parts.model;
    world.input.InjectKey(eng::Key::LeftArrow, true);
    world.Step(3);  // held in all three frames
    // The speed is 100 degrees a second and a frame lasts 1/60 second, so three frames turn the
    // model by 5 degrees.
    EXPECT_NEAR(Yaw(model), 100.0f * 3.0f / 60.0f, 1e-3f);
    world.input.InjectKey(eng::Key::LeftArrow, false);
    world.input.InjectKey(eng::Key::RightArrow, true);
    world.Step(6);
    // Six frames to the right take off 10 degrees from the 5 reached before, which leaves -5.
    EXPECT_NEAR(Yaw(model), -100.0f * 3.0f / 60.0f, 1e-3f);
}

TEST(Wardrobe, WearPurchasedItemConfirmsTheSelectedTile) {
    WardrobeWorld world;
    world.AddItem("CH_BT_Skirt", "Bottom", "350");
    world.gc->playerData.coins = 1000;
    world.OpenOn(Category::BOTTOM);
    WardrobeItemGUI* skirt = world.Tile("CH_BT_Skirt");
    world.w->OnClicked(*skirt);
    world.w->BuyOrWear();
    // Stands in for the answer to the purchase. It works on the tile that is still selected and
    // marks it as owned and worn, without the inventory being set by the test.
    world.w->WearPurchasedItem();
    EXPECT_TRUE(skirt->isWorn);
    EXPECT_TRUE(skirt->isOwned);
    EXPECT_EQ(skirt->text->text, "Wearing");
    EXPECT_EQ(world.w->prevConfirmedItem, "CH_BT_Skirt");
    EXPECT_EQ(world.prefs->GetString("Wearing_BT"), "CH_BT_Skirt");
    // Changing category keeps it on.
    world.w->ChangeCategory(Category::HEAD);
    EXPECT_EQ(world.Worn("BT"), "CH_BT_Skirt");

    // An answer can come when the selection is gone. The call must then log and return instead of
    // using the null pointer.
    world.w->selectedItem = nullptr;
    world.w->WearPurchasedItem();
    EXPECT_TRUE(world.log->Contains("WearPurchasedItem: the bought item's tile is gone; it is not put on"));
}

}  // namespace
