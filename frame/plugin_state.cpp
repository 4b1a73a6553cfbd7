/*
 * Defines the per-call globals and reaches the host's result through gResult: while that is null,
 * reads give 0 and writes are dropped.
 */
#include "frame/plugin_state.h"

FilterRecord* gFilterRecord = nullptr;
AboutRecord* gAboutRecord = nullptr;
intptr_t* gDataSlot = nullptr;
int16_t* gResult = nullptr;
SPBasicSuite* gBasicSuite = nullptr;
void* gModuleInstance = nullptr;
ParameterRecord* gParams = nullptr;
EngineState* gEngine = nullptr;
uint16_t gStatusCode = 0;

int16_t HostResult() { return gResult != nullptr ? *gResult : 0; }

void SetHostResult(int16_t value) {
  if (gResult != nullptr) *gResult = value;
}
