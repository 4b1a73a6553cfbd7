/*
 * Checks the gallery writer by running it on a temporary folder and reading back the HTML, GIF and
 * JPEG files it leaves there. The two text tests call the escaping and stem functions directly.
 * The page tests share a fixture with a fake host and an engine: one helper drives begin, cells
 * and end for a memory-dots page, another saves preset files whose thumbnails have a known colour,
 * so that a picture can be traced back to its preset. Checks that need an outside program come
 * last in their test, after those that do not.
 */
#include "export/html_gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "export/codec/jpeg_codec.h"
#include "platform/test_outside_tools.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "frame/settings_file.h"
#include "frame/settings_thumbnail.h"
#include "frame/test_fake_host.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF line ends as they are on disk, which the exact page comparison
// relies on. A file that cannot be opened gives an empty string, so its absence shows up in the
// caller's checks.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts matches that do not overlap, since the search resumes behind the last match. The part
// must not be empty: the position would then never advance and the loop would not end.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The path is cut to the record's capacity if it is too long, and is NUL-terminated either way.
PathRecord Record(const fs::path& path) {
  PathRecord r;
  std::snprintf(r.path, sizeof r.path, "%s", path.string().c_str());
  return r;
}

// The presets page takes its folder with the separator at the end, and fs::path::string() does not
// add one.
std::string WithSeparator(const fs::path& folder) { return folder.string() + kPathSeparator; }

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = UseTestTempFolder();
    frame_.host.SetImage(kImageModeRGB, 8, 64, 64, 3);
    ResetParameters();
    // The image is initialised before it is created, and it needs its pixels here because
    // SavePreset paints straight into it. TearDown releases it while the engine that holds it
    // still exists, as the fixture's members are destroyed only afterwards.
    ImageInit(&engine()->settingsThumbnail, engine(), HostBufferProcs());
    ASSERT_TRUE(
        ImageCreate(&engine()->settingsThumbnail, kThumbnailSide, kThumbnailSide, kPixelRGBA8, kWrapClamp, false));
  }
  void TearDown() override {
    ImageRelease(&engine()->settingsThumbnail);
    PlatformSetTempPathOverride(nullptr);
  }

  EngineState* engine() { return frame_.engine.get(); }

  // A page of the kind with cells of the names, ended.
  std::string Page(int32_t kind, int32_t columns, const std::vector<std::string>& names, int32_t width,
                   int32_t height) {
    // Each call writes the same page.html, so a test that loops over cases reads back the page of
    // the current case. The cells only refer to their pictures and no JPEG is made here, yet the
    // page still ends with kGalleryOk.
    const PathRecord path = Record(dir_ / "page.html");
    GalleryPage page;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return the text.
    EXPECT_EQ(BeginGalleryPage(&path, nullptr, &page, kind, columns), kFileOk);
    for (const std::string& name : names) WriteGalleryCell(&page, name.c_str(), width, height);
    EXPECT_EQ(EndGalleryPage(&page), kGalleryOk);
    return ReadText(dir_ / "page.html");
  }

  // A preset saved with the settings thumbnail painted in one colour, or
  // without a thumbnail.
  void SavePreset(const fs::path& path, bool withThumbnail, uint32_t red, uint32_t green, uint32_t blue) {
    // The colour is painted even when withThumbnail is false, and it stays in the engine's
    // thumbnail after the save. A picture taken from the engine instead of the file would
    // therefore show a strong colour and be noticed.
    for (int32_t y = 0; y < kThumbnailSide; ++y)
      for (int32_t x = 0; x < kThumbnailSide; ++x)
        ImageSetRGBA8(x, y, &engine()->settingsThumbnail, 0, red, green, blue, 255);
    engine()->thumbWidth = engine()->thumbHeight = kThumbnailSide;
    const PathRecord record = Record(path);
    ASSERT_EQ(SaveSettingsRecord(frame_.params.get(), engine(), &record, withThumbnail), kSettingsDone);
  }

  // The centre pixel of a JPEG file of the gallery.
  std::vector<uint32_t> CentreOf(const fs::path& jpeg) {
    const std::string bytes = ReadText(jpeg);
    // The decoder fills an image that already exists, so one of the thumbnail's size is made first
    // and destroyed once the pixel is read. JPEG is lossy, so callers compare the result with a
    // margin, not for equality.
    TiledImage* image = ImageNew(nullptr, kThumbnailSide, kThumbnailSide, kPixelRGBA8, kWrapClamp, false,
                                 HostBufferProcs());
    EXPECT_EQ(DecompressJpegToImage(image, VRect{0, 0, kThumbnailSide, kThumbnailSide},
                                    reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              kJpegOk);
    uint32_t r = 0, g = 0, b = 0, a = 0;
    ImageGetRGBA8(64, 64, image, 0, &r, &g, &b, &a);
    ImageDestroy(&image);
    return {r, g, b};
  }

  fs::path dir_;
  FrameUnderTest frame_;
};

