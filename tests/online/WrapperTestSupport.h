#pragma once
// A small scene for the back-end wrapper: PlayFabWrappers with the desktop's outside services
// and a back-end client of the test's choice, a GameController beside it (inactive, so its
// start-up does not run; the rig connects the handlers under test), a canvas with the popup
// template, and a scripted wire-level back-end whose exact answers go through the real decoding.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/platform/SocialSignIn.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "online/BackendCodec.h"
#include "online/LocalBackendClient.h"
#include "online/PlayFabWrappers.h"
#include "ui/PopupWindowGUI.h"
#include "tests/backend/BackendTestSupport.h"
#include "wardrobe/WardrobeGUI.h"

namespace wrappertest {

// The service's success envelope around a data record.
inline std::string Ok(const std::string& data = "{}") { return R"({"code":200,"status":"OK","data":)" + data + "}"; }

// The service's error envelope.
inline std::string ErrorEnvelope(int http, const std::string& error, int errorCode, const std::string& message,
                                 const nlohmann::json& details = nullptr) {
    nlohmann::json j = {{"code", http}, {"status", "BadRequest"}, {"error", error}, {"errorCode", errorCode}, {"errorMessage", message}};
    if (!details.is_null()) j["errorDetails"] = details;
    return j.dump();
}

// A write's body without the operation id it carries in CustomTags (32 hexadecimal digits, new
// for every write), so that the rest can be compared whole.
inline nlohmann::json WithoutOperationId(nlohmann::json body) {
    if (!body.is_object() || !body.contains("CustomTags")) return body;
    const nlohmann::json& tags = body["CustomTags"];
    const std::string id = tags.value("OperationId", "");
    EXPECT_EQ(id.size(), 32u) << body.dump();
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << body.dump();
    EXPECT_EQ(tags.size(), 1u) << body.dump();
    body.erase("CustomTags");
    return body;
}

inline constexpr const char* kTicket = "SECRET-TICKET-0123456789";
inline constexpr const char* kAccountId = "A1B2C3D4E5F60718";

inline std::string LoginAnswer(bool newlyCreated = true) {
    return Ok(nlohmann::json{{"SessionTicket", kTicket},
                             {"PlayFabId", kAccountId},
                             {"NewlyCreated", newlyCreated},
                             {"EntityToken", {{"EntityToken", "SECRET-ENTITY-TOKEN"}}}}
                  .dump());
}

// A back-end whose every call answers what the test scripted, through the real wire decoding
// and the main-thread queue. Answers can be held back and released in any order.
class ScriptedBackend : public WireBackendClient {
public:
    struct Call {
        std::string name;
        nlohmann::json body;
    };

    explicit ScriptedBackend(eng::MainThreadQueue& mainThread) : WireBackendClient(mainThread) {
        Answer("LoginWithAndroidDeviceID", LoginAnswer());
    }

    using Handler = std::function<WireReply(const nlohmann::json& requestBody)>;

    // Every later call of `call` answers what handler makes of its request.
    void Handle(const std::string& call, Handler handler) { handlers_[call] = std::move(handler); }
    // Every later call of `call` answers this HTTP status and body.
    void Answer(const std::string& call, std::string body, long status = 200) {
        WireReply reply;
        reply.httpStatus = status;
        reply.body = std::move(body);
        Handle(call, [reply](const nlohmann::json&) { return reply; });
    }
    // Every later call of `call` fails before any answer (the service cannot be reached).
    void Unreachable(const std::string& call, std::string failure = "Connection refused") {
        WireReply reply;
        reply.failure = std::move(failure);
        Handle(call, [reply](const nlohmann::json&) { return reply; });
    }
    // Held answers wait for Release; the others go out at once (and arrive on the next frame).
    void Hold(bool hold) { hold_ = hold; }
    size_t HeldCount() const { return held_.size(); }
    // Releases the index-th held answer (in call order).
    void Release(size_t index) {
        ASSERT_LT(index, held_.size());
        auto done = std::move(held_[index]);
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
        done();
    }
    void ReleaseAll() {
        while (!held_.empty()) Release(0);
    }

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsNamed(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : calls_)
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> out;
        for (const Call& c : calls_) out.push_back(c.name);
        return out;
    }
    void ClearCalls() { calls_.clear(); }

protected:
    void Exchange(const std::string& call, std::string body, const std::string&, Completion done) override {
        calls_.push_back({call, nlohmann::json::parse(body, nullptr, false)});
        WireReply reply;
        if (auto it = handlers_.find(call); it != handlers_.end()) {
            reply = it->second(calls_.back().body);
        } else {
            reply.httpStatus = 400;
            reply.body = ErrorEnvelope(400, "NotScripted", 1000, "no scripted answer for " + call);
        }
        auto deliver = [done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); };
        if (hold_)
            held_.push_back(std::move(deliver));
        else
            deliver();
    }

