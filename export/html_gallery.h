// HTML galleries: a web page that shows settings as pictures, a table of
// cells each holding a JPEG framed by four small GIF strips (a soft grey
// shadow) with the item's name below. The memory-dots page shows a rendered
// thumbnail of every filled memory dot, the presets page the thumbnail
// stored in every preset file of a folder. The pictures go into a folder
// "web_images" beside the page. Pages are HTML 4.01 Transitional in
// ISO-8859-1 with CR LF line ends. Every file is written under a name of its
// own and takes its name once complete. Host's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/export_file.h"

struct EngineState;
struct ParameterRecord;

constexpr int32_t kGalleryPresets = 0;
constexpr int32_t kGalleryMemoryDots = 3;
constexpr int32_t kGalleryMaxColumns = 10;
constexpr int32_t kGalleryDotCount = 25;

constexpr const char* kGalleryImagesFolder = "web_images";

// Results besides the file layer's codes (99 the page could not be made,
// -20 a write failed); GalleryMessage then says why.
constexpr int16_t kGalleryOk = 0;
constexpr int16_t kGalleryPictureFailed = -96;  // the page was written, a picture of it was not

// Why the last page failed, for the user; empty after a success.
const char* GalleryMessage();

// The writer's state for one page.
struct GalleryPage {
  int32_t column;  // of the next cell, from 1
  int32_t row;
  int32_t columnsPerRow;
  char imagesFolder[kPathCapacity];  // "web_images" beside the page, with its separator
  char sourceFolder[kPathCapacity];  // the presets' folder; empty for memory dots
  int32_t pageKind;
  ExportFile file;
  char pending[2048];  // text not yet written
  uint32_t pendingLength;
  int16_t status;         // the first write failure, or 0
  bool pictureFailed;     // a strip or picture could not be written
};

// One byte of text as the page writes it: the entity of '"', '&', '<', '>',
// a numeric entity for 123..159, the HTML 4.01 name for 160..255, else the
// byte. Returns the length written into out (at most 10 with the NUL).
size_t HtmlEscapeChar(uint8_t byte, char out[12]);
// One byte of a URL: ASCII letters and digits as they are, else "%xx".
size_t UrlEscapeChar(uint8_t byte, char out[4]);

// The file-name stem under which an item's picture is kept: the name's file
// part without its extension, with every byte but ASCII letters, digits,
// space, '-' and '.' written as '_' and two hex digits, so that different
// names never share a picture and every stem is ASCII. False when it does
// not fit into capacity.
bool GalleryPictureStem(const char* name, char* out, size_t capacity);

// Makes "web_images" beside the page (an existing folder stays), writes the
// strips into it and opens the page with its head; pageKind 0 names the
// presets' folder in the heading. 0, or 99 with a message when the page
// cannot be made.
int16_t BeginGalleryPage(const PathRecord* pagePath, const char* sourceFolder, GalleryPage* page, int32_t pageKind,
                         int32_t columns);
// One framed picture with its caption: name's file part without extension;
// the picture is web_images/ + its stem + ".jpg", width x height. Then the
// advance to the next cell (a full row is closed and followed by a spacer).
void WriteGalleryCell(GalleryPage* page, const char* name, int32_t width, int32_t height);
void WriteEmptyGalleryCell(GalleryPage* page);
// Fills the last row with empty cells, closes the table and the page and
// gives the page its name: 0, or the failure (the page is then not left
// behind; a page whose pictures failed keeps its name and answers
// kGalleryPictureFailed).
int16_t EndGalleryPage(GalleryPage* page);
// Closes and deletes a page that is not to be finished.
void AbandonGalleryPage(GalleryPage* page);

// The path of an item's picture: imagesFolder + stem + ".jpg"; false when
// it does not fit.
bool GalleryPicturePath(const GalleryPage* page, const char* name, PathRecord* out);

// The memory-dots page: a thumbnail rendered from every dot marked filled,
// the larger side 300 pixels, four cells a row. The settings are as before
// afterwards (kept in memory and in the spare memory-dot slot, which also
// brings the settings thumbnail back).
int16_t WriteItemsGallery(EngineState* engine, ParameterRecord* params, const PathRecord* pagePath,
                          const bool filled[kGalleryDotCount]);

// The presets page of the folder (with its separator): one cell for every
// file whose name contains ".k7k" (any case), showing the thumbnail stored
// in it (the grey placeholder for a file without one), five cells a row.
int16_t WritePresetsGallery(EngineState* engine, const PathRecord* pagePath, const char* folder);