TEST(GalleryText, EscapingOfCaptionsAndPictureNames) {
  struct Case {
    uint8_t byte;
    const char* html;
    const char* url;
  };
  // The values sit on both sides of each change of rule: 122 is still plain and 123 is numeric,
  // 159 is the last numeric one and 160 the first with a name. In URLs even '.' and '_' are
  // escaped, as only letters and digits pass.
  const Case cases[] = {
      {'&', "&amp;", "%26"},      {'"', "&quot;", "%22"},    {'<', "&lt;", "%3c"},     {'>', "&gt;", "%3e"},
      {' ', " ", "%20"},          {'.', ".", "%2e"},         {'_', "_", "%5f"},        {'A', "A", "A"},
      {'z', "z", "z"},            {'9', "9", "9"},           {122, "z", "z"},          {123, "&#123;", "%7b"},
      {150, "&#150;", "%96"},     {159, "&#159;", "%9f"},    {160, "&nbsp;", "%a0"},   {169, "&copy;", "%a9"},
      {198, "&AElig;", "%c6"},    {215, "&times;", "%d7"},   {233, "&eacute;", "%e9"}, {247, "&divide;", "%f7"},
      {255, "&yuml;", "%ff"},
  };
  for (const Case& c : cases) {
    char html[12], url[4];
    HtmlEscapeChar(c.byte, html);
    UrlEscapeChar(c.byte, url);
    // The cast prints the byte as a number in a failure message; a uint8_t would be printed as a
    // character.
    EXPECT_STREQ(html, c.html) << static_cast<int>(c.byte);
    EXPECT_STREQ(url, c.url) << static_cast<int>(c.byte);
  }
}

TEST(GalleryText, PictureStemsAreAsciiAndNeverShared) {
  struct Case {
    const char* name;
    const char* stem;
  };
  // Only the last extension goes, so "a.k7k.bak" keeps "a.k7k". The underscore is escaped too, as
  // 5f: otherwise the name "_e9t_e9" would have the same stem as the one with two 0xE9 bytes. ':'
  // and '*' differ only through their codes, 3a and 2a.
  const Case cases[] = {
      {"dot 10.jpg", "dot 10"},
      {"Tom & Jerry.k7k", "Tom _26 Jerry"},
      {"a.k7k.bak", "a.k7k"},
      {"\xe9t\xe9.k7k", "_e9t_e9"},
      {"_e9t_e9.k7k", "_5fe9t_5fe9"},
      {"a_b.k7k", "a_5fb"},
      {"a:b.k7k", "a_3ab"},
      {"a*b.k7k", "a_2ab"},
  };
  std::set<std::string> stems;
  for (const Case& c : cases) {
    char stem[kPathCapacity];
    ASSERT_TRUE(GalleryPictureStem(c.name, stem, sizeof stem)) << c.name;
    EXPECT_STREQ(stem, c.stem) << c.name;
    stems.insert(stem);
  }
  // A set drops duplicates, so equal sizes mean that no two names gave the same stem.
  EXPECT_EQ(stems.size(), std::size(cases));
  // A stem that does not fit is refused, not cut.
  char small[6];
  // Two escaped bytes give "_e9_e9", six characters, and the NUL makes seven: one more than the
  // buffer holds.
  EXPECT_FALSE(GalleryPictureStem("\xe9\xe9.k7k", small, sizeof small));
}

