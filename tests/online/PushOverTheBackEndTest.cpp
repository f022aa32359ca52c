// Push messages from the local back-end to a running game: held with the operator's command
// (catwalk-backend push), taken by the game's messaging service from the embedded back-end and
// over HTTP, and shown as popups.

#include <gtest/gtest.h>

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "online/HttpBackendClient.h"
#include "online/LocalBackendClient.h"
#include "online/PushInbox.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/online/BackendProcess.h"
#include "tests/support/GameFixture.h"
#include "ui/PopupWindowGUI.h"

// The environment of this process, which POSIX leaves to the program to declare. posix_spawn
// passes it on to the command.
extern char** environ;

namespace {

// Both kinds of back-end below are started from this content directory.
const std::filesystem::path kGameSeed = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";

// catwalk-backend with these arguments: its exit code and what it printed.
int RunBackendCommand(const std::vector<std::string>& args, std::string& out) {
    // Holds the output file and is removed on return, so the file is read before that.
    backendtest::TempDir dir;
    std::vector<std::string> all = {std::string(CATWALK_BINARY_DIR) + "/app/catwalk-backend"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of all, which must not change or grow until the command
    // has been started.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outFile = dir.File("out.txt");
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Shares the file with standard output, so out also holds error messages. File actions run in
    // the order added, and this one does not create the file; it relies on the one before.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, outFile.c_str(), O_WRONLY | O_APPEND, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno. -1 stands for a command that did not
    // start or, below, was ended by a signal; neither can be mistaken for an exit code.
    if (rc != 0) return -1;
    int status = 0;
    // Waits without a limit until the command has ended, so its output is complete.
    waitpid(pid, &status, 0);
    out = backendtest::ReadFile(outFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Looks at the canvas's direct children only. Destroyed or inactive ones can still be in that list
// and are left out, so a closed popup is not counted.
std::vector<PopupWindowGUI*> Popups(GameFixture& fx) {
    std::vector<PopupWindowGUI*> out;
    for (const auto& child : fx.main().canvas->children())
        if (auto* p = child->GetComponent<PopupWindowGUI>())
            if (!child->IsDestroyed() && child->activeSelf()) out.push_back(p);
    return out;
}

// Steps (a millisecond apart: the messaging thread works in real time) until pred holds.
bool StepUntil(GameFixture& fx, const std::function<bool()>& pred, int seconds = 15) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the first step, so one that already holds costs no step. The
    // limit is in real time, not in steps.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        fx.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The game signed in and registered for push; the player's id.
std::string Registered(GameFixture& fx) {
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. Callers
    // check the returned id instead.
    EXPECT_TRUE(StepUntil(fx, [&] { return fx.log().Contains("AndroidDevicePushNotificationRegistration: Successful"); }))
        << "the device was never registered";
    // PushAndSee waits for any popup and then expects exactly one, so those from the game's start
    // have to be out of the way.
    AnswerPopups(fx.runtime(), fx.main());
    fx.Step();
    return fx.gc().playerData.accountID;
}

void PushAndSee(GameFixture& fx, const std::string& db, const std::string& player) {
    std::string out;
    // The data-only message is held first, so it is already waiting when the one with a title
    // arrives. "only=data" is split at the equals sign and logged below as "only,data".
    ASSERT_EQ(RunBackendCommand({"push", "--db", db, "--player", player, "--data", "only=data"}, out), 0) << out;
    ASSERT_EQ(RunBackendCommand({"push", "--db", db, "--player", player, "--title", "Runway news", "--body",
                                 "New looks are in!", "--data", "campaign=spring"},
                                out),
              0)
        << out;
    EXPECT_NE(out.find("held for player " + player + " (1 registered device"), std::string::npos) << out;
    ASSERT_TRUE(StepUntil(fx, [&] { return !Popups(fx).empty(); })) << "no popup came";
    // Ten more steps give a wrong second popup the chance to show before they are counted.
    fx.Step(10);
    const auto popups = Popups(fx);
    ASSERT_EQ(popups.size(), 1u);  // the data-only message shows none
    EXPECT_EQ(popups[0]->titleText->text, "Runway news");
    EXPECT_EQ(popups[0]->messageText->text, "New looks are in!");
    // The message without a popup must still have been delivered, and its log line is the only
    // trace of it.
    EXPECT_TRUE(fx.log().Contains("PlayFab data element: only,data"));
    EXPECT_TRUE(fx.log().Contains("PlayFab data element: campaign,spring"));
    EXPECT_TRUE(fx.log().Contains("PlayFab: Received a new message from: CATWALK"));
}

}  // namespace

// Here two processes work on one database: the service inside the test and the command started
// beside it. A held message has to pass from one to the other through the file.
TEST(PushOverTheBackEnd, AMessagePushedWithTheCommandReachesAGameOnTheEmbeddedBackEnd) {
    backendtest::TempDir dir;
    backend::ServiceSettings s;
    s.databasePath = dir.File("backend.db");
    s.contentDir = kGameSeed;
    backend::Service service(s);
    ASSERT_TRUE(service.IsReady());
    // The inbox and the service are declared before the game, so they are destroyed after it and
    // its messaging thread never outlives them.
    ServicePushInbox inbox(service);
    GameFixtureOptions o;
    o.makeBackend = [&service](eng::MainThreadQueue& q) { return std::make_unique<LocalBackendClient>(q, service); };
    o.push.inbox = &inbox;
    // Polling every 0.05 s lets a message arrive long before StepUntil's 15 s are over.
    o.push.pollSeconds = 0.05;
    GameFixture fx(o);
    const std::string player = Registered(fx);
    ASSERT_FALSE(player.empty());
    PushAndSee(fx, s.databasePath, player);

    // The operator's call is not a device's.
    const backend::Response refused = service.HandleLocal("HoldPushMessage", R"({"PlayFabId":")" + player + R"(","Title":"x"})",
                                                          backend::LocalCaller::Device);
    EXPECT_EQ(refused.status, 404);
    std::string out;
    // The three wrong uses each end with exit code 1 and a message naming the cause: an unknown
    // player, nothing to send, and a database path that does not exist.
    EXPECT_EQ(RunBackendCommand({"push", "--db", s.databasePath, "--player", "0000000000000000", "--title", "x"}, out), 1);
    EXPECT_NE(out.find("No player has that PlayFab id"), std::string::npos) << out;
    EXPECT_EQ(RunBackendCommand({"push", "--db", s.databasePath, "--player", player}, out), 1);
    EXPECT_NE(out.find("A message needs a title, a body or data."), std::string::npos) << out;
    EXPECT_EQ(RunBackendCommand({"push", "--db", dir.File("typo.db"), "--player", player, "--title", "x"}, out), 1);
    EXPECT_NE(out.find("no database at"), std::string::npos) << out;
}

// The same exchange with the server in a process of its own. The game logs in over HTTP and
// fetches its messages over HTTP, while the command still writes to the server's database file.
TEST(PushOverTheBackEnd, AMessagePushedWithTheCommandReachesAGameOverHttp) {
    backendtest::BackendProcess process(kGameSeed);
    ASSERT_TRUE(process.ok()) << process.errors();
    HttpPushInbox inbox(process.url());
    GameFixtureOptions o;
    const std::string url = process.url();
    // The address is captured by value, so the function does not depend on when the game calls it.
    o.makeBackend = [url](eng::MainThreadQueue& q) {
        HttpBackendSettings s;
        s.baseUrl = url;
        return std::make_unique<HttpBackendClient>(q, s);
    };
    o.push.inbox = &inbox;
    o.push.pollSeconds = 0.05;
    GameFixture fx(o);
    const std::string player = Registered(fx);
    ASSERT_FALSE(player.empty());
    PushAndSee(fx, process.databasePath(), player);

    // Over HTTP a device may take its messages, never hold one for somebody.
    httplib::Client http("127.0.0.1", process.port());
    auto held = http.Post("/Local/HoldPushMessage", R"({"PlayFabId":")" + player + R"(","Title":"x"})", "application/json");
    // The result is empty when no answer came at all, so it is checked before it is read.
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 404);
    EXPECT_NE(held->body.find("InvalidAPIEndpoint"), std::string::npos) << held->body;
    auto noToken = http.Post("/Local/TakePushMessages", "{}", "application/json");
    ASSERT_TRUE(noToken);
    EXPECT_EQ(noToken->status, 400);
    // A missing token is a bad request (400), but an unknown one gets 200 and an empty list:
    // having no messages is not an error.
    auto stranger = http.Post("/Local/TakePushMessages", R"({"DeviceToken":"not-registered"})", "application/json");
    ASSERT_TRUE(stranger);
    EXPECT_EQ(stranger->status, 200);
    EXPECT_NE(stranger->body.find(R"("Messages":[])"), std::string::npos) << stranger->body;
}

TEST(PushOverTheBackEnd, TheInboxAnswerReaderSkipsWhatDoesNotRead) {
    eng::ScopedLogCapture log;
    struct Case {
        const char* name;
        const char* answer;
        // nullopt means the answer as a whole could not be read; 0 means it was read and held no
        // messages. The reader has to keep the two apart.
        std::optional<size_t> messages;
    } cases[] = {
        {"not JSON", "{", std::nullopt},
        {"an error envelope", R"({"code":400,"status":"BadRequest","error":"InvalidParams"})", std::nullopt},
        {"no list", R"({"code":200,"status":"OK","data":{}})", std::nullopt},
        {"empty", R"({"code":200,"status":"OK","data":{"Messages":[]}})", 0},
        {"one of each",
         R"({"code":200,"status":"OK","data":{"Messages":[
             {"From":"CATWALK","Data":{"k":"v"},"Notification":{"Title":"T","Body":"B"}},
             {"From":"CATWALK","Data":{"k":1}},
             {"From":7},
             {"From":"CATWALK","Notification":"no"},
             "text",
             {"From":"CATWALK"}]}})",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = DecodePushMessages(c.answer);
        ASSERT_EQ(read.has_value(), c.messages.has_value());
        if (read) {
            EXPECT_EQ(read->size(), *c.messages);
        }
    }
    // Of the six entries the first and the last remain. Those between have a number as a data
    // value, a number as From, a text as Notification, and a text in place of an object; each is
    // skipped without losing the rest.
    auto read = DecodePushMessages(cases[4].answer);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0].notification->title, "T");
    EXPECT_EQ((*read)[0].data.at("k"), "v");
    // Index 1 is the sixth entry: a message with neither data nor notification is still a message.
    EXPECT_FALSE((*read)[1].notification.has_value());
}

