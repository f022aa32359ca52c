/*
 * Asks the player for a name and an e-mail address in a dialog, and hooks that dialog and a
 * credential issuer into the desktop sign-in services. An answer that is not accepted opens a new
 * dialog with the typed text and the reason, and the callback moves along from dialog to dialog.
 * Canvas and wrapper are held as eng::Ref and looked up at the time of use, so a request made
 * after either is gone is answered with nothing.
 */
#include "game/SignInDialogs.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/SocialSignIn.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Dialog.h"
#include "game/GameServices.h"
#include "online/PlayFabWrappers.h"
#include "ui/ScreenStyle.h"

namespace {

constexpr int kMaxNameLength = 25;  // the back-end's display names: 3 to 25 characters
constexpr int kMinNameLength = 3;
constexpr int kMaxEmailLength = 254;

std::string Trim(const std::string& s) {
    const size_t from = s.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10: the two bytes
// C3 A9 count as one.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

bool LooksLikeEmail(const std::string& e) {
    const size_t at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    const std::string domain = e.substr(at + 1);
    const size_t dot = domain.find('.');
    return dot != std::string::npos && dot > 0 && domain.back() != '.' && e.find(' ') == std::string::npos;
}

void OpenSignInDialog(const eng::Ref<eng::Object>& canvasRef, const eng::SignInQuestion& question,
                      const eng::SignInAnswer& typed, const std::string& status,
                      std::function<void(std::optional<eng::SignInAnswer>)> answer) {
    eng::Object* canvas = canvasRef.get();
    if (!canvas) {
        eng::Log::Warning("SignInDialog: no canvas to ask on; the sign-in is cancelled");
        if (answer) answer(std::nullopt);
        return;
    }
    eng::DialogSpec ask;
    ask.title = question.title;
    ask.message = question.message;
    ask.fields = {{"name", "Name", "Your name", typed.name, kMaxNameLength},
                   {"email", "E-mail", "you@example.com", typed.email, kMaxEmailLength}};
    ask.status = status;
    ask.buttons = {{"allow", "ALLOW", eng::ui::ButtonRole::Primary, /*needsFields=*/true},
                    {"cancel", "CANCEL", eng::ui::ButtonRole::Secondary}};
    ask.cancelId = "cancel";
    ask.defaultId = "allow";
    ask.palette = screen_style::Popup();
    eng::Dialog::Open(*canvas->scene(), *canvas, ask,
                      [canvasRef, question, answer = std::move(answer)](const eng::DialogResult& r) mutable {
                          // Any button id other than "allow" counts as a cancel.
                          if (r.button != "allow") {
                              if (answer) answer(std::nullopt);
                              return;
                          }
                          // Trimming comes before the check, so a name of blanks counts as 0
                          // characters and is refused.
                          const eng::SignInAnswer who{Trim(r.Field("name")), Trim(r.Field("email"))};
                          if (auto problem = SignInAnswerProblem(who)) {
                              // Passes on the trimmed text to prefill the new dialog. The callback
                              // is moved out here, so this dialog must return without calling it.
                              OpenSignInDialog(canvasRef, question, who, *problem, std::move(answer));
                              return;
                          }
                          if (answer) answer(who);
                      });
}

}  // namespace

std::optional<std::string> SignInAnswerProblem(const eng::SignInAnswer& answer) {
    const size_t name = CodePoints(answer.name);
    // The name is measured in characters, the e-mail address below in bytes.
    if (name < kMinNameLength || name > kMaxNameLength)
        return eng::Cat("Your name needs ", kMinNameLength, " to ", kMaxNameLength, " characters");
    if (answer.email.size() > kMaxEmailLength || !LooksLikeEmail(answer.email))
        return std::string("Enter your e-mail address, like you@example.com");
    return std::nullopt;
}

eng::SignInAsk SignInDialogAsk(eng::Object& canvas) {
    eng::Ref<eng::Object> canvasRef(&canvas);
    return [canvasRef](const eng::SignInQuestion& question, std::function<void(std::optional<eng::SignInAnswer>)> answer) {
        OpenSignInDialog(canvasRef, question, eng::SignInAnswer{}, "", std::move(answer));
    };
}

void ConnectDesktopSignIns(const GameServices& services, eng::Object& canvas, PlayFabWrappers& playfab) {
    eng::Ref<PlayFabWrappers> wrapper(&playfab);
    eng::SignInIssue issue = [wrapper](eng::SignInKind kind, const eng::SignInAnswer& who,
                                       std::function<void(std::optional<eng::SignInIdentity>)> done) {
        if (PlayFabWrappers* pf = wrapper.get()) {
            pf->IssueDesktopSignIn(kind, who, std::move(done));
            return;
        }
        if (done) done(std::nullopt);
    };
    // The cast gives null for a null service as well as for one of another type.
    if (auto* google = dynamic_cast<eng::DesktopSocialSignIn*>(services.socialSignIn)) {
        google->SetAsk(SignInDialogAsk(canvas));
        // Not moved, because the Facebook client below needs the same issuer.
        google->SetIssue(issue);
    }
    if (auto* facebook = dynamic_cast<eng::DesktopFacebookClient*>(services.facebook)) {
        facebook->SetAsk(SignInDialogAsk(canvas));
        facebook->SetIssue(issue);
    }
}