TEST_F(GalleryTest, AGoldenPageOfOneDot) {
  // One picture in two columns shows every kind of cell: the framed one, an empty one that fills
  // the row, and a spacer row of two. The frame adds 3 + 3 to the width and 2 + 5 to the height,
  // so 300 x 150 becomes 306 x 157. The alt text keeps the extension, the caption drops it.
  const std::string page = Page(kGalleryMemoryDots, 2, {"dot 10.jpg"}, 300, 150);
  const std::string expected =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
      "\r\n"
      "<html>\r\n"
      "<head>\r\n"
      "<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">\r\n"
      "<meta name=\"generator\" content=\"Quorvex Orbimap 2\"><title>Orbimap 2 memory dots</title>\r\n"
      "</head>\r\n"
      "\r\n"
      "<body bgcolor=\"#ffffff\">\r\n"
      "<p><br>\r\n"
      "\r\n"
      "<font size=\"4\" face=\"Gill Sans,Verdana,Helvetica,Arial,Geneva\"><b>Orbimap 2 memory dots <br>\r\n"
      "</b></font></p><table width=\"100%\" border=\"0\" cellspacing=\"12\" cellpadding=\"0\" align=\"center\">"
      "<tr><td align=\"center\" valign=\"top\" width=\"20%\">\r\n"
      "<table id=\"Table_01\" width=\"306\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" height=\"157\">\r\n"
      "<tr>\r\n"
      "<td colspan=\"3\"><img src=\"web_images/top.gif\" width=\"306\" height=\"2\" border=\"0\"></td>\r\n"
      "</tr>\r\n"
      "<tr>\r\n"
      "<td><img src=\"web_images/left.gif\" width=\"3\" height=\"150\" border=\"0\"></td>\r\n"
      "<td><img src=\"web_images/dot%2010.jpg\" alt=\"dot 10.jpg\" width=\"300\" height=\"150\" border=\"0\">"
      "</td>\r\n"
      "<td><img src=\"web_images/right.gif\" width=\"3\" height=\"150\" border=\"0\"></td>\r\n"
      "</tr>\r\n"
      "<tr>\r\n"
      "<td colspan=\"3\"><img src=\"web_images/bottom.gif\" width=\"306\" height=\"5\" border=\"0\"></td>\r\n"
      "</tr>\r\n"
      "</table>\r\n"
      "<div align=\"center\">\r\n"
      "<br><font  size=\"3\" face=\"Gill Sans,Verdana,Helvetica,Arial\">dot 10</font></div></td>\r\n"
      "\r\n"
      "<td align=\"center\" valign=\"top\" width=\"20%\"><p></p>\r\n"
      "<div align=\"center\">\r\n"
      "<p><font face=\"Hoefler Text,Times New Roman,Georgia,Times\"><b></b></font></p>\r\n"
      "</div>\r\n"
      "</td>\r\n"
      "\r\n"
      "</tr>\r\n"
      "<tr><td align=\"center\" valign=\"top\" width=\"20%\"><p>&nbsp;</p></td>"
      "<td align=\"center\" valign=\"top\" width=\"20%\"><p>&nbsp;</p></td></tr></table><br>\r\n"
      "</body></html>";
  EXPECT_EQ(page, expected);
  // Only the finished page is left, under its own name.
  EXPECT_FALSE(fs::exists(dir_ / "page.html.part"));
}

TEST_F(GalleryTest, RowsAreFilledWithEmptyCellsAndFollowedBySpacers) {
  struct Case {
    int32_t cells, columns;
    size_t rows;     // rows of pictures, each followed by a spacer row
    size_t empties;  // empty cells that fill the last row
  };
  // For 6 cells in 4 columns there are two rows, the second filled with 2 empty cells. No cells
  // give no row at all, and a full last row gets no empty cells. The 20 columns asked for are held
  // to kGalleryMaxColumns, 10, so 12 cells make two rows with 8 empty ones.
  const Case cases[] = {{6, 4, 2, 2}, {0, 4, 0, 0}, {4, 4, 1, 0}, {5, 4, 2, 3}, {3, 1, 3, 0}, {12, 20, 2, 8}};
  for (const Case& c : cases) {
    const std::vector<std::string> names(static_cast<size_t>(c.cells), "dot 1.jpg");
    const std::string page = Page(kGalleryMemoryDots, c.columns, names, 88, 88);
    const int32_t columns = std::min(c.columns, kGalleryMaxColumns);
    // Each frame has three rows of its own.
    EXPECT_EQ(Occurrences(page, "<tr>"), 2 * c.rows + 3 * static_cast<size_t>(c.cells)) << c.cells << "/" << c.columns;
    // The non-breaking space marks spacer cells and the font name on the next line marks empty
    // ones. With 6 cells in 4 columns that is 8 spacer cells and 2 x 2 + 3 x 6 = 22 row tags.
    EXPECT_EQ(Occurrences(page, "<p>&nbsp;</p>"), c.rows * static_cast<size_t>(columns)) << c.cells;
    EXPECT_EQ(Occurrences(page, "Hoefler Text"), c.empties) << c.cells << "/" << c.columns;
  }
}

