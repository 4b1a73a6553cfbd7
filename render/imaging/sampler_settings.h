#pragma once
// The head of every ProjectionView that the texture samplers read and write,
// and the footprint of one sample.

#include <cstdint>

struct SamplerSettings {
  float lastLevel;      // mip level handed from one sample to the next (point mode)
  // With levelPending set, lastLevel is still to be taken from this radius
  // (LastSampleLevel): most samples never hand their level over.
  float lastMinorRadius;
  uint8_t levelPending;
  uint8_t pointSample;  // 1: sample in point mode; set per cell by the cell renderer
  int32_t maxTaps;      // most lookups of one anisotropic sample
  int32_t hints[2];     // sampler-hint words, per cell
  int64_t texelReads;   // texels read by this view's samples (the benchmark's count)
};

constexpr int32_t kSamplerMaxTaps = 20;

// Every render job's views start from these values.
inline void InitSamplerSettings(SamplerSettings& settings) {
  settings = {};
  settings.maxTaps = kSamplerMaxTaps;
}

// One sample's footprint in the source, built on the stack by the samplers.
struct FootprintRecord {
  float scale;     // common factor of the derivatives; always 1
  float width;     // level-0 size of the image
  float height;
  int32_t edgeMode;
  float dudx, dvdx, dudy, dvdy;  // texture units per output pixel
  uint8_t seamFlag;  // a derivative spans more than half the image across an untiled edge
};
