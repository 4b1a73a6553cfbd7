/*
 * Pins the text and path routines down by example, with emphasis on empty, null, over-long and
 * unmatched input. The tests share no state, but within a test the buffers and records are reused,
 * so each check must follow directly on its call. Most paths use backslashes, which separate
 * folders on every platform; splitting at '/' is checked only off Windows.
 */
#include "frame/path_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(PathUtils, Searches) {
  EXPECT_EQ(StrFind("PSD", "image.psd", true), 6);
  EXPECT_EQ(StrFind("PSD", "image.psd", false), -1);
  EXPECT_EQ(StrFind("", "image.psd", true), -1);
  EXPECT_EQ(StrFind("longer than it", "short", true), -1);
  EXPECT_EQ(StrFind(nullptr, "x", true), -1);
  // A character that does not occur yields the last index, here 2, and not -1.
  EXPECT_EQ(StrFindLastChar("abc", '\\'), 2);
  EXPECT_EQ(StrFindLastChar("a\\b\\c", '\\'), 3);
  EXPECT_EQ(StrFindLastChar("", '\\'), -1);
  EXPECT_EQ(StrLength(nullptr), 0);
  std::string big(40000, 'x');
  // Counting stops at kMaxStringLength, well before the 40000 characters end.
  EXPECT_EQ(StrLength(big.c_str()), 32767);
}

TEST(PathUtils, FoldersAndFileNames) {
  char out[260];
  FolderFromPath(out, "C:\\a\\b.txt");
  EXPECT_STREQ(out, "C:\\a\\");
  // Without a separator the whole text is returned as the folder.
  FolderFromPath(out, "b.txt");
  EXPECT_STREQ(out, "b.txt");
  FolderFromPath(out, "");
  EXPECT_STREQ(out, "");
  FileNameFromPath(out, "C:\\a\\");
  EXPECT_STREQ(out, "");
  FileNameFromPath(out, "C:\\a\\b.txt");
  EXPECT_STREQ(out, "b.txt");
#ifndef _WIN32
  FolderFromPath(out, "/tmp/x/b.txt");
  EXPECT_STREQ(out, "/tmp/x/");
  FileNameFromPath(out, "/tmp/x\\b.txt");
  EXPECT_STREQ(out, "b.txt");
#endif
}

TEST(PathUtils, Extensions) {
  char out[260];
  GetExtension(out, "archive.tar.gz");
  EXPECT_STREQ(out, ".gz");
  // Names shorter than two characters are never searched for a dot.
  GetExtension(out, "a");
  EXPECT_STREQ(out, "");
  GetExtension(out, "noext");
  EXPECT_STREQ(out, "");
  char name[32] = "photo.tar.jpg";
  StripExtension(name);
  EXPECT_STREQ(name, "photo.tar");
  AppendJpgExtension(name);
  EXPECT_STREQ(name, "photo.tar.jpg");
  // The extension may stand anywhere in the name, so ".JPEG" counts although ".txt" ends it.
  EXPECT_TRUE(IsImageFileName("photo.JPEG.txt"));
  EXPECT_FALSE(IsImageFileName("notes.txt"));
  EXPECT_FALSE(IsImageFileName(nullptr));
  EXPECT_TRUE(IsTifFileName("scan.TIFF"));
  EXPECT_TRUE(IsJpegFileName("a.jpeg"));
  EXPECT_TRUE(IsGifFileName("x.GiF"));
}

TEST(PathUtils, TextFilters) {
  char a[64] = "a:b/c";
  SanitizeFileName(a);
  EXPECT_STREQ(a, "a_b_c");
  // The tab becomes a space, and 0xAE becomes (0xAE & 127) + 32 = 78, 'N'.
  char b[8] = "\t\xAE\xAEz";
  SanitizeFileName(b);
  EXPECT_STREQ(b, " NNz");
  char c[8] = "\x8E";  // (0x8E & 127) + 32 is '.', which becomes '_'
  SanitizeFileName(c);
  EXPECT_STREQ(c, "_");
  char d[32] = "my file:1";
  MakeSafeFileName(d);
  EXPECT_STREQ(d, "my_file_1");
  // Filtering drops characters without parsing a number: the comma, the 'e' and the unit go, while
  // the minus stays in the middle.
  char e[32] = "1,5e-3 px";
  FilterNumericText(e, true);
  EXPECT_STREQ(e, "15-3");
  char f[32] = "12.5";
  // Without allowPoint the digits close up, so 12.5 turns into 125.
  FilterIntegerText(f);
  EXPECT_STREQ(f, "125");
  char g[32] = "x";
  AppendHtmlBreak(g);
  EXPECT_STREQ(g, "x<br>\r");
}

