#pragma once
// The folder a host test writes its files into: ORBIMAP_TEST_TMP when CTest
// sets it, else a fresh folder under the system's temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline std::string TestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "host";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path base;
  if (const char* env = std::getenv("ORBIMAP_TEST_TMP"); env && *env) {
    base = env;
  } else {
    base = std::filesystem::temp_directory_path() / "orbimap-host-tests";
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}
