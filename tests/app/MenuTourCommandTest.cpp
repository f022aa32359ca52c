// The bot's menu tour as a player starts it from the command line, on the embedded back-end and
// on catwalk-backend over HTTP, and the back-end's admin command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/RunCommand.h"
#include "tests/online/BackendProcess.h"

namespace {

using testutil::Outcome;
using testutil::RunCommand;
using testutil::TempDir;

std::string Catwalk() { return CATWALK_PROGRAM; }
std::string Backend() { return std::string(CATWALK_BINARY_DIR) + "/app/catwalk-backend"; }
// Both the HTTP server and the admin command take their content from this folder, so the two tests
// work from the same seed data.
std::filesystem::path GameSeed() { return std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend"; }

// The steps every whole tour reports.
void ExpectWholeTour(const Outcome& r) {
    // These are expectations, not assertions, so one missing step does not hide the others. Each
    // text is searched for from the start of the output, which means the order of steps is not
    // checked. Google appears with two different popups, so linking for the first time and linking
    // again each need their own line.
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    for (const char* line : {"tour: settings | google=Connect for <color=yellow>Free Coinz</color>!",
                             "tour: sign-in dialog | Google Play Games", "tour: link Google | popup=Great job!",
                             "tour: unlink Google | label=Connect account", "tour: link Google | popup=Success",
                             "tour: sign-in dialog | Facebook", "tour: link Facebook | popup=Great job!",
                             "tour: sound | Sound Off", "tour: music | Music On",
                             "tour: leaderboard Followers (All players)", "tour: leaderboard WorldTourHighScore (Friends only)",
                             "tour: operator | HasDeveloperMenu given to", "developer menu=shown",
                             "tour: developer menu | +100", "tour: paused | game time stands still=yes",
                             "tour: main menu from the pause panel | running=no", "tour: first-time flow | main menu",
                             "tour: escape | leaderboard -> main menu", "tour: done"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

}  // namespace

TEST(MenuTourCommand, TheWholeTourRunsOnTheEmbeddedBackEnd) {
    TempDir dir;
    const Outcome r = RunCommand(dir, Catwalk() + " --headless --tour menus --seed 3 --data-dir " + dir.File("data"));
    ExpectWholeTour(r);
    // Tours are listed where players look for options.
    const Outcome help = RunCommand(dir, Catwalk() + " --help");
    EXPECT_NE(help.out.find("--tour"), std::string::npos) << help.out;
    // An unaccepted tour name must make the program fail; the test asks only for a non-zero code,
    // not a particular one.
    EXPECT_NE(RunCommand(dir, Catwalk() + " --headless --tour lobby").code, 0);
}

TEST(MenuTourCommand, OverHttpTheOperatorCallNeedsTheBackEndsAdminKey) {
    // The server stays up for both runs below, and its key must match the one handed to the first
    // run.
    backendtest::BackendProcess server(GameSeed(), {"--admin-key", "tour-operator-key-1"});
    ASSERT_TRUE(server.ok()) << server.errors();
    TempDir dir;
    // The data directory is left out of the shared arguments because each run gets its own, so the
    // second does not pick up local files from the first.
    const std::string args = " --headless --tour menus --seed 3 --backend " + server.url();
    // The assignment in front of the command sets the key for that one process and leaves the
    // test's own environment alone.
    const Outcome keyed =
        RunCommand(dir, "CATWALK_ADMIN_KEY=tour-operator-key-1 " + Catwalk() + args + " --data-dir " + dir.File("keyed"));
    ExpectWholeTour(keyed);

    // A key exported in the developer's shell would be inherited by the program, so it is removed
    // explicitly.
    const Outcome keyless = RunCommand(dir, "env -u CATWALK_ADMIN_KEY " + Catwalk() + args + " --data-dir " + dir.File("keyless"));
    EXPECT_EQ(keyless.code, 2) << keyless.out;
    EXPECT_NE(keyless.out.find("tour: stopped: the back-end refused the operator call"), std::string::npos) << keyless.out;
    EXPECT_NE(keyless.out.find("CATWALK_ADMIN_KEY"), std::string::npos) << keyless.out;
    // Linking Facebook comes before the operator step, so this line shows that the tour stopped at
    // the refused call and not at its start.
    EXPECT_NE(keyless.out.find("tour: link Facebook | popup=Great job!"), std::string::npos) << "the steps before it ran";
}

// The admin command works on the database file directly, with no server started. Each case is a
// separate process on the same file, so whatever one case stores is there for the next.
TEST(BackendAdminCommand, GivesTheDeveloperMenuAndMakesFriendsOnTheDatabase) {
    TempDir dir;
    const std::string db = " --db " + dir.File("backend.db") + " --content " + GameSeed().string();
    struct Case {
        const char* what;
        std::string args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"friends by e-mail", " admin friends ada@example.com bob@example.com", 0, "\"FacebookIds\""},
        {"friends by Facebook id", " admin friends 1000000000000002 1234567890123456", 0, "1000000000000002"},
        {"one friend is not two", " admin friends ada@example.com", 105, ""},
        {"nobody has that e-mail", " admin developer-menu nobody@example.com", 1, "AccountNotFound"},
        {"nobody has that id", " admin developer-menu 0123456789ABCDEF --off", 1, "AccountNotFound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = RunCommand(dir, Backend() + db + c.args);
        // 105 in the table marks a command line that must be refused, and any non-zero code
        // satisfies it; the other cases compare the exact code.
        if (c.code == 105) {
            EXPECT_NE(r.code, 0) << r.out << r.err;  // refused by the command line
        } else {
            EXPECT_EQ(r.code, c.code) << r.out << r.err;
        }
        // Standard output is searched for failing cases too, so AccountNotFound has to be printed
        // there and not only as an error line.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    const Outcome help = RunCommand(dir, Backend() + " --help");
    for (const char* option : {"--identity-key", "--admin-key", "admin"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
}
