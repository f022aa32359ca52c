#include "bot/RunStart.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

constexpr int kFinger = 0;
// How long the bot lets the back-end's first answers (title data, catalog) arrive before it
// leaves the first screen, as a player looks at the menu for a moment.
constexpr double kSettleSeconds = 3.0;

eng::Button* ButtonIn(const eng::Object* root, const char* name) {
    eng::Object* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<eng::Button>() : nullptr;
}

bool Shown(const eng::Object* o) { return o && o->activeInHierarchy(); }

std::vector<PopupWindowGUI*> OpenPopups(const MainScene& ms) {
    std::vector<PopupWindowGUI*> popups;
    if (!ms.canvas) return popups;
    for (const auto& child : ms.canvas->children())
        if (auto* p = child ? child->GetComponent<PopupWindowGUI>() : nullptr)
            if (p->object().activeInHierarchy()) popups.push_back(p);
    return popups;
}

std::string LabelText(const eng::Object* root, const char* name) {
    const eng::Object* o = root ? root->FindDescendant(name) : nullptr;
    const eng::Label* label = o ? o->GetComponent<eng::Label>() : nullptr;
    return label ? label->text : std::string();
}

bool CurtainShown(const MainScene& ms) { return ms.levelInfo && Shown(ms.levelInfo->gameObject()); }

}  // namespace

eng::Vector2 ScreenCenterOf(const eng::Object& obj) { return eng::ScreenRectOf(obj).center(); }

bool TapButton(GameRuntime& rt, eng::Button& button) {
    eng::Object& target = button.object();
    if (!button.IsInteractable()) {
        eng::Log::Error(eng::Cat("Bot: the button ", target.name(), " cannot be pressed now"));
        return false;
    }
    const eng::Vector2 at = ScreenCenterOf(target);
    if (const eng::EventSystem* events = eng::EventSystem::For(rt.scene())) {
        const eng::Object* hit = events->Raycast(at);
        if (!hit || !hit->IsChildOf(&target)) {
            eng::Log::Error(eng::Cat("Bot: the button ", target.name(), " is covered by ",
                                     hit ? hit->name() : std::string("nothing that takes taps")));
            return false;
        }
    }
    eng::Log::Info(eng::Cat("Bot: tap on ", target.name()));
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Began, at);
    rt.Step();
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Ended, at);
    rt.Step();
    return true;
}

int AnswerPopups(GameRuntime& rt, const MainScene& ms) {
    int answered = 0;
    for (int guard = 0; guard < 16; ++guard) {
        const auto popups = OpenPopups(ms);
        if (popups.empty()) break;
        PopupWindowGUI& top = *popups.back();
        const std::string title = top.titleText ? top.titleText->text : std::string();
        const bool ok = Shown(top.panelOK.get());
        eng::Button* button = ButtonIn(&top.object(), ok ? "OKButton" : "YesButton");
        eng::Log::Info(eng::Cat("Bot: answering the popup \"", title, "\" with ", ok ? "OK" : "YES"));
        if (!button || !TapButton(rt, *button)) {
            eng::Log::Error(eng::Cat("Bot: the popup \"", title, "\" cannot be answered"));
            break;
        }
        rt.Step();  // the answered popup goes at the end of the frame
        ++answered;
    }
    return answered;
}

bool OpenLevelSelect(GameRuntime& rt, const MainScene& ms, double maxSeconds) {
    if (rt.frameCount() == 0) rt.Step();
    const double start = rt.timeSeconds();
    const GameController& gc = *ms.gameCont;
    while (rt.timeSeconds() - start < maxSeconds) {
        if (AnswerPopups(rt, ms) > 0) continue;
        const bool settled = (gc.levelData && gc.catalogContents) || rt.timeSeconds() - start >= kSettleSeconds;
        if (!settled) {
            rt.Step();
            continue;
        }
        if (ms.levelSelect && Shown(ms.levelSelect->gameObject())) return true;
        eng::Button* next = nullptr;
        if (Shown(ms.charSelectMenu))
            next = ButtonIn(ms.charSelectMenu, "Character0");
        else if (ms.mainMenu && Shown(ms.mainMenu->gameObject()))
            next = ButtonIn(ms.mainMenu->gameObject(), "PlayButton");
        if (!next || !TapButton(rt, *next)) rt.Step();
    }
    eng::Log::Error("Bot: the level-select screen did not show");
    return false;
}

