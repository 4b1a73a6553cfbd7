#pragma once
// Tests only: a fresh, empty folder of the running test, under
// ORBIMAP_TEST_TMP when CTest sets it, else under the system's temporary
// folder, so tests never meet each other's or the user's files.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline std::string TestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path base;
  if (const char* env = std::getenv("ORBIMAP_TEST_TMP"); env && *env) {
    base = env;
  } else {
    base = std::filesystem::temp_directory_path() / "orbimap-tests";
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}
