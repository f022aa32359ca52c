/*
 * Checks a preference store kept in an SQLite file, mostly by writing to it, closing it, opening
 * it again and reading back what survived. Values, batches and the queue of texts are tested on a
 * fixture with its own temporary directory and a log capture emptied after the first open, so log
 * checks see only what the test caused. One test kills a forked writer to show that batches are
 * stored whole, and a parameterized suite puts damaged files at the path and expects them to be
 * moved aside. The rest covers unusable paths, the in-memory store and file permissions.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/storage/TempDir.h"

using namespace eng;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace fs = std::filesystem;

namespace {

// Member order matters: dir must exist before path is built from it, and log before store is
// opened, so the capture catches the line that the constructor then clears. Destruction runs the
// other way, closing the store before the directory goes.
class PreferenceStoreFile : public ::testing::Test {
protected:
    PreferenceStoreFile() { log->Clear(); }  // the new file's "not found" line
    // Releases the old store first; assigning straight away would open the second one while the
    // first still held the file. What is read afterwards comes from disk, not from the old object.
    void Reopen() {
        store.reset();
        store = PreferenceStore::Open(path);
    }

    TempDir dir;
    std::string path = dir.File("preferences.db");
    ScopedLogCapture log;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(path);
};

// Goes to SQLite directly, past PreferenceStore, to leave a file whose tables the store did not
// make. It returns void because ASSERT_EQ leaves the function with a plain return.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST_F(PreferenceStoreFile, ValuesOfBothKindsSurviveReopening) {
    // The length is given because the constructor would otherwise stop at the NUL and keep only
    // "a".
    const std::string withNul("a\0b", 3);
    // Exactly the limit must be accepted; the batch and queue tests use one byte more and expect a
    // refusal.
    const std::string biggest(PreferenceStore::kMaxValueBytes, 'x');
    ASSERT_TRUE(store->SetInt("Coins", 1250));
    ASSERT_TRUE(store->SetInt("Min", INT32_MIN));
    ASSERT_TRUE(store->SetInt("Max", INT32_MAX));
    ASSERT_TRUE(store->SetString("LastSaved", "12/22/2024 10:15:00 PM"));
    ASSERT_TRUE(store->SetString("Wearing_HD", ""));
    ASSERT_TRUE(store->SetString("Unicode", "Zavelle \xE2\x9C\x93 caf\xC3\xA9"));
    ASSERT_TRUE(store->SetString("Nul", withNul));
    ASSERT_TRUE(store->SetString("Biggest", biggest));
    ASSERT_TRUE(store->SetString("", "empty key"));

    Reopen();
    EXPECT_EQ(store->Count(), 9u);
    EXPECT_EQ(store->GetInt("Coins"), 1250);
    EXPECT_EQ(store->GetInt("Min"), INT32_MIN);
    EXPECT_EQ(store->GetInt("Max"), INT32_MAX);
    EXPECT_EQ(store->GetString("LastSaved"), "12/22/2024 10:15:00 PM");
    EXPECT_TRUE(store->HasKey("Wearing_HD"));  // an empty text is a value, not a missing key
    EXPECT_EQ(store->KindOf("Wearing_HD"), PreferenceKind::Text);
    EXPECT_EQ(store->GetString("Unicode"), "Zavelle \xE2\x9C\x93 caf\xC3\xA9");
    EXPECT_EQ(store->GetString("Nul"), withNul);
    EXPECT_EQ(store->GetString("Biggest"), biggest);
    EXPECT_EQ(store->GetString(""), "empty key");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->Lines().empty()) << log->Texts().front();
}

TEST_F(PreferenceStoreFile, AKeyHasOneKindAndTheOtherGetterGivesItsDefault) {
    store->SetString("k", "5");
    EXPECT_EQ(store->GetInt("k", -1), -1);  // a numeric text is still a text
    EXPECT_EQ(store->GetString("k", "d"), "5");

    // Writing the other kind replaces the entry instead of adding a second one under the same key,
    // so the text "5" is gone and GetString falls back to its default.
    store->SetInt("k", 7);
    EXPECT_EQ(store->KindOf("k"), PreferenceKind::Int);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_EQ(store->GetInt("k", -1), 7);

    Reopen();
    EXPECT_EQ(store->KindOf("k"), PreferenceKind::Int);
    EXPECT_EQ(store->GetInt("k", -1), 7);
    // The change back to text is tested too, since a leftover number on disk would show up in
    // GetInt after the reopen.
    store->SetString("k", "back");
    Reopen();
    EXPECT_EQ(store->GetString("k"), "back");
    EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST_F(PreferenceStoreFile, MissingKeysGiveDefaultsAndDeletesPersist) {
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->KindOf("Coins"), PreferenceKind::None);
    EXPECT_EQ(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetInt("Coins", 42), 42);
    EXPECT_EQ(store->GetString("Name"), "");
    EXPECT_EQ(store->GetString("Name", "none"), "none");
    EXPECT_TRUE(store->DeleteKey("Coins"));  // deleting what is not there is fine

    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "3");
    store->DeleteKey("a");
    Reopen();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    store->DeleteAll();
    Reopen();
    EXPECT_EQ(store->Count(), 0u);
}

TEST_F(PreferenceStoreFile, CommittedBatchIsStoredWhole) {
    store->SetInt("Coins", 1);
    store->BeginBatch();
    for (int i = 0; i < 20; ++i) store->SetInt(Cat("k", i), i);
    // Coins was 1 before the batch, so finding 2 after the reopen shows the batch also overwrites
    // older values.
    store->SetInt("Coins", 2);
    EXPECT_EQ(store->GetInt("k7"), 7);  // readable before the commit
    EXPECT_TRUE(store->CommitBatch());
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 2);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store->GetInt(Cat("k", i), -1), i);
}

TEST_F(PreferenceStoreFile, RolledBackBatchLeavesNothing) {
    store->SetInt("Coins", 1);
    store->SetString("Name", "old");
    {
        PreferenceStore::Batch batch(*store);
        // One change of each sort, an overwrite, a new key and a delete, since each must be undone
        // in its own way.
        store->SetInt("Coins", 2);
        store->SetString("New", "x");
        store->DeleteKey("Name");
        batch.Rollback();
    }
    // Checked before and after the reopen: first that the open store gives the old values again,
    // then that the file never took the new ones.
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_FALSE(store->HasKey("New"));
    EXPECT_EQ(store->GetString("Name"), "old");
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_FALSE(store->HasKey("New"));
    EXPECT_EQ(store->GetString("Name"), "old");
    // An explicit Rollback is silent, unlike a batch that is just left.
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(PreferenceStoreFile, ABatchWithAFailedWriteCommitsNothing) {
    store->SetInt("Coins", 1);
    store->BeginBatch();
    EXPECT_TRUE(store->SetInt("Coins", 2));
    EXPECT_TRUE(store->SetInt("Before", 3));
    // One byte over the limit fails this write and with it the whole batch, including the two
    // writes that had succeeded.
    EXPECT_FALSE(store->SetString("TooLong", std::string(PreferenceStore::kMaxValueBytes + 1, 'x')));
    EXPECT_FALSE(store->SetInt("After", 4));  // the batch is already lost
    EXPECT_FALSE(store->CommitBatch());
    EXPECT_TRUE(log->Contains("Preference store: cannot write \"TooLong\": the value is too long"));
    EXPECT_TRUE(log->Contains("Preference store: batch not saved, every value of it was rolled back"));

    // The value from before the batch is back at once, without a reopen.
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_FALSE(store->HasKey("Before"));
    EXPECT_FALSE(store->HasKey("After"));
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_FALSE(store->HasKey("Before"));

    // The store is usable again afterwards.
    EXPECT_TRUE(store->SetInt("Coins", 5));
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 5);
}

TEST_F(PreferenceStoreFile, NestedBatchesCommitOnlyAtTheOutermostEnd) {
    store->BeginBatch();
    store->SetInt("outer", 1);
    store->BeginBatch();
    store->SetInt("inner", 2);
    // Committing the inner batch succeeds but only closes its level; nothing is final while the
    // outer one is open, so the outer rollback takes "inner" with it.
    EXPECT_TRUE(store->CommitBatch());
    EXPECT_TRUE(store->InBatch());
    store->RollbackBatch();
    EXPECT_FALSE(store->InBatch());
    EXPECT_FALSE(store->HasKey("inner"));

    // An inner rollback dooms the whole batch.
    store->BeginBatch();
    store->SetInt("outer", 1);
    store->BeginBatch();
    store->RollbackBatch();
    // The outer commit reports false although it had no failed write of its own, because the inner
    // rollback already doomed it.
    EXPECT_FALSE(store->CommitBatch());
    Reopen();
    EXPECT_EQ(store->Count(), 0u);
}

TEST_F(PreferenceStoreFile, BatchLeftWithoutCommitRollsBackWithAWarning) {
    {
        PreferenceStore::Batch batch(*store);
        // The scope ends without Commit or Rollback, so the destructor of the batch does the
        // rollback and logs the warning.
        store->SetInt("Coins", 9);
    }
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_TRUE(log->Contains("Preference batch left without Commit or Rollback; rolled back"));
    EXPECT_FALSE(store->InBatch());
}

TEST_F(PreferenceStoreFile, QueuedTextsKeepTheirOrderAndSurviveReopening) {
    const int64_t a = store->AddQueued("first");
    const int64_t b = store->AddQueued("");
    const int64_t c = store->AddQueued(std::string("x\0y", 3));
    // Ids are positive, which leaves 0 free to mean failure, as the too long text below shows.
    ASSERT_GT(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_TRUE(store->ReplaceQueued(b, "second"));
    // Removing the first entry must not renumber the others; b and c are still looked up by their
    // old ids after the reopen.
    EXPECT_TRUE(store->RemoveQueued(a));
    EXPECT_TRUE(store->RemoveQueued(a));         // gone already: no error
    EXPECT_TRUE(store->ReplaceQueued(a, "late"));  // nor is a change of what is gone
    store->SetInt("Coins", 3);
    EXPECT_EQ(store->Count(), 1u);  // the queue is not among the values
    Reopen();
    const auto queued = store->Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].id, b);
    EXPECT_EQ(queued[0].text, "second");
    EXPECT_EQ(queued[1].id, c);
    EXPECT_EQ(queued[1].text, std::string("x\0y", 3));
    EXPECT_FALSE(store->HasQueued(a));
    EXPECT_EQ(store->GetInt("Coins"), 3);

    // New entries come after every stored one, also after the last was removed.
    store->RemoveQueued(c);
    // c was the highest id and has just been removed, so an id taken as "highest stored plus one"
    // could hand out c again.
    EXPECT_GT(store->AddQueued("next"), c);
    EXPECT_FALSE(store->AddQueued(std::string(PreferenceStore::kMaxValueBytes + 1, 'x')));
    EXPECT_TRUE(log->Contains("Preference store: cannot write \"(queue)\": the value is too long"));
    EXPECT_TRUE(store->DeleteAll());
    // The two left are b, holding "second", and "next"; DeleteAll cleared Coins only.
    EXPECT_EQ(store->QueuedCount(), 2u);  // values only
}

TEST_F(PreferenceStoreFile, QueuedTextsGoWithTheirBatch) {
    const int64_t kept = store->AddQueued("kept");
    {
        PreferenceStore::Batch batch(*store);
        store->SetInt("Coins", 2);
        store->AddQueued("with the coins");
        // The batch both adds and removes a queued text, so the rollback has to drop the one and
        // bring back the other.
        store->RemoveQueued(kept);
        batch.Rollback();
    }
    ASSERT_EQ(store->QueuedCount(), 1u);
    EXPECT_TRUE(store->HasQueued(kept));
    // Ids are not handed out twice, even those of a rolled-back batch.
    const int64_t after = store->AddQueued("after");
    // If kept is 1, the rolled-back text may have had 2, so the next id must be at least 3.
    EXPECT_GT(after, kept + 1);
    {
        PreferenceStore::Batch batch(*store);
        store->SetInt("Coins", 3);
        store->AddQueued("with the coins");
        EXPECT_TRUE(batch.Commit());
    }
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 3);
    const auto queued = store->Queued();
    // Ids follow the order of adding, so the committed text comes last, and the rolled-back one
    // with the same words is not there twice.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].text, "kept");
    EXPECT_EQ(queued[1].text, "after");
    EXPECT_EQ(queued[2].text, "with the coins");
}

// The guarantee that matters: a process killed at any instant leaves one whole batch.
TEST_F(PreferenceStoreFile, KilledWriterLeavesEitherTheOldOrTheNewBatch) {
    // SQLite connections must not be carried across a fork, so the parent closes its own first.
    store.reset();
    for (int round = 0; round < 6; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            auto s = PreferenceStore::Open(path);
            // Loops until killed, so the child never falls through into the parent's checks or the
            // test runner.
            for (int gen = 1;; ++gen) {
                PreferenceStore::Batch batch(*s);
                // All 20 keys get the same text, such as "2:5" and 200 dots for round 2,
                // generation 5. A batch stored in part would leave keys with different texts.
                for (int i = 0; i < 20; ++i) s->SetString(Cat("k", i), Cat(round, ":", gen, std::string(200, '.')));
                batch.Commit();
                if (gen == 1) (void)!write(progress[1], "c", 1);  // one batch is in: kill me any time now
            }
        }
        // With the parent's copy of the write end closed, read returns 0 if the child dies early
        // instead of waiting forever.
        close(progress[1]);
        char c = 0;
        ASSERT_EQ(read(progress[0], &c, 1), 1);
        close(progress[0]);
        // The delay grows from 0 to 15 ms over the six rounds, so the kill lands at different
        // points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the child was ended by the signal and did not leave by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        auto s = PreferenceStore::Open(path);
        ASSERT_TRUE(s->IsPersistent());
        std::string first = s->GetString("k0");
        // rfind from position 0 tests for a prefix. The byte was sent only after the first commit,
        // so a value from an earlier round would mean a finished batch was lost.
        EXPECT_EQ(first.rfind(Cat(round, ":"), 0), 0u) << first;  // at least this round's first batch
        for (int i = 1; i < 20; ++i) ASSERT_EQ(s->GetString(Cat("k", i)), first) << "round " << round << " key " << i;
    }
    // Opening after a kill must count as normal recovery, not as a damaged file to move aside.
    EXPECT_FALSE(log->ContainsPart("unreadable"));
}

TEST_F(PreferenceStoreFile, AMissingFileIsCreatedAndSaid) {
    std::string fresh = dir.File("fresh.db");
    auto s = PreferenceStore::Open(fresh);
    EXPECT_TRUE(log->Contains(Cat("Preference store ", fresh, " not found; starting with an empty store")));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(s->Count(), 0u);
    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->Path(), fresh);
}

// Each case leaves something at the path that is not a readable store.
struct Damage {
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    // Runs twice on the same path in the test, first with no file there and later with a working
    // store, so it must cope with both.
    std::function<void(const std::string& path)> apply;
    const char* reason;  // part of what the error line says about it
};

class PreferenceStoreDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PreferenceStoreDamage, IsMovedAsideAndReplacedByAnEmptyStore) {
    TempDir dir;
    std::string path = dir.File("preferences.db");
    GetParam().apply(path);
    std::string before = ReadFile(path);

    ScopedLogCapture log;
    auto store = PreferenceStore::Open(path);
    std::string aside = path + ".corrupt-1";
    // One line only: the damage is reported without the "not found" line of a missing file.
    ASSERT_EQ(log->Lines().size(), 1u);
    const auto line = log->Lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    const std::string head = Cat("Preference store ", path, " is unreadable (");
    const std::string tail = Cat("); kept it as ", aside, " and started with an empty store");
    EXPECT_EQ(line.text.rfind(head, 0), 0u) << line.text;
    EXPECT_TRUE(line.text.ends_with(tail)) << line.text;
    EXPECT_NE(line.text.find(GetParam().reason), std::string::npos) << line.text;
    // SQLite's own message may span lines; the log entry must stay on one.
    EXPECT_EQ(line.text.find('\n'), std::string::npos);
    EXPECT_TRUE(ReadFile(aside) == before);  // nothing is lost
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_TRUE(store->SetInt("Coins", 3));
    store.reset();
    // Opening the replacement again shows that it is a real store on disk, not one held in memory.
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("Coins"), 3);

    // A second bad file does not overwrite the first one kept aside.
    GetParam().apply(path);
    // The number goes up for each file kept, so ".corrupt-1" must still hold the first file's
    // bytes.
    PreferenceStore::Open(path);
    EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
    EXPECT_TRUE(ReadFile(aside) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamage,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const std::string& p) {
                   std::string junk;
                   // A fixed formula instead of random bytes, so each run sees the same file: i =
                   // 0 gives 11, i = 1 gives 48, i = 7 gives 270, cut to 14.
                   for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) & 0xff);
                   WriteFile(p, junk);
               },
               "file is not a database"},
        Damage{"DamagedPages",
               [](const std::string& p) {
                   fs::remove(p);
                   {
                       auto s = PreferenceStore::Open(p);
                       PreferenceStore::Batch batch(*s);
                       // 300 texts of 300 bytes are 90,000 bytes, so the file reaches well past
                       // the range damaged below.
                       for (int i = 0; i < 300; ++i) s->SetString(Cat("key", i), std::string(300, 'a' + i % 26));
                       batch.Commit();
                   }
                   // The store has gone out of scope by now; closing the last connection moves the
                   // write-ahead log into the main file, so these bytes hold the whole batch.
                   std::string bytes = ReadFile(p);
                   // Overwrites bytes 8192 to 16383 and leaves the header at the start alone. The
                   // file still passes as a database, and the damage shows only when its pages are
                   // checked.
                   for (size_t i = 4096 * 2; i < 4096 * 4 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
                   WriteFile(p, bytes);
               },
               "Page "},
        Damage{"ForeignTable",
               [](const std::string& p) {
                   fs::remove(p);
                   // A sound SQLite file with a table of the expected name but other columns, so
                   // neither the header nor the page check can tell it apart.
                   RunSql(p, "CREATE TABLE preferences (name TEXT, setting INTEGER)");
               },
               "table preferences has no column named key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStore, AnUnusablePathKeepsPreferencesInMemoryAndSaysSo) {
    TempDir dir;
    WriteFile(dir.path() / "file", "x");
    std::string path = dir.File("file/preferences.db");  // a regular file as the parent
    ScopedLogCapture log;
    auto store = PreferenceStore::Open(path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log->ContainsPart(Cat("Preference store ", path, " cannot be used (")));
    EXPECT_TRUE(log->ContainsPart("keeping preferences in memory, they will not be saved"));
    EXPECT_TRUE(store->SetInt("Coins", 4));
    EXPECT_EQ(store->GetInt("Coins"), 4);
    // The fault lies in the path, so nothing may be renamed or replaced; the regular file keeps
    // its content.
    EXPECT_EQ(ReadFile(dir.path() / "file"), "x");  // not taken for a damaged store
}

TEST(PreferenceStore, InMemoryStoreBehavesLikeAFileStore) {
    ScopedLogCapture log;
    auto store = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->Path(), "");
    store->BeginBatch();
    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_TRUE(store->CommitBatch());
    store->BeginBatch();
    store->SetInt("a", 5);
    store->RollbackBatch();
    // Rollback has to work without a file too, giving back the committed 1 and not the 5.
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetString("b"), "two");
    EXPECT_TRUE(log->Lines().empty());
}

// The save is the player's own: the file and SQLite's write-ahead log and shared memory beside
// it are 0600, and a store an older version left readable by others is closed to them.
TEST_F(PreferenceStoreFile, TheFileAndItsCompanionsAreTheOwnersOnly) {
    // The mask keeps the special bits as well, so equality with 0600 also rules out setuid, setgid
    // and sticky.
    const auto mode = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::mask; };
    ASSERT_TRUE(store->SetInt("Coins", 3));
    // Done while the store is open, because SQLite normally removes the two companions when the
    // last connection closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(fs::exists(path + suffix));
        EXPECT_EQ(mode(path + suffix), fs::perms(0600));
    }
    store.reset();
    // Loosens the closed file by hand to stand for an older store; opening it must tighten the
    // mode and keep the values.
    fs::permissions(path, fs::perms(0644));
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 3);
    EXPECT_EQ(mode(path), fs::perms(0600));
}
