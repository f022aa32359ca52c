// The desktop's Google Play Games and Facebook: what they ask the player, what the identity
// provider issues, and what the game gets back when the player cancels or nothing is issued.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/SocialSignIn.h"

using namespace eng;

namespace {

// The game's side: a player who answers (or cancels), and a provider that issues (or not).
struct Game {
    // Without a value the player cancels. The hooks read this and issues when they are called, so
    // a test can change either after handing the hooks over.
    std::optional<SignInAnswer> player = SignInAnswer{"Ada", "ada@example.com"};
    bool issues = true;
    std::vector<SignInQuestion> asked;
    std::vector<SignInKind> issued;
    int codes = 0;

    // The hook keeps a pointer to this Game, so the Game must be alive whenever the hook is
    // called. It answers before returning, which is why the tests can check results straight after
    // the call without waiting.
    SignInAsk Ask() {
        return [this](const SignInQuestion& q, std::function<void(std::optional<SignInAnswer>)> answer) {
            asked.push_back(q);
            answer(player);
        };
    }
    SignInIssue Issue() {
        return [this](SignInKind kind, const SignInAnswer& who, std::function<void(std::optional<SignInIdentity>)> done) {
            // Recorded before the refusal below, so a request that is turned down still counts as
            // one.
            issued.push_back(kind);
            if (!issues) return done(std::nullopt);
            // Only a granted request moves the counter, and its number ends the credential, so a
            // test can tell a fresh code from one handed out before.
            ++codes;
            done(SignInIdentity{"1234", who.name, who.email, "credential-secret-" + std::to_string(codes)});
        };
    }
};

PlayGamesConfig WithCodeAndEmail() {
    PlayGamesConfig c;
    c.requestEmail = true;
    c.requestServerAuthCode = true;
    return c;
}

}  // namespace

TEST(DesktopGoogleSignIn, AsksOnceIssuesAFreshCodeEachTimeAndACancelIsAFalse) {
    ScopedLogCapture log;
    struct Case {
        const char* what;
        bool answers, issues, hooks;
        bool signedIn;
    };
    // The flags are, in order: the player answers, the provider issues, the hooks are set, and the
    // expected result.
    for (const Case& c : {Case{"the player allows", true, true, true, true}, Case{"the player cancels", false, true, true, false},
                          Case{"nothing is issued", true, false, true, false}, Case{"no way to ask", true, true, false, false}}) {
        SCOPED_TRACE(c.what);
        Game game;
        if (!c.answers) game.player.reset();
        game.issues = c.issues;
        DesktopSocialSignIn google;
        google.Initialize(WithCodeAndEmail());
        // Without hooks there is nobody to ask, and Authenticate must still call back with false
        // instead of leaving the game waiting.
        if (c.hooks) {
            google.SetAsk(game.Ask());
            google.SetIssue(game.Issue());
        }
        // Starts without a value, so a callback that never ran is told apart from one that said
        // false.
        std::optional<bool> answer;
        google.Authenticate([&](bool ok) { answer = ok; });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.signedIn);
        EXPECT_EQ(google.IsAuthenticated(), c.signedIn);
        // One request when the player answered, even if the provider then refused; none after a
        // cancel or without hooks, as the sign-in stops before that step.
        EXPECT_EQ(game.issued.size(), c.hooks && c.answers ? 1u : 0u) << "only an answered question is issued";
        if (!c.signedIn) {
            EXPECT_EQ(google.GetServerAuthCode(), "");
            EXPECT_EQ(google.UserDisplayName(), "");
            continue;
        }
        EXPECT_EQ(game.asked.at(0).title, "Google Play Games");
        EXPECT_EQ(google.GetServerAuthCode(), "credential-secret-1");
        EXPECT_EQ(google.UserDisplayName(), "Ada");
        EXPECT_EQ(google.UserEmail(), "ada@example.com");
        // Signed in: the next sign-in asks no more and hands out a new code.
        google.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_TRUE(*answer);
        // The player is still asked only once while the credential goes from 1 to 2: a repeated
        // sign-in skips the question but goes to the provider again.
        EXPECT_EQ(game.asked.size(), 1u);
        EXPECT_EQ(google.GetServerAuthCode(), "credential-secret-2");
    }
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("credential-secret"), std::string::npos) << line;
}

