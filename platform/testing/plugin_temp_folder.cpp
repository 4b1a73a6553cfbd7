// Linked into every test program: before any test runs, the temporary folder
// that the plug-in's platform layer reads (TMPDIR on Linux, TMP and TEMP on
// Windows) is pointed at a fresh, empty folder of the program's own, so no
// test reads or writes the user's cached settings, memory dots or undo files,
// and programs started by a test inherit it. The folder lies under
// ORBIMAP_TEST_TMP when CTest sets it, else under the system's temporary
// folder, named by the process and removed when the program ends.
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

namespace fs = std::filesystem;

// The folder, and whether the program removes it at its end.
fs::path PluginTempFolder(bool* removeAtEnd) {
  std::error_code ec;
  fs::path folder;
  *removeAtEnd = false;
  if (const char* base = std::getenv("ORBIMAP_TEST_TMP"); base && *base) {
    folder = fs::path(base) / "plugin-temp";
  } else {
    *removeAtEnd = true;
#ifdef _WIN32
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    folder = fs::temp_directory_path(ec) / "orbimap-tests" / ("plugin-temp-" + std::to_string(id));
  }
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  return fs::absolute(folder, ec).make_preferred();
}

struct PluginTempFolderForTests {
  fs::path path;
  bool removeAtEnd = false;

  PluginTempFolderForTests() {
    path = PluginTempFolder(&removeAtEnd);
    const std::string folder = path.string();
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

  ~PluginTempFolderForTests() {
    std::error_code ec;
    if (removeAtEnd) fs::remove_all(path, ec);
  }
};

const PluginTempFolderForTests gPluginTempFolderForTests;

}  // namespace
