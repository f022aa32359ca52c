/*
 * Checks how text resources are looked up by folder and name below one content folder, and which
 * names are turned away. The fixture writes real files into a fresh temporary directory and makes
 * it the resource root, while a log capture records what the lookups report. Root and cache are
 * static state, so the fixture unsets the root when it ends, and the test that runs without the
 * fixture sets an empty root itself. A file rewritten on disk tells a cached answer from a fresh
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/TempDir.h"

using namespace eng;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

struct NameCase {
    std::string name;
    bool valid;
};

class ResourceName : public ::testing::TestWithParam<NameCase> {};

class ResourcesFolder : public ::testing::Test {
protected:
    ResourcesFolder() {
        WriteFile(content.path() / "pieces" / "PF_CH_HD_Cap.json", "{\"cap\":1}");
        Resources::SetRoot(content.path());
    }
    // The body runs before the members are destroyed, so the root is already unset when the
    // directory it named is deleted.
    ~ResourcesFolder() override { Resources::SetRoot({}); }

    TempDir content;
    // Built before the constructor body runs, so the check for an empty log also covers what
    // SetRoot does there.
    ScopedLogCapture log;
};

}  // namespace

TEST_P(ResourceName, IsCheckedAsOnePlainPathComponent) {
    EXPECT_EQ(IsValidResourceName(GetParam().name), GetParam().valid) << GetParam().name;
}

// A name may be up to 255 characters long, and single dots are fine inside it: "TN_CH_TP_Shirt.v2"
// passes while "a..b" does not. The case with an embedded null passes its length of 3, because a
// string built from the literal alone would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Names, ResourceName,
    ::testing::Values(NameCase{"PF_CH_HD_Cap", true}, NameCase{"TN_CH_TP_Shirt.v2", true},
                      NameCase{"level 1", true}, NameCase{"", false}, NameCase{".", false},
                      NameCase{"..", false}, NameCase{"..\\x", false}, NameCase{"a..b", false},
                      NameCase{"a/b", false}, NameCase{"/etc/passwd", false}, NameCase{"a\\b", false},
                      NameCase{std::string("a\0b", 3), false}, NameCase{"line\nbreak", false},
                      NameCase{"tab\there", false}, NameCase{"del\x7f", false},
                      NameCase{std::string(255, 'n'), true}, NameCase{std::string(256, 'n'), false}));

TEST_F(ResourcesFolder, LoadsByNameWithTheFirstMatchingExtension) {
    // London exists with two extensions and its .json must win, Paris has only .txt, and Readme
    // has none, so together they walk through the extensions down to the bare name.
    WriteFile(content.path() / "levels" / "London.json", "json");
    WriteFile(content.path() / "levels" / "London.txt", "txt");
    WriteFile(content.path() / "levels" / "Paris.txt", "paris");
    WriteFile(content.path() / "levels" / "Readme", "bare");
    WriteFile(content.path() / "Empty.json", "");
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Cap"), "{\"cap\":1}");
    EXPECT_EQ(Resources::LoadText("levels", "London"), "json");
    EXPECT_EQ(Resources::LoadText("levels", "Paris"), "paris");
    EXPECT_EQ(Resources::LoadText("levels", "Readme"), "bare");
    // The name already ends in its extension, so it has to match as it stands, as Readme does.
    EXPECT_EQ(Resources::LoadText("levels", "Paris.txt"), "paris");
    EXPECT_EQ(Resources::LoadText("", "Empty"), "");  // empty, but found
    EXPECT_TRUE(Resources::Exists("levels", "London"));
    EXPECT_EQ(Resources::FindFile("levels", "London"), content.path() / "levels" / "London.json");
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(ResourcesFolder, CachesResultsAndReportsAMissOncePerName) {
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Cap"), "{\"cap\":1}");
    // The file changes behind the cache, so the next load must still give the old text until
    // ClearCache is called.
    WriteFile(content.path() / "pieces" / "PF_CH_HD_Cap.json", "changed");
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Cap"), "{\"cap\":1}");

    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Nope"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Nope"), std::nullopt);
    EXPECT_EQ(log->Count("Resource not found: pieces/PF_CH_HD_Nope"), 1);
    EXPECT_FALSE(Resources::Exists("pieces", "PF_CH_HD_Nope"));

    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Cap"), "changed");
}

TEST_F(ResourcesFolder, NamesThatCouldLeaveTheContentFolderAreNotFound) {
    // Real files just outside the content folder, and one reachable by an absolute path.
    WriteFile(content.path() / "secret.json", "secret");
    WriteFile(content.path() / "pieces" / "x.json", "x");
    // One step up from pieces lands on secret.json, so a lookup that followed the path would find
    // a file.
    EXPECT_EQ(Resources::LoadText("pieces", "../secret"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("pieces", ".."), std::nullopt);
    // Joining an absolute path to a folder with std::filesystem drops the folder, so this name has
    // to be refused before any join.
    EXPECT_EQ(Resources::LoadText("pieces", (content.path() / "secret").string()), std::nullopt);
    EXPECT_EQ(Resources::LoadText("pieces", "..\\secret"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("pieces/..", "secret"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("/", "x"), std::nullopt);
    // x.json does exist in this folder, so the miss comes from refusing the absolute folder and
    // not from an absent file.
    EXPECT_EQ(Resources::LoadText(content.path().string() + "/pieces", "x"), std::nullopt);
    EXPECT_FALSE(Resources::FindFile("pieces", "../secret").has_value());
    EXPECT_TRUE(log->Contains("Resource not found: pieces/../secret (invalid name)"));
    // Outside text stays on one log line.
    Resources::LoadText("pieces", "evil\nINFO forged line");
    EXPECT_TRUE(log->Contains("Resource not found: pieces/evil?INFO forged line (invalid name)"));
    // A nested folder chosen by code is fine.
    WriteFile(content.path() / "a" / "b" / "deep.json", "deep");
    EXPECT_EQ(Resources::LoadText("a/b", "deep"), "deep");
}

TEST(Resources, WithoutAContentFolderNothingIsFound) {
    Resources::SetRoot({});
    ScopedLogCapture log;
    EXPECT_EQ(Resources::LoadText("pieces", "PF_CH_HD_Cap"), std::nullopt);
    EXPECT_TRUE(log->Contains("Resource not found: pieces/PF_CH_HD_Cap (no content folder set)"));
}