private:
    std::map<std::string, Handler> handlers_;
    std::vector<Call> calls_;
    std::deque<std::function<void()>> held_;
    bool hold_ = false;
};

using MakeBackend = std::function<std::unique_ptr<BackendClient>(eng::MainThreadQueue&)>;

inline MakeBackend Scripted() {
    return [](eng::MainThreadQueue& q) { return std::make_unique<ScriptedBackend>(q); };
}

// The local back-end in process, on an in-memory database with the tests' fixed seed.
inline std::unique_ptr<backend::Service> SeededService() {
    backend::ServiceSettings settings;
    settings.contentDir = backendtest::SeedDir();
    settings.trustedStoreKeys = {backendtest::TestStoreKeys().publicPem};
    return std::make_unique<backend::Service>(settings);
}

// A client of `service`, which must outlive it.
inline MakeBackend Local(backend::Service& service) {
    return [&service](eng::MainThreadQueue& q) { return std::make_unique<LocalBackendClient>(q, service); };
}

struct WrapperRig {
    eng::Scene scene;  // first in, last out: the clients answer through its queue
    eng::Device device;
    eng::DesktopSocialSignIn playGames{&scene.mainThread()};
    eng::DesktopFacebookClient facebook{&scene.mainThread()};
    eng::DesktopRewardedVideoAds ads{&scene.mainThread(), eng::DesktopAdSettings{0.5f, true}};  // half-second videos
    std::unique_ptr<BackendClient> backend;
    GameServices services;
    PlayFabWrappers* pf = nullptr;
    GameController* gc = nullptr;
    WardrobeGUI* wardrobe = nullptr;
    eng::Object* canvas = nullptr;

    explicit WrapperRig(const MakeBackend& make = Scripted(), std::filesystem::path deviceDir = {})
        : device(std::move(deviceDir)) {
        if (make) backend = make(scene.mainThread());
        services.device = &device;
        services.backend = backend.get();
        services.socialSignIn = &playGames;
        services.facebook = &facebook;
        services.ads = &ads;

        scene.BeginLoading();
        eng::Object& online = scene.CreateObject("PlayFab");
        pf = online.AddComponent<PlayFabWrappers>();
        pf->services = &services;
        pf->IronSourceAppKeyAndroid = "1a2b3c4d";

        eng::Object& game = scene.CreateObject("Game");
        game.SetActive(false);
        gc = game.AddComponent<GameController>();
        wardrobe = game.AddComponent<WardrobeGUI>();
        gc->services = &services;
        gc->playfab = eng::Ref<PlayFabWrappers>(pf);
        gc->wardrobeGUI = eng::Ref<WardrobeGUI>(wardrobe);
        canvas = &scene.CreateObject("Canvas");
        gc->mainCanvas = eng::Ref<eng::Object>(canvas);
        gc->popupTemplate = eng::Ref<eng::Object>(&PopupWindowGUI::CreateTemplate(scene));
        ads.AttachUi(scene, *canvas);
        scene.FinishLoading();
    }

    ScriptedBackend& scripted() { return static_cast<ScriptedBackend&>(*backend); }

