// Linked into every test program: before any test runs, the temporary folder
// that the plug-in's platform layer reads (TMPDIR on Linux, TMP and TEMP on
// Windows) is pointed at a fresh, empty folder of the program's own, so no
// test reads or writes the user's cached settings, memory dots or undo files,
// and programs started by a test inherit it. The folder lies under
// ORBIMAP_TEST_TMP when CTest sets it, else under the system's temporary
// folder, named by the process.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string PluginTempFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder;
  if (const char* base = std::getenv("ORBIMAP_TEST_TMP"); base && *base) {
    folder = fs::path(base) / "plugin-temp";
  } else {
#ifdef _WIN32
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    folder = fs::temp_directory_path(ec) / "orbimap-tests" / ("plugin-temp-" + std::to_string(id));
  }
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  return fs::absolute(folder, ec).make_preferred().string();
}

struct PluginTempFolderForTests {
  PluginTempFolderForTests() {
    const std::string folder = PluginTempFolder();
#ifdef _WIN32
    // Both the process's environment (GetTempPathA, child processes) and the
    // C runtime's copy (getenv).
    SetEnvironmentVariableA("TMP", folder.c_str());
    SetEnvironmentVariableA("TEMP", folder.c_str());
    _putenv_s("TMP", folder.c_str());
    _putenv_s("TEMP", folder.c_str());
#else
    setenv("TMPDIR", folder.c_str(), 1);
#endif
  }
};

const PluginTempFolderForTests gPluginTempFolderForTests;

}  // namespace
