#include "platform/crt_rand.h"

static uint32_t g_crtRandState = 1;

int32_t CrtRand() {
  // Unsigned arithmetic wraps modulo 2^32, exactly as the runtime's state does.
  g_crtRandState = g_crtRandState * 214013u + 2531011u;
  return static_cast<int32_t>((g_crtRandState >> 16) & 0x7FFFu);
}

void CrtSrand(uint32_t seed) { g_crtRandState = seed; }
