// The IPTC keywords that a written file takes from the settings.
#pragma once

#include "export/codec/metadata.h"

struct ParameterRecord;

// The settings' keywords (after the export's own): the output projection and
// its family, bricks or plates, the graticule, anamorphosis, the blend mode.
void AddSettingsKeywords(IptcInfo* info, const ParameterRecord* params);
