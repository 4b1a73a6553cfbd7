// STAND-IN of the final render until the render engine lands: the host's
// image is copied into its output unchanged, through the host's pixel
// protocol, so a filter run reproduces the image exactly. The render
// engine's driver replaces this file and RunFinalRender.
#pragma once

#include <cstdint>

// Side of the square tiles the stand-in requests.
constexpr int32_t kPassThroughTile = 512;

// Copies the filter rect from in to out tile by tile; stops at the first
// failing advanceState (its answer stays the host result) or at a user
// abort (result -128).
void PassThroughRender();

// The final render of the start selector.
void RunFinalRender();
