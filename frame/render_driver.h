#pragma once
// The render driver: one render of the output image, always the same job.
// Make sure the host image is in the source image, fix the area and the
// host request, prepare the source, run the tiled render job, release the
// per-render caches, and put the area, the host request and the settings
// back exactly as they were. Host's thread.

#include <cstdint>

#include "frame/filter_record.h"
#include "frame/parameter_record.h"

struct BrickModel;
struct EngineState;

// Output mode 0 (the host's image) or 1 (the PreviewBuffer).
void Render(int32_t mode);
void RenderToHost();
// The final render of the start selector.
void RunFinalRender();
void RenderPreview();

// The tail of a render whose area, host state, settings, output mode 2 and
// target image the caller has set up (the exports): prepares the source,
// renders, releases the caches and restores what the caller saved.
void RunRenderAndRestore(VRect savedArea, HostState* savedState, SettingsSnapshot* snapshot);

// Once per start: the host image into source image 0. False when the source
// image could not be created (status 226, host result 999) or the import
// failed.
bool EnsureSourceImage(EngineState* engine);

// The brick sphere of the current settings in the caller's model, its
// colours sampled from the source as a render samples it (the input
// projection, flip, hemisphere squash and view angles of the settings).
// False when the source could not be read or prepared or the model's cells
// could not be allocated; the model then has no cells. The caller frees it.
bool BuildBrickModelOfSettings(EngineState* engine, BrickModel* model);