TEST_F(GalleryTest, TheFrameStripsAreGreyGifs) {
  // No cells are needed, as the strips are written when the page begins. Their sizes are therefore
  // fixed, and a page stretches them through the width and height of its image tags, as the 306
  // wide top strip of the golden page shows.
  Page(kGalleryMemoryDots, 4, {}, 88, 88);
  struct Strip {
    const char* name;
    int32_t width, height;
    int32_t x, y;  // a pixel next to the picture
    int32_t grey;  // about
    int32_t farX, farY;  // a pixel far from it: near white
  };
  const Strip strips[] = {
      {"top.gif", 94, 2, 40, 1, 227, 40, 0},
      {"left.gif", 3, 88, 2, 40, 210, 0, 40},
      {"right.gif", 3, 88, 0, 40, 210, 2, 40},
      {"bottom.gif", 94, 5, 40, 0, 156, 40, 4},
  };
  for (const Strip& s : strips) {
    const std::string bytes = ReadText(dir_ / kGalleryImagesFolder / s.name);
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, 13 bytes in all. Width
    // and height are 16-bit little-endian values at offsets 6 and 8; the casts keep bytes above
    // 127 from being sign-extended.
    ASSERT_GE(bytes.size(), 13u) << s.name;
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a") << s.name;
    EXPECT_EQ(static_cast<uint8_t>(bytes[6]) | static_cast<uint8_t>(bytes[7]) << 8, s.width) << s.name;
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8, s.height) << s.name;
  }
  SKIP_WITHOUT_TOOL("identify");
  for (const Strip& s : strips) {
    const std::string file = (dir_ / kGalleryImagesFolder / s.name).string();
    int code = 0;
    const std::string info = RunOutsideTool("identify -format '%m %w %h %[type] %A' '" + file + "'", &code);
    EXPECT_EQ(code, 0) << s.name;
    EXPECT_EQ(info, "GIF " + std::to_string(s.width) + " " + std::to_string(s.height) + " Grayscale False")
        << s.name;
    EXPECT_NE(RunOutsideTool("identify -verbose '" + file + "'").find("Colormap entries: 16"), std::string::npos)
        << s.name;
    // The expression reads one red value between 0 and 1, scales it to 255 and rounds it. Red is
    // enough, since the type check above has already found the image to be greyscale.
    const std::string near = RunOutsideTool("identify -format '%[fx:int(255*p{" + std::to_string(s.x) + "," +
                                            std::to_string(s.y) + "}.r+0.5)]' '" + file + "'");
    const std::string far = RunOutsideTool("identify -format '%[fx:int(255*p{" + std::to_string(s.farX) + "," +
                                           std::to_string(s.farY) + "}.r+0.5)]' '" + file + "'");
    EXPECT_NEAR(std::stoi(near), s.grey, 4) << s.name;
    EXPECT_GE(std::stoi(far), 240) << s.name;
  }
}