CurtainTexts ReadCurtain(const MainScene& ms) {
    CurtainTexts t;
    const eng::Object* info = ms.levelInfo ? ms.levelInfo->gameObject() : nullptr;
    t.locationName = LabelText(info, "LocationName");
    t.title = LabelText(info, "Level Title");
    t.description = LabelText(info, "Level Description");
    t.quote = LabelText(info, "Level Quote");
    return t;
}

std::string CurtainLine(const CurtainTexts& t) {
    return eng::Cat("curtain: ", t.locationName, " | ", t.title, " | ", t.description, " | ", t.quote);
}

bool TapCurtainStart(GameRuntime& rt, const MainScene& ms) {
    if (!CurtainShown(ms)) {
        eng::Log::Error("Bot: no level-info curtain is showing");
        return false;
    }
    eng::Button* start = ms.levelInfo->levelInfoButton.get();
    if (!start || !TapButton(rt, *start)) return false;
    if (!ms.playerCont->playing) {
        eng::Log::Error("Bot: the curtain's start button did not start a run");
        return false;
    }
    return true;
}

bool StartFromLevelSelect(GameRuntime& rt, const MainScene& ms, GameController::Locations location) {
    const size_t index = static_cast<size_t>(location);
    if (!ms.levelSelect || !Shown(ms.levelSelect->gameObject()) || index >= ms.levelSelect->locButtons.size()) {
        eng::Log::Error("Bot: the level-select screen is not showing");
        return false;
    }
    eng::Button* button = ms.levelSelect->locButtons[index].get();
    if (!button || !TapButton(rt, *button)) return false;
    const bool popup = !OpenPopups(ms).empty();
    AnswerPopups(rt, ms);
    if (ms.wardrobe && Shown(ms.wardrobe->gameObject())) {
        eng::Log::Error(eng::Cat("Bot: ", location, " sent the player to the wardrobe for new trends first"));
        return false;
    }
    if (!CurtainShown(ms)) {
        eng::Log::Error(eng::Cat("Bot: ", location, " did not open its curtain", popup ? " (a popup answered)" : ""));
        return false;
    }
    return TapCurtainStart(rt, ms);
}

std::string ScoreLine(const SessionLevelResult& r) {
    return eng::Cat("autoplay: ", r.run.location, " level ", r.run.level, " score=", eng::Culture::N0(r.score),
                    " followers=", eng::Culture::N0(r.followers));
}

std::vector<SessionLevelResult> PlayAutoplaySession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                                    int32_t lastLevel, double maxSecondsPerLevel) {
    std::vector<SessionLevelResult> results;
    eng::Scene& scene = rt.scene();
    AutoPlayer* bot = scene.FindFirstOfType<AutoPlayer>();
    if (!bot) {
        bot = scene.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(ms.gameCont);
        bot->runner = eng::Ref<PlayerController>(ms.playerCont);
    }
    if (!OpenLevelSelect(rt, ms)) return results;

    GameController& gc = *ms.gameCont;
    for (int32_t level = 0; level <= lastLevel; ++level) {
        SessionLevelResult r;
        r.run.location = location;
        r.run.level = level;
        bool started;
        if (level == 0) {
            started = StartFromLevelSelect(rt, ms, location);
        } else {
            AnswerPopups(rt, ms);
            // Once the level end moves on by itself the next curtain is already up.
            const bool nextShown = CurtainShown(ms) && gc.curLocation == location && gc.curLevel == level;
            if (!nextShown) gc.DebugMenuPlay(location, level);
            started = TapCurtainStart(rt, ms);
        }
        r.curtain = ReadCurtain(ms);
        eng::Log::Info(CurtainLine(r.curtain));
        if (started && bot->WatchStartedRun(location, level)) {
            const double start = rt.timeSeconds();
            while (bot->playing() && rt.timeSeconds() - start < maxSecondsPerLevel) rt.Step();
            r.run = bot->current();
        }
        if (const ScoringController* score = ms.scoreCont) {
            r.score = score->curScore;
            r.followers = score->curFollowers;
        }
        eng::Log::Info(SummaryLine(r.run));
        eng::Log::Info(ScoreLine(r));
        results.push_back(r);
        if (!r.run.won) break;
        // The level end plays out (result screens, the next curtain) before the next start.
        for (int i = 0; i < 60; ++i) rt.Step();
    }
    return results;
}
