#pragma once

// Object layers the runway gives meaning to. The physics world is told which of them pass
// through each other (see GameRuntime).
namespace layers {
constexpr int kPlayer = 8;  // the model's body
constexpr int kDebris = 10;  // pieces of a broken obstacle: they fly and drop but never push the model
}  // namespace layers