TEST_F(GalleryTest, ThePresetsPageListsEveryPresetWithItsOwnThumbnail) {
  // The ampersand makes the heading need escaping. The entries cover the choice of files: a folder
  // with a matching name and a text file must stay out, while an upper-case extension and ".k7k"
  // in the middle of a name count.
  const fs::path presets = dir_ / "p&q";
  fs::create_directory(presets);
  fs::create_directory(presets / "folder.k7k");
  SavePreset(presets / "sunset.K7K", true, 250, 20, 20);
  SavePreset(presets / "a.k7k.bak", false, 20, 250, 20);
  SavePreset(presets / "Tom & Jerry.k7k", true, 20, 20, 250);
  std::ofstream(presets / "notes.txt") << "not a preset";
  const PathRecord page = Record(dir_ / "out" / "Orbimap 2 presets.html");
  fs::create_directory(dir_ / "out");
  ASSERT_EQ(WritePresetsGallery(engine(), &page, WithSeparator(presets).c_str()), kGalleryOk) << GalleryMessage();

  const std::string html = ReadText(page.path);
  EXPECT_NE(html.find("<title>Orbimap 2 presets</title>"), std::string::npos);
  // The heading names the folder, escaped.
  EXPECT_NE(html.find(" presets from " + (dir_ / "p&amp;q").string() + kPathSeparator + "<br>"), std::string::npos);
  for (const char* caption : {">sunset</font>", ">a.k7k</font>", ">Tom &amp; Jerry</font>"})
    EXPECT_NE(html.find(caption), std::string::npos) << caption;
  // Two escapes follow each other: the stem turns '&' into "_26", then the URL turns that
  // underscore into "%5f" and the spaces into "%20". The file on disk is named by the stem alone,
  // "Tom _26 Jerry.jpg".
  EXPECT_NE(html.find("src=\"web_images/Tom%20%5f26%20Jerry.jpg\""), std::string::npos);
  EXPECT_EQ(html.find("notes"), std::string::npos);
  EXPECT_EQ(html.find(">folder</font>"), std::string::npos);
  // Three cells and two empty ones in a row of five.
  EXPECT_EQ(Occurrences(html, "Hoefler Text"), 2u);

  const fs::path images = dir_ / "out" / kGalleryImagesFolder;
  const std::vector<uint32_t> sunset = CentreOf(images / "sunset.jpg");
  EXPECT_GT(sunset[0], 200u);
  EXPECT_LT(sunset[1], 60u);
  // The file without a thumbnail shows the grey placeholder, not the
  // picture of the preset before it.
  const std::vector<uint32_t> plain = CentreOf(images / "a.k7k.jpg");
  EXPECT_NEAR(static_cast<int>(plain[0]), 191, 6);
  EXPECT_NEAR(static_cast<int>(plain[1]), 191, 6);
  EXPECT_NEAR(static_cast<int>(plain[2]), 191, 6);
  const std::vector<uint32_t> tom = CentreOf(images / "Tom _26 Jerry.jpg");
  EXPECT_GT(tom[2], 200u);
  EXPECT_LT(tom[0], 60u);
  for (const auto& entry : fs::directory_iterator(images))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();

  SKIP_WITHOUT_TOOL("tidy");
  int code = 0;
  RunOutsideTool("tidy -q -e '" + std::string(page.path) + "'", &code);
  // tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
  EXPECT_LT(code, 2) << "tidy reports errors";
}

TEST_F(GalleryTest, APageThatCannotBeMadeIsReported) {
  const PathRecord page = Record(dir_ / "missing" / "page.html");
  GalleryPage state;
  // The page's parent folder does not exist. Beginning fails with the file layer's code and a
  // message naming the path, the presets page passes the same code on, and neither call creates
  // the missing folder.
  EXPECT_EQ(BeginGalleryPage(&page, nullptr, &state, kGalleryMemoryDots, 4), kFileOpenFailed);
  EXPECT_NE(std::string(GalleryMessage()).find(page.path), std::string::npos);
  EXPECT_EQ(WritePresetsGallery(engine(), &page, WithSeparator(dir_).c_str()), kFileOpenFailed);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(GalleryTest, APictureThatCannotBeWrittenIsReported) {
  const fs::path presets = dir_ / "presets";
  fs::create_directory(presets);
  SavePreset(presets / "sunset.k7k", true, 250, 20, 20);
  fs::create_directory(dir_ / "out");
  // A folder where the picture should go.
  fs::create_directories(dir_ / "out" / kGalleryImagesFolder / "sunset.jpg");
  const PathRecord page = Record(dir_ / "out" / "page.html");
  // The folder in the way stops only the picture. The page is still finished under its own name,
  // and the result and the message tell which picture is lacking.
  EXPECT_EQ(WritePresetsGallery(engine(), &page, WithSeparator(presets).c_str()), kGalleryPictureFailed);
  EXPECT_NE(std::string(GalleryMessage()).find("sunset.jpg"), std::string::npos);
  EXPECT_TRUE(fs::exists(page.path));
}

}  // namespace
