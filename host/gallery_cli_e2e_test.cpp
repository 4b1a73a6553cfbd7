// The galleries and the batch update of a preset folder through the orbimap
// program (--memory-dots-gallery, --presets-gallery, --update-presets), each
// played on the real plug-in's dialog through the host interface.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/image_io.h"
#include "host/orbimap_run_test_support.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

uint32_t WordAt(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// The thumbnail block of a settings file: item 85, after 84 words.
constexpr size_t kThumbnailBlock = 84 * 4;

// The same settings without their thumbnail: the block becomes the empty
// word 0.
std::string WithoutThumbnail(const std::string& preset) {
  const uint32_t length = WordAt(preset, kThumbnailBlock + 12);
  return preset.substr(0, kThumbnailBlock) + std::string(4, '\0') + preset.substr(kThumbnailBlock + 16 + length);
}

bool HasThumbnail(const std::string& preset) {
  return preset.size() > kThumbnailBlock + 4 && WordAt(preset, kThumbnailBlock) == 1;
}

#ifndef _WIN32
bool ToolAvailable(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}
#endif

class GalleryOption : public OrbimapProgramTest {
 protected:
  // The names in a folder.
  std::set<std::string> Names(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // tidy finds no errors in the page (its markup draws known warnings).
  void ExpectTidyPage(const std::string& page) {
#ifdef _WIN32
    (void)page;
#else
    if (!ToolAvailable("tidy")) return;
    const int status = std::system(("tidy -q -e '" + page + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "tidy reports errors in " << page;
#endif
  }
};

TEST_F(GalleryOption, TheMemoryDotsPageShowsEveryFilledDot) {
  // The opening settings fill dot 1 and the press of dot 2 stores them
  // again; dots 3 to 6 hold another latitude.
  const std::vector<std::string> dialog = {"--set",    "latitude=30", "--dialog", "press:47",  "--dialog",
                                           "type:86=60", "--dialog",  "press:113", "--dialog", "press:112",
                                           "--dialog", "press:111",   "--dialog", "press:108"};
  std::vector<std::string> args = dialog;
  args.push_back("--memory-dots-gallery");
  args.push_back(File("dots.html"));
  const Outcome o = Run("out.png", args);
  ASSERT_EQ(o.exitCode, 0) << o.err;

  const std::string page = ReadText(folder_ + "/dots.html");
  EXPECT_NE(page.find("<title>Orbimap 2 memory dots</title>"), std::string::npos);
  EXPECT_EQ(page.find("\n", 0), page.find("\r\n") + 1) << "lines end in CR LF";
  const std::string images = folder_ + "/web_images";
  std::set<std::string> expected = {"top.gif", "left.gif", "right.gif", "bottom.gif"};
  for (int dot = 1; dot <= 6; ++dot) {
    const std::string name = "dot " + std::to_string(dot) + ".jpg";
    expected.insert(name);
    EXPECT_NE(page.find("src=\"web_images/dot%20" + std::to_string(dot) + ".jpg\""), std::string::npos) << name;
    HostImage picture;
    ASSERT_EQ(ReadImageFile(images + "/" + name, picture).status, ImageIoStatus::ok) << name;
    EXPECT_EQ(picture.width, 300) << name;
    EXPECT_EQ(picture.height, 150) << name;
  }
  EXPECT_EQ(Names(images), expected);
  // Each picture shows its dot's settings.
  HostImage dot1, dot2, dot3;
  ASSERT_EQ(ReadImageFile(images + "/dot 1.jpg", dot1).status, ImageIoStatus::ok);
  ASSERT_EQ(ReadImageFile(images + "/dot 2.jpg", dot2).status, ImageIoStatus::ok);
  ASSERT_EQ(ReadImageFile(images + "/dot 3.jpg", dot3).status, ImageIoStatus::ok);
  EXPECT_EQ(dot1.pixels, dot2.pixels);
  EXPECT_NE(dot1.pixels, dot3.pixels);
  // One full row of four, a second of two cells and two empty ones, each
  // followed by a spacer row.
  EXPECT_EQ(Occurrences(page, "Hoefler Text"), 2u);
  EXPECT_EQ(Occurrences(page, "<p>&nbsp;</p>"), 8u);
  EXPECT_NE(page.find("width=\"306\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" height=\"157\""),
            std::string::npos);
  ExpectTidyPage(folder_ + "/dots.html");

  // The gallery leaves the filter's result as it is without it.
  const Outcome plain = Run("plain.png", dialog);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  HostImage a, b;
  ASSERT_EQ(ReadImageFile(folder_ + "/plain.png", a).status, ImageIoStatus::ok);
  ASSERT_EQ(ReadImageFile(folder_ + "/out.png", b).status, ImageIoStatus::ok);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(GalleryOption, TheBatchUpdateAndThePresetsPageOfAFolder) {
  // A preset of the default settings: the memory dot the dialog fills as it
  // opens, stored with its thumbnail.
  const Outcome first = Run("first.png", {"--dialog", "press:47"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string preset = ReadText(folder_ + "/temp/Orbimap 2 A memory dot 0.k7k");
  ASSERT_TRUE(HasThumbnail(preset));
  const std::string bare = WithoutThumbnail(preset);
  ASSERT_FALSE(HasThumbnail(bare));

  const std::string presets = folder_ + "/presets";
  fs::create_directory(presets);
  fs::create_directory(presets + "/h.k7k");
  const std::map<std::string, std::string> files = {
      {"a.k4k", bare},     {"b.K7K", bare},      {"c.k9k", bare},     {"d.k7k", bare},
      {"e.k4k", bare},     {"e.k7k", bare},      {"f.k7k", "no preset at all"}, {"g.k7k.bak", bare},
  };
  for (const auto& [name, bytes] : files) WriteText(presets + "/" + name, bytes);
  fs::permissions(presets + "/d.k7k", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const Outcome update =
      Run("updated.png", {"--set", "latitude=30", "--update-presets", NativePath(presets)});
  ASSERT_EQ(update.exitCode, 0) << update.err;
  fs::permissions(presets + "/d.k7k", fs::perms::owner_write, fs::perm_options::add);

  // a.k4k is updated and moved; b and both e files are updated in place
  // (e.k4k beside an existing e.k7k keeps its name); the rest is untouched.
  EXPECT_EQ(Names(presets), (std::set<std::string>{"a.k7k", "b.K7K", "c.k9k", "d.k7k", "e.k4k", "e.k7k", "f.k7k",
                                                   "g.k7k.bak", "h.k7k"}));
  for (const char* name : {"a.k7k", "b.K7K", "e.k4k", "e.k7k"}) {
    const std::string bytes = ReadText(presets + "/" + name);
    EXPECT_TRUE(HasThumbnail(bytes)) << name;
    EXPECT_EQ(WordAt(bytes, 0), 48u) << name;
  }
  for (const char* name : {"c.k9k", "d.k7k", "f.k7k", "g.k7k.bak"})
    EXPECT_EQ(ReadText(presets + "/" + name), files.at(name)) << name;
  for (const std::string& name : Names(presets)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;

  // The user's settings are back for the filter and its descriptor.
  const Outcome plain = Run("plain.png", {"--set", "latitude=30"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  HostImage a, b;
  ASSERT_EQ(ReadImageFile(folder_ + "/plain.png", a).status, ImageIoStatus::ok);
  ASSERT_EQ(ReadImageFile(folder_ + "/updated.png", b).status, ImageIoStatus::ok);
  EXPECT_EQ(a.pixels, b.pixels);

  // The presets page lists every name with ".k7k" in it, files only.
  const Outcome gallery = Run("gallery.png", {"--presets-gallery", NativePath(presets), File("site/presets.html")});
  EXPECT_EQ(gallery.exitCode, 6) << "the page's folder is missing";
  EXPECT_NE(gallery.err.find("presets.html"), std::string::npos) << gallery.err;
  fs::create_directory(folder_ + "/site");
  const Outcome written = Run("gallery.png", {"--presets-gallery", NativePath(presets), File("site/presets.html")});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string page = ReadText(folder_ + "/site/presets.html");
  EXPECT_NE(page.find("<title>Orbimap 2 presets</title>"), std::string::npos);
  for (const char* caption : {">a</font>", ">b</font>", ">d</font>", ">e</font>", ">f</font>", ">g.k7k</font>"})
    EXPECT_NE(page.find(caption), std::string::npos) << caption;
  EXPECT_EQ(page.find(">c</font>"), std::string::npos);
  EXPECT_EQ(page.find(">h</font>"), std::string::npos);
  EXPECT_EQ(Names(folder_ + "/site/web_images"),
            (std::set<std::string>{"top.gif", "left.gif", "right.gif", "bottom.gif", "a.jpg", "b.jpg", "d.jpg",
                                   "e.jpg", "f.jpg", "g.k7k.jpg"}));
  HostImage thumbnail;
  ASSERT_EQ(ReadImageFile(folder_ + "/site/web_images/a.jpg", thumbnail).status, ImageIoStatus::ok);
  EXPECT_EQ(thumbnail.width, 128);
  EXPECT_EQ(thumbnail.height, 128);
  ExpectTidyPage(folder_ + "/site/presets.html");
}

TEST_F(GalleryOption, HelpListsTheGalleriesAndEachNeedsItsValues) {
  const Outcome o = Run("help.png", {"--help"});
  ASSERT_EQ(o.exitCode, 0);
  for (const char* line : {"--memory-dots-gallery PAGE", "--presets-gallery FOLDER PAGE", "--update-presets FOLDER"})
    EXPECT_NE(o.out.find(line), std::string::npos) << line;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--presets-gallery", File("presets")}, {"--memory-dots-gallery"}, {"--update-presets"}}) {
    const Outcome refused = Run("refused.png", args);
    EXPECT_EQ(refused.exitCode, 1) << args[0];
    EXPECT_NE(refused.err.find(args[0] + " needs a value"), std::string::npos) << refused.err;
  }
}

}  // namespace