TEST(BackEndCommands, TheKeyAndPushCommandsAreListedAndTheKeyCommandNeverReplacesAFile) {
    std::string out;
    ASSERT_EQ(RunBackendCommand({"--help"}, out), 0);
    for (const char* text : {"--store-public-key", "create-store-key", "push", "--package-name"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
    ASSERT_EQ(RunBackendCommand({"push", "--help"}, out), 0);
    for (const char* text : {"--player", "--title", "--body", "--data"}) EXPECT_NE(out.find(text), std::string::npos) << text;

    backendtest::TempDir dir;
    const std::string priv = dir.File("store.pem"), pub = dir.File("store.pub.pem");
    ASSERT_EQ(RunBackendCommand({"create-store-key", "--private", priv, "--public", pub}, out), 0) << out;
    // The private key may be read and written by its owner only, so the mode must be exactly 0600.
    EXPECT_EQ(std::filesystem::status(priv).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms(0600));
    const std::string key = backendtest::ReadFile(priv);
    // The public path is a new one, so only the private file that is already there can be the
    // reason for the refusal.
    EXPECT_EQ(RunBackendCommand({"create-store-key", "--private", priv, "--public", dir.File("other.pem")}, out), 1);
    EXPECT_NE(out.find("exists already"), std::string::npos) << out;
    // The exit code alone would not show that the old key survived, so the contents are compared.
    EXPECT_EQ(backendtest::ReadFile(priv), key);
    // A public key that does not read stops the server before it serves.
    backendtest::WriteFile(dir.path() / "junk.pem", "junk");
    // With a key that reads, this command would go on serving and the wait in RunBackendCommand
    // would not end. The message has to name both the option and the file.
    EXPECT_EQ(RunBackendCommand({"--port", "0", "--db", dir.File("b.db"), "--store-public-key", dir.File("junk.pem")}, out), 1);
    EXPECT_NE(out.find("--store-public-key " + dir.File("junk.pem")), std::string::npos) << out;
}
