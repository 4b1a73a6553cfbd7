// Tests only: outside tools that check written files (jpeginfo, exiv2,
// exiftool, ImageMagick, admesh, assimp, tidy, ...), run as programs and
// never linked. A test that needs a tool skips when the tool is not
// installed; the Windows run under wine has none of them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

inline bool OutsideToolAvailable(const char* tool) {
#ifdef _WIN32
  (void)tool;
  return false;
#else
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Skips the running test when the tool is missing.
#define SKIP_WITHOUT_TOOL(tool)                                              \
  do {                                                                       \
    if (!OutsideToolAvailable(tool)) GTEST_SKIP() << tool " is not installed"; \
  } while (0)

// What the command prints on its standard output; *exitCode receives its
// exit status. Only after SKIP_WITHOUT_TOOL.
inline std::string RunOutsideTool(const std::string& command, int* exitCode = nullptr) {
  std::string out;
#ifdef _WIN32
  (void)command;
  if (exitCode != nullptr) *exitCode = -1;
#else
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    if (exitCode != nullptr) *exitCode = -1;
    return out;
  }
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  const int status = pclose(pipe);
  if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return out;
}

// The number after the label's last place (and a colon or an equals sign)
// in a tool's report, where the results follow the file's name; not a
// number when the label is missing.
inline double OutsideToolValue(const std::string& report, const std::string& label) {
  size_t at = report.rfind(label);
  if (at == std::string::npos) return NAN;
  at += label.size();
  while (at < report.size() && (report[at] == ' ' || report[at] == ':' || report[at] == '=')) ++at;
  char* end = nullptr;
  const double value = std::strtod(report.c_str() + at, &end);
  return end == report.c_str() + at ? NAN : value;
}

inline void WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
