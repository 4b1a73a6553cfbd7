// The process-wide values of the current call. PluginMain keeps the host's
// arguments here for the length of one call so that the frame reaches them;
// all of it is host-thread state, read and written by the frame alone.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

struct ParameterRecord;
struct EngineState;

// Results of the filter's own (positive codes: the user has been told, or
// the engine could not get its memory).
constexpr int16_t kResultRefused = 1;
constexpr int16_t kResultNoEngineMemory = 3;
constexpr int16_t kResultNoSourceMemory = 999;

// StatusCode values: the last notable event of a selector (diagnostic only).
constexpr uint16_t kStatusNoAdvanceState = 102;
constexpr uint16_t kStatusMultichannel = 103;
constexpr uint16_t kStatusNoParametersHandle = 105;
constexpr uint16_t kStatusNoDataHandle = 106;
constexpr uint16_t kStatusLockFailed = 108;
constexpr uint16_t kStatusProxyFetchFailed = 109;
constexpr uint16_t kStatusRowBufferFailed = 225;
constexpr uint16_t kStatusSourceImageFailed = 226;
constexpr uint16_t kStatusEngineBuffersFailed = 227;
constexpr uint16_t kStatusUserAbort = 228;
constexpr uint16_t kStatusImportFailed = 231;
constexpr uint16_t kStatusContinueRan = 1005;

// The process-wide values of the current call.
extern FilterRecord* gFilterRecord;  // null outside a call (and for about)
extern AboutRecord* gAboutRecord;  // the about selector's record
extern intptr_t* gDataSlot;
extern int16_t* gResult;
extern SPBasicSuite* gBasicSuite;
extern void* gModuleInstance;
extern ParameterRecord* gParams;  // valid between LockHandles and the call's end
extern EngineState* gEngine;
extern uint16_t gStatusCode;

// The host result of the current selector (0 while there is no result slot).
int16_t HostResult();
void SetHostResult(int16_t value);
