// Stand-in until the undo slots land: nothing is recorded.
#include "frame/undo.h"

void SaveUndo(EngineState* engine, bool withFile) {}