TEST(DesktopGoogleSignIn, OneSignInAtATime) {
    DesktopSocialSignIn google;
    google.Initialize(WithCodeAndEmail());
    // Holds the answer callback without calling it, which keeps the first sign-in open as a dialog
    // would.
    std::function<void(std::optional<SignInAnswer>)> pending;
    google.SetAsk([&](const SignInQuestion&, std::function<void(std::optional<SignInAnswer>)> answer) { pending = answer; });
    Game game;
    google.SetIssue(game.Issue());
    std::vector<bool> answers;
    google.Authenticate([&](bool ok) { answers.push_back(ok); });
    google.Authenticate([&](bool ok) { answers.push_back(ok); });  // while the dialog is open
    // The second call is refused at once and the first has not reported yet, so false comes first
    // in the list.
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Answering now finishes the first sign-in, so the refused call did not disturb it.
    pending(SignInAnswer{"Ada", "ada@example.com"});
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST(DesktopFacebook, ACancelIsNoErrorAndNoUserAnAllowedLoginAnswersTheGraph) {
    ScopedLogCapture log;
    Game game;
    DesktopFacebookClient facebook;
    facebook.SetAsk(game.Ask());
    facebook.SetIssue(game.Issue());
    std::optional<FacebookLoginResult> login;
    auto logIn = [&] {
        // Cleared before each login, so that a result left from the previous attempt cannot pass
        // for a new one.
        login.reset();
        facebook.LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                          [&](const std::optional<FacebookLoginResult>& r) { login = r; });
        ASSERT_TRUE(login.has_value());
    };

    // A cancel gives an empty error and no user, so an empty error alone does not mean success;
    // the caller must also ask IsLoggedIn.
    game.player.reset();  // cancelled
    logIn();
    EXPECT_EQ(login->error, "");
    EXPECT_FALSE(facebook.IsLoggedIn());
    EXPECT_TRUE(game.issued.empty());

    game.player = SignInAnswer{"Ada", "ada@example.com"};
    // A refusal by the provider does carry an error, which sets it apart from a cancel.
    game.issues = false;  // nothing issued: a failed login
    logIn();
    EXPECT_NE(login->error, "");
    EXPECT_FALSE(facebook.IsLoggedIn());

    game.issues = true;
    logIn();
    EXPECT_EQ(login->error, "");
    ASSERT_TRUE(facebook.IsLoggedIn());
    EXPECT_EQ(game.asked.back().title, "Facebook");
    // Still number 1, because the refused attempt before it did not move the counter.
    EXPECT_EQ(facebook.CurrentAccessToken()->tokenString, "credential-secret-1");
    EXPECT_EQ(facebook.CurrentAccessToken()->permissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));

    struct Query {
        const char* query;
        FacebookHttpMethod method;
        std::map<std::string, std::string> fields;  // empty: an error
    };
    // The email comes back only when the fields ask for it; plain /me gives the id and name. The
    // friends list is an error even though user_friends was granted, and so is a POST to /me.
    const Query queries[] = {
        {"/me?fields=id,name,email", FacebookHttpMethod::Get, {{"id", "1234"}, {"name", "Ada"}, {"email", "ada@example.com"}}},
        {"/me?fields=id,name", FacebookHttpMethod::Get, {{"id", "1234"}, {"name", "Ada"}}},
        {"/me", FacebookHttpMethod::Get, {{"id", "1234"}, {"name", "Ada"}}},
        {"/me/friends", FacebookHttpMethod::Get, {}},
        {"/me?fields=id", FacebookHttpMethod::Post, {}},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.query);
        FacebookGraphResult graph;
        facebook.GraphQuery(q.query, q.method, {}, [&](const FacebookGraphResult& r) { graph = r; });
        // Each query gives either fields or an error, so an empty expected map stands for the
        // error case.
        EXPECT_EQ(graph.error.has_value(), q.fields.empty());
        EXPECT_EQ(graph.fields, q.fields);
    }
    // Holds for the cancelled, refused and successful logins alike, as the capture started before
    // the first.
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("credential-secret"), std::string::npos) << line;
}

TEST(DesktopFacebook, GraphMeFieldsReadsTheQuery) {
    EXPECT_EQ(GraphMeFields("/me?fields=id,name,email"), (std::vector<std::string>{"id", "name", "email"}));
    // Other parameters are skipped, wherever fields stands in the query.
    EXPECT_EQ(GraphMeFields("/me?locale=en&fields=email"), (std::vector<std::string>{"email"}));
    EXPECT_EQ(GraphMeFields("me"), (std::vector<std::string>{"id", "name"}));
    // Empty names are dropped, and a list with nothing left falls back to id and name, just as a
    // query without fields does.
    EXPECT_EQ(GraphMeFields("/me?fields=,,"), (std::vector<std::string>{"id", "name"}));
    // A path other than me gives no value, which is different from falling back to the default
    // fields.
    EXPECT_FALSE(GraphMeFields("/1234/friends"));
}
