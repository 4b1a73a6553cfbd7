// Stand-in of the settings thumbnail made from the preview, until the
// settings thumbnails are built.
#include "frame/settings_file.h"

void ThumbnailFromPreview(EngineState*) {}
