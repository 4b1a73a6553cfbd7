/*
 * Writes an HTML page showing a table of captioned pictures, either of the memory dots or of the
 * presets in a folder, with the picture files in a folder beside it. BeginGalleryPage opens the
 * page and writes the frame strips and the head, cells follow one by one, and EndGalleryPage fills
 * the last row and publishes the page. Page text passes through a buffer in GalleryPage whose
 * first write error sticks in status and is reported at the end. Picture failures do not stop the
 * page; they set pictureFailed and change the final result. The text for the user sits in one
 * static message that GalleryMessage returns.
 */
#include "export/html_gallery.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "export/export_driver.h"
#include "export/export_layout.h"
#include "export/export_renders.h"
#include "export/frame_strips.inc"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "frame/render_driver.h"
#include "frame/settings_file.h"
#include "frame/settings_thumbnail.h"
#include "frame/temp_settings.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "projection/sphere/sphere_math.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCellOpen = "<td align=\"center\" valign=\"top\" width=\"20%\">";
constexpr int32_t kThumbnailLongSide = 300;
constexpr int32_t kPresetPictureSide = 88;
constexpr int32_t kKeywordsNone = -1;
constexpr int32_t kKeywordsPreset = 5;

// The HTML 4.01 names of the ISO 8859-1 characters 160..255.
constexpr const char* kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Shared by all galleries and overwritten by each Report; vsnprintf cuts a text that is too long.
char gMessage[640];

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gMessage, sizeof gMessage, format, args);
  va_end(args);
}

// A picture's failure is reported once, the first one.
void PictureFailed(GalleryPage* page, const char* what, const char* path) {
  // Later failures leave the message alone, so the user reads about the first one. The flag stays
  // set for EndGalleryPage.
  if (!page->pictureFailed) Report("cannot write %s %s: its folder is missing or cannot be written", what, path);
  page->pictureFailed = true;
}

