// The first launch's screens on the real main scene: the login screen's START, the character
// select's three looks with their previews, and "MY OWN LOOK", which waits for the catalog.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "tests/support/GameFixture.h"
#include "ui/CharacterSelectGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

TEST(CharacterSelect, ThePreviewsShowEachLooksClothesAndFollowTheLooks) {
    GameFixture fx;  // a first launch: the character select opens
    fx.Step(2);
    ASSERT_TRUE(fx.main().charSelectMenu->activeInHierarchy());
    const WardrobeGUI& wardrobe = *fx.main().wardrobe;
    const auto sprites = [&](int look) {
        std::string s;
        const eng::Object* preview = fx.main().charSelectMenu->FindDescendant("Character" + std::to_string(look))->FindDescendant("Preview");
        for (const auto& piece : preview->children()) s += piece->GetComponent<eng::Image>()->sprite + " ";
        return s;
    };
    EXPECT_EQ(sprites(0), "TN_" + wardrobe.presetOutfit1[0] + " TN_" + wardrobe.presetOutfit1[1] + " TN_" + wardrobe.presetOutfit1[2] +
                              " TN_" + wardrobe.presetOutfit1[3] + " ");
    EXPECT_EQ(sprites(2).rfind("TN_" + wardrobe.presetOutfit3[0], 0), 0u);
    // An item without a thumbnail shows the hanger; the screen takes new looks when it shows again.
    CharacterSelectGUI& select = *fx.main().characterSelect;
    select.looks[1][0] = "CH_HD_NoSuchHat";
    select.looks[1][1] = "../secret";
    fx.main().charSelectMenu->SetActive(false);
    fx.main().charSelectMenu->SetActive(true);
    EXPECT_EQ(sprites(1).rfind("Hanger Hanger TN_", 0), 0u) << sprites(1);
    EXPECT_EQ(CharacterSelectGUI::ThumbnailSprite("CH_TP_Tee01_Pink"), "TN_CH_TP_Tee01_Pink");
}

TEST(CharacterSelect, MyOwnLookWaitsForTheCatalogAndSaysWhy) {
    GameFixture fx;  // offline: no back-end
    fx.Step(2);
    const eng::Object& own = *fx.main().charSelectMenu->FindDescendant("Character3");
    const eng::Label& line = *own.FindDescendant("NeedsConnection")->GetComponent<eng::Label>();
    EXPECT_FALSE(own.GetComponent<eng::Button>()->interactable);
    EXPECT_TRUE(line.object().activeInHierarchy());
    EXPECT_EQ(line.text, "Connect to get your own look");
    // The catalog arrives: the wardrobe can be chosen.
    fx.gc().catalogContents.emplace();
    fx.Step();
    EXPECT_TRUE(own.GetComponent<eng::Button>()->interactable);
    EXPECT_FALSE(line.object().activeInHierarchy());
    ASSERT_TRUE(own.GetComponent<eng::Button>()->Click());
    EXPECT_TRUE(fx.main().wardrobe->object().activeInHierarchy());
    EXPECT_FALSE(fx.main().charSelectMenu->activeSelf());
}

TEST(CharacterSelect, TheWardrobeWithoutTheCatalogSaysWhyItsListIsEmpty) {
    GameFixture fx;  // offline
    fx.Step(2);
    fx.main().wardrobe->Open(eng::Ref<eng::Object>());
    fx.Step();
    const eng::Object* line = fx.main().wardrobe->object().FindDescendant("EmptyListText");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(line->GetComponent<eng::Label>()->text, "Connect to get your own look");
}

TEST(LoginMenu, StartLeadsToTheCharacterSelect) {
    GameFixture fx;
    fx.Step();
    fx.main().charSelectMenu->SetActive(false);
    fx.main().loginMenu->SetActive(true);
    eng::Object* start = fx.main().loginMenu->FindDescendant("LoginButton");
    ASSERT_TRUE(start);
    ASSERT_TRUE(start->GetComponent<eng::Button>()->Click());
    EXPECT_FALSE(fx.main().loginMenu->activeSelf());
    EXPECT_TRUE(fx.main().charSelectMenu->activeSelf());
}

}  // namespace
