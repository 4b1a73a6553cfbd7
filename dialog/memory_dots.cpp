#include "dialog/memory_dots.h"

#include "frame/engine_state.h"

void ResetDotIndex(EngineState* engine) {
  if (engine->workspace != nullptr) engine->workspace->dotIndex = -1;
}
