// A stand-in filter plug-in for the command line's tests: it answers every
// selector with success except the one that the document's width names, so
// a test picks the failure by the size of the image it passes:
//   width 1: start refuses the image (result 1)
//   width 2: start is cancelled (result -128)
//   width 3: prepare runs out of memory (result -108)
//   width 4: finish fails with -30100
// Any other width runs through and leaves the image as it is.
#include "host/plugin_api.h"

#ifdef _WIN32
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLUGIN_EXPORT void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  *result = kResultNoError;
  if (selector == kSelectorAbout) return;
  FilterRecord* r = static_cast<FilterRecord*>(record);
  if (selector == kSelectorParameters && !r->parameters) r->parameters = r->handleProcs->newProc(4);
  if (*data == 0) *data = 1;
  const int32_t width = r->bigDocumentData->filterRect32.right;
  switch (width) {
    case 1:
      if (selector == kSelectorStart) *result = 1;
      break;
    case 2:
      if (selector == kSelectorStart) *result = kResultUserCancel;
      break;
    case 3:
      if (selector == kSelectorPrepare) *result = kResultOutOfMemory;
      break;
    case 4:
      if (selector == kSelectorFinish) *result = kResultBadParameters;
      break;
    default:
      break;
  }
}
