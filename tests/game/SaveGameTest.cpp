/*
 * Checks that a game's progress survives the way into the preference store and back. The tests set
 * values in a SaveRig's game or put raw keys into its store, save or load, and then look at the
 * other side; opening the same file again stands for a new start of the game. LastSaved is the key
 * the rest depends on: without it a load reads nothing, while an unreadable text in it still lets
 * the other keys load. The last test kills a helper process in the middle of its saving and checks
 * that the store holds one whole save.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "tests/engine/storage/TempDir.h"
#include "tests/game/helpers/SaveRig.h"

namespace fs = std::filesystem;
using eng::Culture::DateTimeG;

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it.
using testutil::TempDir;

// The folder is declared before the path because the path is built from it. googletest makes a new
// fixture for each test, so no test sees another's file.
struct SaveGameFixture : ::testing::Test {
    TempDir dir;
    std::string file = (dir.path() / "preferences.db").string();

    // Each call makes a new rig over the same file, so progress that turns up in a later rig after
    // a load has come from the store.
    std::unique_ptr<SaveRig> Open() { return std::make_unique<SaveRig>(eng::PreferenceStore::Open(file)); }
};

TEST_F(SaveGameFixture, AnEmptyStoreLoadsNothing) {
    auto rig = Open();
    // Set before the load, so that a load which wrote defaults over the game's values would show.
    rig->gc->playerData.coins = 42;
    rig->save->Load();
    EXPECT_EQ(rig->save->gameOpened, 0);
    EXPECT_EQ(rig->save->lastSaved, eng::DateTime::MinValue());
    EXPECT_EQ(rig->gc->playerData.coins, 42);
    EXPECT_EQ(rig->gc->playerData.wearing.at("HD"), "CH_HD_Bob01");
    // Loading from an empty store must not create keys; a LastSaved written here would make the
    // next start look like a saved game.
    EXPECT_EQ(rig->prefs->Count(), 0u);
}

TEST_F(SaveGameFixture, WithoutLastSavedNothingElseIsRead) {
    auto rig = Open();
    // Both keys are good, yet neither may be taken, because LastSaved is what marks a store as
    // holding a save.
    rig->prefs->SetInt("Coins", 500);
    rig->prefs->SetInt("GameOpenedCount", 5);
    rig->save->Load();
    EXPECT_EQ(rig->gc->playerData.coins, 0);
    EXPECT_EQ(rig->save->gameOpened, 0);
}

TEST_F(SaveGameFixture, EverySavedValueComesBackThroughTheFile) {
    // Kept outside the block, whose end closes the first rig; the second rig then has to get
    // everything from the file.
    eng::DateTime before;
    {
        auto rig = Open();
        // FillFrom derives the values from one number. With 15 the checks below find 15 coins,
        // 157.5 followers, a high score of 45 and the trends text ending in 15.
        rig->FillFrom(15);
        rig->sound->musicMute = true;
        rig->gc->playerData.gotLinkGoogleReward = true;
        rig->gc->playerData.wearing["HD"] = "CH_HD_Hat01";
        rig->gc->playerData.wearing["FC"] = "CH_FC_Face02";
        // The third flag renews LastSaved; the second, off here, sends the progress to the server.
        rig->save->Save(true, false, true);
        rig->save->SaveWearing(true, false, true);
        // Read after both saves, because SaveWearing renews the time as well.
        before = rig->save->lastSaved;
        EXPECT_EQ(before.Kind(), eng::DateTimeKind::Utc);
    }
    auto rig = Open();
    eng::ScopedLogCapture log;
    rig->save->Load();
    const PlayerData& pd = rig->gc->playerData;
    EXPECT_EQ(rig->save->gameOpened, 16);  // one more opening than saved
    EXPECT_EQ(rig->gc->didCharSelect, true);
    EXPECT_EQ(pd.coins, 15);
    EXPECT_EQ(pd.lastLocationCompleted, 3);
    EXPECT_EQ(pd.worldTourUnlocked, true);
    EXPECT_EQ(rig->sound->soundMute, true);
    EXPECT_EQ(rig->sound->musicMute, true);
    EXPECT_EQ(pd.gotLinkGoogleReward, true);
    EXPECT_EQ(pd.gotLinkFacebookReward, false);
    EXPECT_EQ(rig->trends->savedTrends, "red,floral,15");
    // Location i was completed i seconds after location 0, so two mixed-up keys would not pass.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pd.locationCompletedDateTime[i], eng::DateTime(2020, 1, 1).AddSeconds(15.0 + double(i))) << i;
    EXPECT_EQ(pd.wearing.at("HD"), "CH_HD_Hat01");
    EXPECT_EQ(pd.wearing.at("FC"), "CH_FC_Face02");
    EXPECT_EQ(pd.wearing.at("TP"), "CH_TP_Tank01_Ocean");
    // The text keeps whole seconds.
    EXPECT_EQ(rig->save->lastSaved.Ticks(), before.Ticks() - before.Ticks() % eng::DateTime::TicksPerSecond);
    // One line per location, whether or not it was stored.
    EXPECT_TRUE(log->Contains("LastCompletedLocation0=1/1/2020 12:00:15 AM"));
    EXPECT_TRUE(log->Contains("LastCompletedLocation3=1/1/2020 12:00:18 AM"));

    // The progress keys hold the documented encodings.
    EXPECT_EQ(rig->prefs->GetString("Followers"), "157.5");
    EXPECT_EQ(rig->prefs->GetString("WorldTourHighScore"), "45");
    // Flags are stored as the integers 0 and 1, the two totals as text, and dates as
    // month/day/year text: location 2 lies 15 + 2 = 17 seconds after midnight.
    EXPECT_EQ(rig->prefs->GetInt("DidCharSelect"), 1);
    EXPECT_EQ(rig->prefs->GetInt("GotLinkFacebookReward"), 0);
    EXPECT_EQ(rig->prefs->GetString("LastCompletedLocation2"), "1/1/2020 12:00:17 AM");
}

TEST_F(SaveGameFixture, AnOpeningCountOfFiveLoadsAsSixAndIsSavedAsSix) {
    auto rig = Open();
    // Needed for the load to read the count at all.
    rig->prefs->SetString("LastSaved", "3/4/2024 10:00:00 AM");
    rig->prefs->SetInt("GameOpenedCount", 5);
    rig->save->Load();
    EXPECT_EQ(rig->save->gameOpened, 6);
    EXPECT_EQ(rig->save->lastSaved, eng::DateTime(2024, 3, 4, 10, 0, 0));
    // The count rises on loading and not on saving: 5 in the store becomes 6 in the game, and 6 is
    // what goes back.
    rig->save->Save(true, false, false);
    EXPECT_EQ(rig->prefs->GetInt("GameOpenedCount"), 6);
}

TEST_F(SaveGameFixture, SavingWithoutUpdatingTheTimeLeavesLastSavedAlone) {
    auto rig = Open();
    rig->FillFrom(3);
    rig->save->Save(true, false, false);
    EXPECT_FALSE(rig->prefs->HasKey("LastSaved"));
    EXPECT_EQ(rig->save->lastSaved, eng::DateTime::MinValue());
    // A plain save writes these keys together, whatever the flag for the time says.
    for (const char* key : {"GameOpenedCount", "DidCharSelect", "Followers", "WorldTourHighScore", "Coins",
                            "LastLocationCompleted", "WorldTourUnlocked", "SoundMute", "MusicMute",
                            "LastCompletedLocation0", "LastCompletedLocation1", "LastCompletedLocation2",
                            "LastCompletedLocation3", "GotLinkGoogleReward", "GotLinkFacebookReward", "SavedTrends"})
        EXPECT_TRUE(rig->prefs->HasKey(key)) << key;
    EXPECT_FALSE(rig->prefs->HasKey("Wearing_HD"));  // the outfit is its own save

    // A fixed time in the past tells both outcomes apart: it must survive the two saves that leave
    // the time alone and must be gone after the one that renews it.
    rig->prefs->SetString("LastSaved", "1/2/2023 3:04:05 PM");
    rig->save->Save(true, false, false);
    rig->save->SaveWearing(true, false, false);
    EXPECT_EQ(rig->prefs->GetString("LastSaved"), "1/2/2023 3:04:05 PM");
    rig->save->SaveWearing(true, false, true);
    EXPECT_NE(rig->prefs->GetString("LastSaved"), "1/2/2023 3:04:05 PM");
}

TEST_F(SaveGameFixture, StoredTotalsOnlyEverRaiseTheGamesOwn) {
    struct Case {
        const char* stored;
        double current;
        double expected;
    };
    // The larger of the two values wins: a stored 100 does not lower 250, a stored 900 replaces
    // it. The third case shows that a total in exponent form is read too.
    for (const Case& c : {Case{"100", 250, 250}, Case{"900", 250, 900}, Case{"1E+15", 3, 1e15}}) {
        SCOPED_TRACE(c.stored);
        // A store in memory for each case, so that no case finds the keys of the one before.
        auto rig = std::make_unique<SaveRig>(eng::PreferenceStore::OpenInMemory());
        rig->prefs->SetString("LastSaved", "1/1/2024 12:00:00 AM");
        rig->prefs->SetString("Followers", c.stored);
        rig->prefs->SetString("WorldTourHighScore", c.stored);
        rig->gc->playerData.followers = c.current;
        rig->gc->playerData.bestWorldTourScore = c.current;
        rig->save->Load();
        EXPECT_EQ(rig->gc->playerData.followers, c.expected);
        EXPECT_EQ(rig->gc->playerData.bestWorldTourScore, c.expected);
    }
}

TEST_F(SaveGameFixture, EmptyOrMissingWornItemsKeepTheCurrentOnes) {
    auto rig = Open();
    rig->prefs->SetString("LastSaved", "1/1/2024 12:00:00 AM");
    rig->prefs->SetString("Wearing_HD", "");
    rig->prefs->SetString("Wearing_TP", "CH_TP_Blouse01_Floral");
    rig->save->Load();
    EXPECT_EQ(rig->gc->playerData.wearing.at("HD"), "CH_HD_Bob01");
    EXPECT_EQ(rig->gc->playerData.wearing.at("TP"), "CH_TP_Blouse01_Floral");
    // FT has no key at all, so the item the rig began with stays, while TP, which was stored with
    // another item, changes.
    EXPECT_EQ(rig->gc->playerData.wearing.at("FT"), "CH_FT_Heels01");
}

TEST_F(SaveGameFixture, ValuesThatDoNotReadAreSkippedAndTheRestStillLoads) {
    auto rig = Open();
    // Not zero, so that a skipped value can be told from one reset to zero.
    rig->gc->playerData.coins = 7;
    // There is no month 31 and no hour 25. The key is present, though, and that is enough for the
    // load to go on with the others.
    rig->prefs->SetString("LastSaved", "31/12/2024 25:00:00");  // another culture's date
    rig->prefs->SetString("Followers", "lots");
    rig->prefs->SetString("Coins", "500");                     // a text where a number belongs
    rig->prefs->SetString("LastCompletedLocation1", "yesterday");
    rig->prefs->SetString("LastCompletedLocation2", "6/15/2025 8:30:00 PM");
    rig->prefs->SetInt("WorldTourUnlocked", 7);                 // any non-zero flag is set
    // The largest 32-bit integer: counting one more opening would overflow, so the load has to
    // leave the count where it is.
    rig->prefs->SetInt("GameOpenedCount", 2147483647);
    rig->prefs->SetInt("SavedTrends", 3);
    rig->prefs->SetString("Wearing_BT", "CH_BT_Skirt01");
    eng::ScopedLogCapture log;
    rig->save->Load();

    const PlayerData& pd = rig->gc->playerData;
    EXPECT_EQ(rig->save->lastSaved, eng::DateTime::MinValue());
    EXPECT_EQ(pd.coins, 7);
    // The unreadable date leaves location 1 at the date it had before, and location 2 behind it is
    // still read.
    EXPECT_EQ(pd.locationCompletedDateTime[1], eng::DateTime(1970, 1, 1));
    EXPECT_EQ(pd.locationCompletedDateTime[2], eng::DateTime(2025, 6, 15, 20, 30, 0));
    EXPECT_TRUE(pd.worldTourUnlocked);
    EXPECT_EQ(rig->save->gameOpened, 2147483647);
    EXPECT_EQ(pd.wearing.at("BT"), "CH_BT_Skirt01");
    EXPECT_EQ(rig->trends->savedTrends, "");
    EXPECT_TRUE(log->Contains("SaveGame.Load: LastSaved does not hold a date-time; skipped"));
    EXPECT_TRUE(log->Contains("SaveGame.Load: Followers does not hold a number; skipped"));
    EXPECT_TRUE(log->Contains("SaveGame.Load: Coins is not an integer; skipped"));
    EXPECT_TRUE(log->Contains("SaveGame.Load: LastCompletedLocation1 does not hold a date-time; skipped"));
    EXPECT_TRUE(log->Contains("SaveGame.Load: SavedTrends is not a text; skipped"));
    EXPECT_TRUE(log->Contains("LastCompletedLocation2=6/15/2025 8:30:00 PM"));
}

TEST_F(SaveGameFixture, ResettingTheSavedTrendsLeavesTheGamesTrendsAlone) {
    auto rig = Open();
    rig->trends->savedTrends = "blue,denim,retro";
    rig->save->Save(true, false, false);
    rig->save->ResetSavedTrends();
    // The reset keeps the key, and keeps it as a text; a value of another kind would be skipped on
    // the next load.
    EXPECT_EQ(rig->prefs->KindOf("SavedTrends"), eng::PreferenceKind::Text);
    EXPECT_EQ(rig->prefs->GetString("SavedTrends"), "");
    // The game still holds its trends, so a later Save would store them again.
    EXPECT_EQ(rig->trends->savedTrends, "blue,denim,retro");
}

TEST_F(SaveGameFixture, ASaveThatCannotBeStoredLeavesThePreviousOneWhole) {
    auto rig = Open();
    rig->FillFrom(1);
    rig->save->Save(true, false, true);
    const eng::DateTime first = rig->save->lastSaved;
    const std::string firstText = rig->prefs->GetString("LastSaved");

    rig->FillFrom(2);
    // One byte over the limit is enough for the store to refuse this value. The other values of
    // the second save would be fine, which shows that a save goes in as a whole or not at all.
    rig->trends->savedTrends.assign(eng::PreferenceStore::kMaxValueBytes + 1, 'x');  // refused by the store
    eng::ScopedLogCapture log;
    rig->save->Save(true, false, true);
    EXPECT_TRUE(log->Contains("SaveGame.Save: the local save failed; the previous save is kept"));
    // The time in memory must not move either, or the game would believe in a save that the store
    // does not have.
    EXPECT_EQ(rig->save->lastSaved, first);

    // A second rig on the file shows what was really stored, apart from anything the first one
    // holds in memory.
    auto reopened = Open();
    EXPECT_EQ(reopened->prefs->GetInt("Coins"), 1);
    EXPECT_EQ(reopened->prefs->GetInt("GameOpenedCount"), 1);
    EXPECT_EQ(reopened->prefs->GetString("LastSaved"), firstText);
    EXPECT_EQ(reopened->prefs->GetString("SavedTrends"), "red,floral,1");
}

TEST_F(SaveGameFixture, MissingPartsAreReportedNotGuessed) {
    auto rig = Open();
    // Taking single parts away shows that a save goes on with the parts that are there: the mute
    // flags are left out, the coins are still written.
    rig->gc->soundCont = nullptr;
    rig->gc->ftCont = nullptr;
    rig->prefs->SetInt("SoundMute", 1);
    eng::ScopedLogCapture log;
    // The second flag asks for the progress to go to the server, which brings out the message
    // about the back-end wrapper.
    rig->save->Save(true, true, true);
    EXPECT_TRUE(log->Contains("SaveGame.Save: no sound controller; mute flags not saved"));
    EXPECT_TRUE(log->Contains("SaveGame.Save: no back-end wrapper; progress not sent to the server"));
    EXPECT_EQ(rig->prefs->GetInt("SoundMute"), 1);  // untouched, not overwritten with a guess
    EXPECT_TRUE(rig->prefs->HasKey("Coins"));

    // With no game controller there is nothing to read values from, so Save reports that and
    // stops.
    SaveGame orphan;
    orphan.Save(true, false, true);
    EXPECT_TRUE(log->Contains("SaveGame.Save: no game controller; nothing saved"));
    // The preference store is reached through the services, so a load without them has nowhere to
    // read from.
    rig->save->services = nullptr;
    rig->save->Load();
    EXPECT_TRUE(log->Contains("SaveGame.Load: no game controller or preference store; nothing loaded"));
}

// A process saving in a tight loop is killed at random moments; every time, the store opens
// with exactly one whole save in it, never older than the last one seen.
TEST_F(SaveGameFixture, AKilledSaveNeverLeavesAHalfWrittenStore) {
    {
        // A first whole save with 0 in it, so a helper killed before its own first save still
        // leaves something to check.
        auto rig = Open();
        rig->FillFrom(0);
        rig->save->Save(true, false, true);
    }
    // The fixed seed gives the same delays in every run; where exactly a kill lands still depends
    // on the system's scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int32_t lastSeen = 0;
    constexpr int kKills = 200;
    for (int round = 0; round < kKills; ++round) {
        // The pipe carries the helper's standard output, on which it reports that it is ready.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child goes straight to the helper. If that cannot be started, _exit ends the child
        // without running the exit handlers and buffers copied from the test program.
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            // The helper's messages on standard error are dropped, so 200 rounds do not flood the
            // test's output.
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
            ::execl(SAVE_CRASH_HELPER, SAVE_CRASH_HELPER, file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own writing end, so a helper that ends without a word makes
        // the read return 0 instead of blocking for ever.
        char ready[6] = {};
        const ssize_t got = ::read(out[0], ready, 5);
        ::close(out[0]);
        ASSERT_EQ(got, 5) << "the helper did not start (round " << round << ")";
        // The wait starts after the ready message, so the kill falls up to about 3 ms into the
        // helper's work and not into its start-up.
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child clears it away and makes sure it is gone before the store is
        // opened here.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        auto rig = Open();
        const eng::PreferenceStore& p = *rig->prefs;
        // A missing key gives -1, which fails the next check because lastSeen is at least 0.
        const int32_t n = p.GetInt("Coins", -1);
        ASSERT_GE(n, lastSeen) << "a committed save was lost (round " << round << ")";
        lastSeen = n;
        // The values follow from n through FillFrom, so a reference rig filled with the n found in
        // the store tells what the other keys must hold. A mix of save n and save n + 1 would show
        // as a mismatch.
        SaveRig expected(eng::PreferenceStore::OpenInMemory());
        expected.FillFrom(n);
        const PlayerData& e = expected.gc->playerData;
        ASSERT_EQ(p.GetInt("GameOpenedCount"), n);
        ASSERT_EQ(p.GetString("Followers"), eng::Culture::General(e.followers));
        ASSERT_EQ(p.GetString("WorldTourHighScore"), eng::Culture::General(e.bestWorldTourScore));
        ASSERT_EQ(p.GetInt("LastLocationCompleted"), e.lastLocationCompleted);
        ASSERT_EQ(p.GetInt("WorldTourUnlocked"), e.worldTourUnlocked ? 1 : 0);
        ASSERT_EQ(p.GetInt("SoundMute"), expected.sound->soundMute ? 1 : 0);
        ASSERT_EQ(p.GetInt("MusicMute"), expected.sound->musicMute ? 1 : 0);
        ASSERT_EQ(p.GetString("LastCompletedLocation3"), DateTimeG(e.locationCompletedDateTime[3]));
        ASSERT_EQ(p.GetInt("GotLinkFacebookReward"), e.gotLinkFacebookReward ? 1 : 0);
        ASSERT_EQ(p.GetString("SavedTrends"), expected.trends->savedTrends);

        // After the raw keys, the game's own way of reading them: the same values, and one more
        // opening.
        rig->save->Load();
        ASSERT_EQ(rig->gc->playerData.coins, n);
        ASSERT_EQ(rig->save->gameOpened, n + 1);
        ASSERT_EQ(rig->gc->playerData.locationCompletedDateTime[0], e.locationCompletedDateTime[0]);
        ASSERT_EQ(rig->trends->savedTrends, expected.trends->savedTrends);
    }
    // If the helper had saved nothing, n would have stayed at the 0 of the first save and the
    // rounds above would have proved nothing.
    EXPECT_GT(lastSeen, 0) << "the helper never completed a save";
}

}  // namespace