    // The handlers whose wiring these tests cover, subscribed as the controller's start-up does.
    void ConnectController() {
        pf->onLoginSuccess.Subscribe([this](bool n, const std::string& id, const std::optional<eng::DateTime>& t) {
            gc->OnLoginSuccess(n, id, t);
        });
        pf->onLoginFailure.Subscribe([this](const std::string& report) { gc->OnLoginFailure(report); });
        pf->onGotCatalogItems.Subscribe([this](const CatalogContents& c) { gc->OnGotCatalogItems(c); });
        pf->onGotStoreItems.Subscribe([this](const std::string& id, const CatalogContents& s) { gc->OnGotStoreItems(id, s); });
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
    // Steps frames until pred holds; real transports answer in real time, so frames are spaced a
    // little. False when the (generous) limit passed first.
    bool StepUntil(const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            scene.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Logs in through the wrapper and steps until the answer arrived.
    bool Login() {
        bool answered = false;
        auto a = pf->onLoginSuccess.Subscribe([&](bool, const std::string&, const std::optional<eng::DateTime>&) { answered = true; });
        auto b = pf->onLoginFailure.Subscribe([&](const std::string&) { answered = true; });
        pf->DoLogin();
        const bool ok = StepUntil([&] { return answered; });
        pf->onLoginSuccess.Unsubscribe(a);
        pf->onLoginFailure.Unsubscribe(b);
        return ok && pf->IsLoggedIn();
    }

    // Title and message of every popup open under the canvas.
    std::vector<std::pair<std::string, std::string>> Popups() const {
        std::vector<std::pair<std::string, std::string>> popups;
        for (PopupWindowGUI* popup : scene.FindAllOfType<PopupWindowGUI>(true)) {
            if (popup->gameObject()->parent() != canvas) continue;
            popups.emplace_back(popup->titleText ? popup->titleText->text : std::string(),
                                popup->messageText ? popup->messageText->text : std::string());
        }
        return popups;
    }
    std::vector<std::string> PopupTitles() const {
        std::vector<std::string> titles;
        for (const auto& popup : Popups()) titles.push_back(popup.first);
        return titles;
    }
};

// Counts the raises of every wrapper event by name.
struct EventCounter {
    std::map<std::string, int> raised;

    explicit EventCounter(PlayFabWrappers& pf) {
        Count(pf.onLoginSuccess, "onLoginSuccess");
        Count(pf.onLoginFailure, "onLoginFailure");
        Count(pf.onGotTitleData, "onGotTitleData");
        Count(pf.onGotTitleDataError, "onGotTitleDataError");
        Count(pf.onGotAccountInfo, "onGotAccountInfo");
        Count(pf.onGotFacebookInfo, "onGotFacebookInfo");
        Count(pf.onGotPlayerProfile, "onGotPlayerProfile");
        Count(pf.onGotPlayerProfileError, "onGotPlayerProfileError");
        Count(pf.onGotUserData, "onGotUserData");
        Count(pf.onGotUserDataError, "onGotUserDataError");
        Count(pf.onUpdateUserData, "onUpdateUserData");
        Count(pf.onUpdateUserDataError, "onUpdateUserDataError");
        Count(pf.onGotStatistics, "onGotStatistics");
        Count(pf.onLinkGoogleAccount, "onLinkGoogleAccount");
        Count(pf.onLinkGoogleAccountError, "onLinkGoogleAccountError");
        Count(pf.onLinkFacebookAccount, "onLinkFacebookAccount");
        Count(pf.onLinkFacebookAccountError, "onLinkFacebookAccountError");
        Count(pf.onGotLeaderboardAroundPlayer, "onGotLeaderboardAroundPlayer");
        Count(pf.onGotFriendLeaderboardAroundPlayer, "onGotFriendLeaderboardAroundPlayer");
        Count(pf.onGotCatalogItems, "onGotCatalogItems");
        Count(pf.onGotStoreItems, "onGotStoreItems");
        Count(pf.onUserInventoryResult, "onUserInventoryResult");
        Count(pf.onUserInventoryError, "onUserInventoryError");
        Count(pf.modifyVirtualCurrencyResult, "modifyVirtualCurrencyResult");
        Count(pf.onPurchaseItemResult, "onPurchaseItemResult");
        Count(pf.onPurchaseItemError, "onPurchaseItemError");
        Count(pf.onRewardedVideoAdSuccess, "onRewardedVideoAdSuccess");
    }
    int Total() const {
        int n = 0;
        for (const auto& [name, count] : raised) n += count;
        return n;
    }

private:
    template <typename... Args>
    void Count(eng::Event<Args...>& event, const char* name) {
        event.Subscribe([this, name](Args...) { ++raised[name]; });
    }
};

// Every line of the capture, for failure messages.
inline std::string AllLines(eng::LogCapture& log) {
    std::string all;
    for (const auto& t : log.Texts()) all += t + "\n";
    return all;
}

}  // namespace wrappertest
