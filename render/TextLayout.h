#pragma once
// The front end lays text out with the engine's layout (engine/ui/TextLayout.h), so what it draws
// is what the headless game measures; these names keep the renderer's code short.

#include "engine/ui/TextLayout.h"

namespace render {

using eng::FontMetrics;
using eng::LaidLine;
using eng::LaidPiece;
using eng::LayoutText;
using eng::PixelSize;
using eng::TextBlock;
using eng::TextMeasurer;

}  // namespace render