// Plain ASCII ranges keep the result independent of the locale, so an accented letter is always
// escaped in file names and links.
bool IsAsciiAlphanumeric(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// --- Buffered page text.

void Flush(GalleryPage* page) {
  // Without an open file the text is dropped, so Put can go on with an empty buffer.
  if (page->pendingLength == 0 || page->file.file == kNoFile) {
    page->pendingLength = 0;
    return;
  }
  uint32_t done = 0;
  // After one failure nothing more is written, since a page with a gap in it is of no use. A short
  // write counts as a failure too.
  if (page->status == kFileOk &&
      (!PlatformWriteFile(page->file.file, page->pending, page->pendingLength, &done) || done != page->pendingLength))
    page->status = kFileWriteFailed;
  page->pendingLength = 0;
}

void Put(GalleryPage* page, const char* text) {
  // Text longer than the room left is split, and the buffer is flushed only when more text arrives
  // for a full one. What remains at the end is written by EndGalleryPage.
  for (size_t n = std::strlen(text); n > 0;) {
    if (page->pendingLength == sizeof page->pending) Flush(page);
    const size_t room = sizeof page->pending - page->pendingLength;
    const size_t part = n < room ? n : room;
    std::memcpy(page->pending + page->pendingLength, text, part);
    page->pendingLength += static_cast<uint32_t>(part);
    text += part;
    n -= part;
  }
}

void PutLine(GalleryPage* page, const char* text) {
  Put(page, text);
  Put(page, kCrLf);
}

void PutNumber(GalleryPage* page, int32_t value) {
  // Room for the longest value, "-2147483648", with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  Put(page, text);
}

void PutQuotedNumber(GalleryPage* page, int32_t value) {
  Put(page, "\"");
  PutNumber(page, value);
  Put(page, "\"");
}

void PutHtmlEscaped(GalleryPage* page, const char* text) {
  char entity[12];
  for (const char* c = text; *c != '\0'; ++c) {
    // Escaping byte by byte is right here because the page declares a single-byte character set.
    HtmlEscapeChar(static_cast<uint8_t>(*c), entity);
    Put(page, entity);
  }
}

void PutUrlEscaped(GalleryPage* page, const char* text) {
  char escaped[4];
  for (const char* c = text; *c != '\0'; ++c) {
    UrlEscapeChar(static_cast<uint8_t>(*c), escaped);
    Put(page, escaped);
  }
}

// The file part of name without its extension.
void CaptionOf(const char* name, char* out) {
  // "dot 3.jpg" becomes "dot 3". out has to hold the whole file name, as the extension is cut off
  // afterwards.
  FileNameFromPath(out, name);
  StripExtension(out);
}

// --- Files in "web_images".

bool ImagesPath(const GalleryPage* page, const char* name, PathRecord* out) {
  const int n = std::snprintf(out->path, sizeof out->path, "%s%s", page->imagesFolder, name);
  // A path that was cut short counts as a failure, so no file is made under a shortened name. The
  // cut text still serves the message.
  return n >= 0 && n < static_cast<int>(sizeof out->path);
}

// Writes one strip under a temporary name and then publishes it. A failure marks the page but does
// not end it, because the pictures can be read without their frame.
void WriteDataFile(GalleryPage* page, const char* name, const uint8_t* data, uint32_t length) {
  PathRecord path;
  ExportFile file;
  if (!ImagesPath(page, name, &path) || OpenExportFile(&path, &file) != kFileOk) {
    PictureFailed(page, "the frame strip", path.path);
    return;
  }
  uint32_t done = 0;
  if (!PlatformWriteFile(file.file, data, length, &done) || done != length) {
    DiscardExportFile(&file);
    PictureFailed(page, "the frame strip", path.path);
    return;
  }
  // No discard is needed on this path: PublishExportFile removes the file itself when it fails.
  if (PublishExportFile(&file) != kFileOk) PictureFailed(page, "the frame strip", path.path);
}

void WriteFrameGifs(GalleryPage* page) {
  WriteDataFile(page, "top.gif", kTopGif, sizeof kTopGif);
  WriteDataFile(page, "left.gif", kLeftGif, sizeof kLeftGif);
  WriteDataFile(page, "right.gif", kRightGif, sizeof kRightGif);
  WriteDataFile(page, "bottom.gif", kBottomGif, sizeof kBottomGif);
}

// --- Page parts.

void WritePageHead(GalleryPage* page) {
  PutLine(page, "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  PutLine(page, "");
  PutLine(page, "<html>");
  PutLine(page, "<head>");
  // HtmlEscapeChar names bytes by this character set, so the two have to change together.
  PutLine(page, "<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">");
  Put(page, "<meta name=\"generator\" content=\"Quorvex Orbimap 2\">");
  Put(page, "<title>Orbimap 2");
  Put(page, page->pageKind == kGalleryMemoryDots ? " memory dots" : " presets");
  PutLine(page, "</title>");
  PutLine(page, "</head>");
  PutLine(page, "");
  PutLine(page, "<body bgcolor=\"#ffffff\">");
  PutLine(page, "<p><br>");
  PutLine(page, "");
  Put(page, "<font size=\"4\" face=\"Gill Sans,Verdana,Helvetica,Arial,Geneva\"><b>Orbimap 2");
  if (page->sourceFolder[0] != '\0') {
    Put(page, " presets from ");
    char folder[260];
    FolderFromPath(folder, page->sourceFolder);
    PutHtmlEscaped(page, folder);
  } else if (page->pageKind == kGalleryMemoryDots) {
    Put(page, " memory dots ");
  }
  PutLine(page, "<br>");
  Put(page,
      "</b></font></p><table width=\"100%\" border=\"0\" cellspacing=\"12\" cellpadding=\"0\" align=\"center\">");
}

void StartGalleryRow(GalleryPage* page) {
  // Opens the row before its first cell; Advance closes it after the last one.
  if (page->column == 1) Put(page, "<tr>");
}

void WriteRowSpacer(GalleryPage* page) {
  Put(page, kCrLf);
  Put(page, "<tr>");
  // One blank cell for each column, so the spacer row is as wide as the picture rows.
  for (int32_t i = 0; i < page->columnsPerRow; ++i) {
    Put(page, kCellOpen);
    Put(page, "<p>&nbsp;</p></td>");
  }
  Put(page, "</tr>");
}

void Advance(GalleryPage* page) {
  // column is the place of the next cell, counted from 1. With four columns the fourth cell raises
  // it to 5, which closes the row, adds the spacer and starts again at 1.
  if (++page->column <= page->columnsPerRow) return;
  Put(page, "</tr>");
  WriteRowSpacer(page);
  ++page->row;
  page->column = 1;
}

// An image tag of a file in "web_images"; the strips get no alt text.
void WriteImgTag(GalleryPage* page, const char* stem, const char* extension, const char* alt, int32_t width,
                 int32_t height) {
  Put(page, "<img src=\"");
  Put(page, kGalleryImagesFolder);
  Put(page, "/");
  // The stem is a file name inside a link, so it is percent-escaped, while the alt text below is
  // escaped as HTML. The browser undoes the link's escapes: the file "a_5fb.jpg" is linked as
  // "a%5f5fb.jpg" and found.
  PutUrlEscaped(page, stem);
  Put(page, extension);
  Put(page, "\"");
  if (alt != nullptr) {
    Put(page, " alt=\"");
    PutHtmlEscaped(page, alt);
    Put(page, extension);
    Put(page, "\"");
  }
  Put(page, " width=\"");
  PutNumber(page, width);
  Put(page, "\" height=\"");
  PutNumber(page, height);
  Put(page, "\" border=\"0\">");
}

// Opens the frame up to the cell in which the picture's tag belongs; EndThumbnailFrame closes it
// and needs the same width and height.
void BeginThumbnailFrame(GalleryPage* page, int32_t width, int32_t height) {
  Put(page, "<table id=\"Table_01\" width=");
  // The frame adds 3 pixels on the left and 3 on the right, and 2 above and 5 below. A picture of
  // 300 by 150 gets a table of 306 by 157.
  PutQuotedNumber(page, width + 6);
  Put(page, " border=\"0\" cellspacing=\"0\" cellpadding=\"0\" height=");
  PutQuotedNumber(page, height + 7);
  PutLine(page, ">");
  PutLine(page, "<tr>");
  Put(page, "<td colspan=\"3\">");
  WriteImgTag(page, "top", ".gif", nullptr, width + 6, 2);
  PutLine(page, "</td>");
  PutLine(page, "</tr>");
  PutLine(page, "<tr>");
  Put(page, "<td>");
  WriteImgTag(page, "left", ".gif", nullptr, 3, height);
  PutLine(page, "</td>");
  Put(page, "<td>");
}

void EndThumbnailFrame(GalleryPage* page, int32_t width, int32_t height) {
  PutLine(page, "</td>");
  Put(page, "<td>");
  WriteImgTag(page, "right", ".gif", nullptr, 3, height);
  PutLine(page, "</td>");
  PutLine(page, "</tr>");
  PutLine(page, "<tr>");
  Put(page, "<td colspan=\"3\">");
  WriteImgTag(page, "bottom", ".gif", nullptr, width + 6, 5);
  PutLine(page, "</td>");
  PutLine(page, "</tr>");
  PutLine(page, "</table>");
}

// --- Pictures.

// The export mode at zoom 1 with the Workspace's image as the target, for
// one thumbnail render; then everything as it was.
struct ThumbnailJob {
  // The host state is saved after the dot is loaded and restored once the JPEG is written. The
  // settings are not part of the job; WriteItemsGallery puts them back.
  HostState state;
  TiledImage* target;
};

// One memory dot's thumbnail into its file: the dot's settings, the whole
// output image with its larger side 300 pixels, a JPEG at quality 80.
// False when the dot does not load or the picture cannot be made.
bool RenderGalleryThumbnail(EngineState* engine, ParameterRecord* params, int32_t dot, ExportFile* file,
                            int32_t* width, int32_t* height) {
  // Nothing has been saved yet at this point, so there is nothing to restore here. The caller
  // resets the settings either way.
  if (LoadMemDot(engine, dot) != kFileOk) return false;
  ThumbnailJob job;
  SaveHostState(&job.state, engine);
  job.target = engine->workspace->targetImage;
  // These settings come after the load because the dot brings its own values for the record.
  params->outputMode = kOutputModeExport;
  params->zoomDivisor = 1;
  params->exportKind = static_cast<int32_t>(kExportKindWholeImage);
  engine->workspace->targetImage = &engine->workspace->internalImage;
  ExportLayout layout;
  bool ok = ComputeExportLayout(engine, params, &layout);
  // Copies, so that the layout keeps the full output size while the thumbnail's size is scaled
  // down.
  int32_t w = layout.width, h = layout.height;
  if (ok) {
    FitSizeToMax(w, h, kThumbnailLongSide);
    TiledImage* image = &engine->workspace->internalImage;
    ImageInit(image, engine, HostBufferProcs());
    ok = ImageCreateUnpadded(image, w, h, kPixelRGBA8, kWrapClamp);
    if (ok) {
      // RenderExportImage lays the source underneath only when size and type match, which a
      // reduced picture need not do. Clearing the tiles first keeps old memory contents out of
      // pixels the render leaves alone.
      for (int32_t t = 0; t < image->tileCount; ++t) {
        const ImageTile& tile = image->tiles[t];
        if (tile.pixels != nullptr)
          std::memset(tile.pixels, 0,
                      static_cast<size_t>(tile.rows) * kTileSide * static_cast<size_t>(image->bytesPerPixel));
      }
      RenderExportImage(engine, params, image);
      // Only the stream is written here. The file stays open, and the caller publishes or discards
      // it according to the result.
      ok = WriteExportJpeg(image, file->file, kKeywordsNone) == kFileOk;
    }
    // Released whether or not the picture was made, as internalImage belongs to the Workspace and
    // is used again for the next dot.
    ImageRelease(image);
  }
  // The target pointer goes back to what it was, so later renders do not draw into the released
  // image.
  engine->workspace->targetImage = job.target;
  RestoreHostState(&job.state, engine);
  *width = w;
  *height = h;
  return ok;
}

// The extension counts wherever it stands in the name, not only at its end.
bool NameContainsPresetExtension(const char* name) { return StrFind(kSettingsExtension, name, true) >= 0; }

}  // namespace

const char* GalleryMessage() { return gMessage; }

// Writes one ISO 8859-1 byte as HTML text and returns the length. The longest results, such as
// "&frac14;", take 8 characters and a terminator, so 12 bytes are enough.
size_t HtmlEscapeChar(uint8_t byte, char out[12]) {
  int n = 0;
  switch (byte) {
    case '"': n = std::snprintf(out, 12, "&quot;"); break;
    case '&': n = std::snprintf(out, 12, "&amp;"); break;
    case '<': n = std::snprintf(out, 12, "&lt;"); break;
    case '>': n = std::snprintf(out, 12, "&gt;"); break;
    default:
      // Bytes 123 to 159 become numbers and those from 160 up become names: 123 gives "&#123;",
      // and 233 takes entry 73 and gives "&eacute;".
      if (byte >= 123 && byte <= 159)
        n = std::snprintf(out, 12, "&#%03d;", static_cast<int>(byte));
      else if (byte >= 160)
        n = std::snprintf(out, 12, "&%s;", kLatin1Entities[byte - 160]);
      else
        n = std::snprintf(out, 12, "%c", static_cast<char>(byte));
      break;
  }
  return static_cast<size_t>(n);
}

size_t UrlEscapeChar(uint8_t byte, char out[4]) {
  if (IsAsciiAlphanumeric(byte)) {
    out[0] = static_cast<char>(byte);
    out[1] = '\0';
    return 1;
  }
  // Everything but ASCII letters and digits is escaped, even characters a link could hold: a space
  // gives "%20" and a dot "%2e". The result is three characters and the terminator, which fills
  // out exactly.
  std::snprintf(out, 4, "%%%02x", static_cast<unsigned>(byte));
  return 3;
}

// Turns a name into a picture's file name without extension. The underscore is escaped as well, so
// two different captions cannot share a stem: "a_b" gives "a_5fb" and "a#b" gives "a_23b".
bool GalleryPictureStem(const char* name, char* out, size_t capacity) {
  char caption[kPathCapacity];
  // Checked first because CaptionOf copies into a buffer of this size without being told its
  // length.
  if (BoundedLength(name, kPathCapacity) >= kPathCapacity) return false;
  CaptionOf(name, caption);
  size_t length = 0;
  for (const char* c = caption; *c != '\0'; ++c) {
    const uint8_t byte = static_cast<uint8_t>(*c);
    const bool kept = IsAsciiAlphanumeric(byte) || byte == ' ' || byte == '-' || byte == '.';
    const size_t need = kept ? 1 : 3;
    // The extra 1 keeps room for the terminator, which snprintf also writes after each escape.
    if (length + need + 1 > capacity) return false;
    if (kept)
      out[length] = *c;
    else
      std::snprintf(out + length, 4, "_%02x", static_cast<unsigned>(byte));
    length += need;
  }
  // Matters for an empty caption, where the loop never checked the capacity.
  if (length + 1 > capacity) return false;
  out[length] = '\0';
  return true;
}

bool GalleryPicturePath(const GalleryPage* page, const char* name, PathRecord* out) {
  char stem[kPathCapacity];
  // The file name and the link in WriteGalleryCell come from the same stem function, which is what
  // makes them match.
  if (!GalleryPictureStem(name, stem, sizeof stem)) return false;
  const int n = std::snprintf(out->path, sizeof out->path, "%s%s.jpg", page->imagesFolder, stem);
  return n >= 0 && n < static_cast<int>(sizeof out->path);
}

int16_t BeginGalleryPage(const PathRecord* pagePath, const char* sourceFolder, GalleryPage* page, int32_t pageKind,
                         int32_t columns) {
  gMessage[0] = '\0';
  *page = GalleryPage{};
  // Set explicitly so that Flush and CloseExportFile see no open file if the function returns
  // before one is opened.
  page->file.file = kNoFile;
  page->column = page->row = 1;
  // At least one column, since with none Advance would end a row after every cell and write empty
  // spacer rows.
  page->columnsPerRow = columns < 1 ? 1 : (columns > kGalleryMaxColumns ? kGalleryMaxColumns : columns);
  page->pageKind = pageKind;
  if (sourceFolder != nullptr) std::snprintf(page->sourceFolder, sizeof page->sourceFolder, "%s", sourceFolder);
  char folder[kPathCapacity];
  // The folder part keeps its separator, so the names are simply joined: a page at
  // "C:\out\dots.html" gets "C:\out\web_images\".
  FolderFromPath(folder, pagePath->path);
  const int n = std::snprintf(page->imagesFolder, sizeof page->imagesFolder, "%s%s%c", folder, kGalleryImagesFolder,
                              kPathSeparator);
  if (n < 0 || n >= static_cast<int>(sizeof page->imagesFolder)) {
    Report("the pictures' folder beside %s would be longer than %d characters", pagePath->path,
           static_cast<int>(kPathCapacity - 1));
    return kFileOpenFailed;
  }
  // The result is not looked at, because the folder may exist already. If it is missing, opening
  // the first strip fails and is reported.
  PlatformCreateFolder(page->imagesFolder);
  if (OpenExportFile(pagePath, &page->file) != kFileOk) {
    Report("cannot write %s: its folder is missing or cannot be written, or the name is not a file's",
           pagePath->path);
    return kFileOpenFailed;
  }
  // The strips follow the opening of the page, so a page that cannot be made leaves none behind.
  WriteFrameGifs(page);
  WritePageHead(page);
  return kFileOk;
}

// Writes the cell of one picture whose file has the stem of name. Width and height are only put
// into the tags, so the picture file need not exist yet.
void WriteGalleryCell(GalleryPage* page, const char* name, int32_t width, int32_t height) {
  char caption[kPathCapacity], stem[kPathCapacity];
  CaptionOf(name, caption);
  // A name that gives no stem still gets its cell and caption.
  if (!GalleryPictureStem(name, stem, sizeof stem)) stem[0] = '\0';
  StartGalleryRow(page);
  PutLine(page, kCellOpen);
  BeginThumbnailFrame(page, width, height);
  WriteImgTag(page, stem, ".jpg", caption, width, height);
  EndThumbnailFrame(page, width, height);
  PutLine(page, "<div align=\"center\">");
  Put(page, "<br><font  size=\"3\" face=\"Gill Sans,Verdana,Helvetica,Arial\">");
  PutHtmlEscaped(page, caption);
  PutLine(page, "</font></div></td>");
  PutLine(page, "");
  Advance(page);
}

// Fills a place in a row that is already open. It does not write the row's opening tag, so it must
// not be the first cell of a row.
void WriteEmptyGalleryCell(GalleryPage* page) {
  Put(page, kCellOpen);
  PutLine(page, "<p></p>");
  PutLine(page, "<div align=\"center\">");
  PutLine(page, "<p><font face=\"Hoefler Text,Times New Roman,Georgia,Times\"><b></b></font></p>");
  PutLine(page, "</div>");
  PutLine(page, "</td>");
  PutLine(page, "");
  Advance(page);
}

int16_t EndGalleryPage(GalleryPage* page) {
  // Six cells in four columns leave column at 3, so two empty cells complete the row and Advance
  // sets column back to 1. A page that ends on a full row, or has no cells, gets none.
  if (page->column > 1)
    while (page->column != 1) WriteEmptyGalleryCell(page);
  Put(page, "</table><br>");
  PutLine(page, "");
  Put(page, "</body></html>");
  // The rest of the buffer has to be out before status is read, or an error in the last write
  // would be missed.
  Flush(page);
  if (page->status != kFileOk) {
    // Replaces an earlier message about a picture, since the loss of the whole page matters more.
    Report("writing %s failed (is the disk full?); the page was not written", page->file.target.path);
    DiscardExportFile(&page->file);
    return page->status;
  }
  if (PublishExportFile(&page->file) != kFileOk) {
    Report("writing %s failed (is the disk full?); the page was not written", page->file.target.path);
    return kFileWriteFailed;
  }
  // The page is in place even when a picture failed; the separate result tells the caller to show
  // the message.
  return page->pictureFailed ? kGalleryPictureFailed : kGalleryOk;
}

// Drops the unfinished page and leaves an older one as it was. Strips and pictures already
// published stay in their folder.
void AbandonGalleryPage(GalleryPage* page) { DiscardExportFile(&page->file); }

int16_t WriteItemsGallery(EngineState* engine, ParameterRecord* params, const PathRecord* pagePath,
                          const bool filled[kGalleryDotCount]) {
  gMessage[0] = '\0';
  if (engine == nullptr || engine->workspace == nullptr || params == nullptr) {
    Report("the filter has no engine to render the memory dots with");
    return kExportNoImage;
  }
  // The thumbnail renders start from the source image. Checking it before the page is opened means
  // that a failure here creates no file or folder.
  if (!EnsureSourceImage(engine)) {
    Report("the image could not be read for the memory dots' pictures");
    return kExportNoImage;
  }
  GalleryPage page;
  const int16_t opened = BeginGalleryPage(pagePath, nullptr, &page, kGalleryMemoryDots, 4);
  // BeginGalleryPage has already set the message.
  if (opened != kFileOk) return opened;
  SetWaitCursor();
  // The user's settings wait in memory and in the spare slot, which also
  // keeps the settings thumbnail that the dots' files replace.
  const ParameterRecord saved = *params;
  // Saved before the loop, because loading each dot replaces the settings and the settings
  // thumbnail.
  const bool spareSaved = SaveMemDot(engine, kScratchMemDot) == kFileOk;
  for (int32_t dot = 0; dot < kGalleryDotCount; ++dot) {
    if (!filled[dot]) continue;
    char name[32];
    // Dots are counted from 1 for the user: index 0 gives the caption "dot 1" and the file "dot
    // 1.jpg".
    std::snprintf(name, sizeof name, "dot %d.jpg", static_cast<int>(dot + 1));
    PathRecord picturePath = {};
    ExportFile file;
    // The file is opened before the render, so a folder that cannot be written costs no render
    // time.
    if (!GalleryPicturePath(&page, name, &picturePath) || OpenExportFile(&picturePath, &file) != kFileOk) {
      PictureFailed(&page, "the picture", picturePath.path);
      continue;
    }
    int32_t width = 0, height = 0;
    // The settings are put back straight after each render, whether it worked or not, so no dot's
    // values reach the next one or the user.
    const bool rendered = RenderGalleryThumbnail(engine, params, dot, &file, &width, &height);
    *params = saved;
    if (!rendered) {
      // Removes the partly written picture; an older picture of the same dot stays as it was.
      DiscardExportFile(&file);
      if (!page.pictureFailed)
        Report("the picture of memory dot %d could not be made (its settings do not load, or memory ran out)",
               static_cast<int>(dot + 1));
      page.pictureFailed = true;
      continue;
    }
    if (PublishExportFile(&file) != kFileOk) {
      PictureFailed(&page, "the picture", picturePath.path);
      continue;
    }
    // The cell comes after the picture is published, so a dot without a picture gets no cell and
    // the next one takes its place.
    WriteGalleryCell(&page, name, width, height);
  }
  // Loading the spare slot brings the user's settings thumbnail back. If it was not saved or does
  // not load, the placeholder is shown instead of the last dot's thumbnail. The settings
  // themselves come from the copy in memory in either case.
  if (!spareSaved || LoadMemDot(engine, kScratchMemDot) != kFileOk) FillThumbnailPlaceholder(engine);
  *params = saved;
  const int16_t result = EndGalleryPage(&page);
  SetArrowCursor();
  return result;
}

// Makes the page from the thumbnails stored in the preset files, so nothing is rendered and no
// source image is needed. The user's settings record is not passed to the loader.
int16_t WritePresetsGallery(EngineState* engine, const PathRecord* pagePath, const char* folder) {
  gMessage[0] = '\0';
  GalleryPage page;
  const int16_t opened = BeginGalleryPage(pagePath, folder, &page, kGalleryPresets, 5);
  if (opened != kFileOk) return opened;
  char pattern[kPathCapacity];
  // The folder is joined to the pattern directly and therefore has to end in a separator.
  std::snprintf(pattern, sizeof pattern, "%s*.*", folder);
  FileFind find = {};
  FileFindEntry entry = {};
  for (bool more = PlatformFindFirst(pattern, &find, &entry); more; more = PlatformFindNext(&find, &entry)) {
    SetWaitCursor();
    // The pattern lists everything, so folders and files of other kinds are passed over here.
    if (entry.isFolder || !NameContainsPresetExtension(entry.name)) continue;
    PathRecord presetPath;
    MakePathRecord(&presetPath, folder, entry.name, kPathCapacity);
    // A preset without a thumbnail shows the placeholder.
    FillThumbnailPlaceholder(engine);
    bool loaded = false;
    // An empty path skips the load, and the preset is shown with the placeholder set just above.
    if (presetPath.path[0] != '\0')
      LoadSettingsRecord(nullptr, engine, &presetPath, kReadThumbnailOnly, &loaded);
    // Unlike in the memory dots' page, the cell is written before the picture, so each preset is
    // listed by name even when its picture fails.
    WriteGalleryCell(&page, entry.name, kPresetPictureSide, kPresetPictureSide);
    PathRecord picturePath = {};
    ExportFile file;
    if (!GalleryPicturePath(&page, entry.name, &picturePath) || OpenExportFile(&picturePath, &file) != kFileOk) {
      PictureFailed(&page, "the picture", picturePath.path);
      continue;
    }
    // settingsThumbnail holds the preset read last, so it has to be written out before the next
    // turn of the loop replaces it.
    if (WriteExportJpeg(&engine->settingsThumbnail, file.file, kKeywordsPreset) != kFileOk) {
      DiscardExportFile(&file);
      PictureFailed(&page, "the picture", picturePath.path);
      continue;
    }
    if (PublishExportFile(&file) != kFileOk) PictureFailed(&page, "the picture", picturePath.path);
  }
  PlatformFindClose(&find);
  const int16_t result = EndGalleryPage(&page);
  SetArrowCursor();
  return result;
}
