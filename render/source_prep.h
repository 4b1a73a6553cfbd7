#pragma once
// Source preparation before every render: the input projection's wrap and
// edge modes on the source image, its resampling kernel, the six face images
// of the cube layouts, the soccer input's polyhedron and the marks of the
// lazy tables. Host's thread, between renders.

#include <cstdint>

struct RenderSettings;

// Content tags of the face images: which layout they were cut from.
constexpr int32_t kFacesHorizontalCross = 101;
constexpr int32_t kFacesVerticalCross = 102;
constexpr int32_t kFacesSixFrameStrip = 103;
constexpr int32_t kCubeFaceCount = 6;

// Prepares the source for the settings of the render. False when the face
// images of a cube layout could not be made: the face images are then
// released and the render must not run.
bool PrepareSource(RenderSettings& settings);

// Creates the six face images at width x height with the source's pixel
// type, tagged with the layout. All or nothing: when one cannot be created,
// every face image is released and the answer is false.
bool CreateFaceImages(const RenderSettings& settings, int32_t width, int32_t height, int32_t tag);
// Cut the source image into the face images by their layout, unless the six
// faces of that layout are already cut at the size it gives. False when the
// faces could not be made.
bool SplitHorizontalCross(const RenderSettings& settings);
bool SplitVerticalCross(const RenderSettings& settings);
bool SplitSixFrameStrip(const RenderSettings& settings);
// Frees the face images; their tags go back to 0.
void ReleaseFaceImages(const RenderSettings& settings);
// Builds the polyhedral model that the soccer input samples through, in the
// engine's slot, and points the view settings at it.
void BuildInputPolyhedron(RenderSettings& settings);
