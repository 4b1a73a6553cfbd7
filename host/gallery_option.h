#pragma once
// The galleries and the batch update of the command line, played on the
// plug-in's dialog through the dialog script as a user would run them:
//
//   --memory-dots-gallery PAGE    a right-click on the memory-dot tile, the
//                                 Save dialog answered with PAGE
//   --presets-gallery FOLDER PAGE the presets gallery button, a file of
//                                 FOLDER picked, the Save dialog answered
//                                 with PAGE
//   --update-presets FOLDER       a control-click on the tile, a file of
//                                 FOLDER picked

#include <string>

#include "host/host_session.h"

HostDialogCommand MemoryDotsGalleryCommand(const std::string& page);
HostDialogCommand PresetsGalleryCommand(const std::string& folder, const std::string& page);
HostDialogCommand UpdatePresetsCommand(const std::string& folder);