TEST(PathUtils, PascalStrings) {
  char buf[400];
  // 300 characters are more than a length byte can count, so the result is cut to 255.
  std::memset(buf, 'q', 300);
  buf[300] = 0;
  CToPascalInPlace(buf);
  EXPECT_EQ((uint8_t)buf[0], 255);
  EXPECT_EQ(buf[1], 'q');
  // Sized for PascalToCInPlace, which moves 255 bytes even for a five-letter text.
  char p[257] = "hello";
  CToPascalInPlace(p);
  EXPECT_EQ(p[0], 5);
  PascalToCInPlace(p);
  EXPECT_STREQ(p, "hello");
}

TEST(PathUtils, MakePathRecord) {
  PathRecord r;
  MakePathRecord(&r, "C:\\out", "a.psd", 260);
  EXPECT_EQ(std::string(r.path), std::string("C:\\out") + kPathSeparator + "a.psd");
  MakePathRecord(&r, "C:\\out\\", "a.psd", 260);
  EXPECT_STREQ(r.path, "C:\\out\\a.psd");
  // A trailing '/' counts as a separator on Windows too, so no second one is added.
  MakePathRecord(&r, "/tmp/", "a.psd", 260);
  EXPECT_STREQ(r.path, "/tmp/a.psd");
  MakePathRecord(&r, "", "a.psd", 260);
  EXPECT_STREQ(r.path, "a.psd");
  // 250 + 1 + 20 characters and the terminator make 272 bytes, over the 260 allowed.
  std::string folder(250, 'f'), name(20, 'n');
  MakePathRecord(&r, folder.c_str(), name.c_str(), 260);
  EXPECT_STREQ(r.path, "");
  char file[260];
  MakePathRecord(&r, "C:\\out\\", "a.psd", 260);
  PathRecordFileName(&r, file);
  EXPECT_STREQ(file, "a.psd");
}

TEST(PathUtils, NumberedPaths) {
  PathRecord src, out;
  std::strcpy(src.path, "C:\\out\\Pic.psd");
  struct Case { uint32_t index; int32_t count; const char* ext; const char* suffix; bool spaced; const char* want; };
  const Case cases[] = {
      {3, 6, "", nullptr, true, "C:\\out\\Pic 003.psd"},
      {3, 6, "", nullptr, false, "C:\\out\\Pic003.psd"},
      {0, 1, ".html", nullptr, true, "C:\\out\\Pic.html"},
      {3, 6, "", "faces", true, "C:\\out\\Pic faces.psd"},
      {1234, 2, ".jpg", nullptr, true, "C:\\out\\Pic 1234.jpg"},
      {3, 1, "", nullptr, true, "C:\\out\\Pic.psd"},  // nothing asked: unchanged
  };
  for (const Case& c : cases) {
    MakeNumberedPath(&src, &out, c.index, c.count, c.ext, 0, c.suffix, c.spaced);
    EXPECT_STREQ(out.path, c.want) << c.want;
  }
  // Only the base name is sanitized; the space before the number is added afterwards and stays.
  std::strcpy(src.path, "C:\\out\\my pic.psd");
  MakeNumberedPath(&src, &out, 7, 3, "", 1, nullptr, true);
  EXPECT_STREQ(out.path, "C:\\out\\my_pic 007.psd");
  // A bare name has no folder to keep.
  std::strcpy(src.path, "Pic.psd");
  EXPECT_EQ(ChangeExtension(&src, &out, ".mtl", 0), 0);
  EXPECT_STREQ(out.path, "Pic.mtl");
  // Too long a result leaves an empty path.
  std::string longPath = "C:\\" + std::string(240, 'd') + "\\Pic.psd";
  // The source has 251 characters and fits. The result needs 244 for the folder, 21 for the name
  // and 2 in reserve, 267 in all, which is too long.
  std::strcpy(src.path, longPath.c_str());
  MakeNumberedPath(&src, &out, 3, 6, "", 0, "a long suffix", true);
  EXPECT_STREQ(out.path, "");
}
