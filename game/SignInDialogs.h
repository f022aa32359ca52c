#pragma once
// The desktop's Google Play Games and Facebook sign-ins, connected to the game: they ask the
// player in a dialog on the main canvas (name and e-mail, allow or cancel) and get their
// credentials from the game's back-end through the wrapper. Called once by the scene builder;
// services that are not the desktop layers (a platform's own) are left alone.
//   ConnectDesktopSignIns(*services, canvas, *playfab);

#include <optional>
#include <string>

#include "engine/platform/DesktopSignIn.h"

namespace eng {
class Object;
}  // namespace eng

class PlayFabWrappers;
struct GameServices;

// Why a sign-in dialog's answer is not accepted (shown in its status line), or nothing: a name of
// 3 to 25 characters (it becomes the display name) and an e-mail address that looks like one.
std::optional<std::string> SignInAnswerProblem(const eng::SignInAnswer& answer);

// Asks through a dialog on the canvas; reopens it with the problem while the answer is not
// accepted. Answers nothing (cancelled) when the canvas is gone.
eng::SignInAsk SignInDialogAsk(eng::Object& canvas);

void ConnectDesktopSignIns(const GameServices& services, eng::Object& canvas, PlayFabWrappers& playfab);
