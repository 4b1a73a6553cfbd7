// Stand-ins of the metadata blocks until the JPEG writer lands: no block is
// built, so nothing is embedded.
#include "export/metadata.h"

int32_t BuildPhotoshopResourceBlock(MetadataBlock*, uint8_t, uint8_t) { return 0; }

int32_t BuildExifBlock(MetadataBlock*, uint8_t, uint8_t) { return 0; }
