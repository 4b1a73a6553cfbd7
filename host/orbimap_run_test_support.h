// Tests only: the orbimap program started directly (posix_spawn,
// CreateProcess; never through a shell, whose start-up fails now and then
// under wine), with its output captured and the plug-in's temp folder
// given, for the end-to-end tests; and a test over the program with its
// own folder and input. Needs ORBIMAP_CLI_PATH.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/image_io.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string NativePath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

// The environment of this process with the plug-in's temporary folder
// replaced, as NAME=VALUE entries.
inline std::vector<std::string> EnvironmentWithTempFolder(const std::string& temp) {
  std::vector<std::string> entries;
#ifdef _WIN32
  const char* names[] = {"TMP=", "TEMP="};
  char* block = GetEnvironmentStringsA();
  for (const char* e = block; *e; e += std::strlen(e) + 1) entries.push_back(e);
  FreeEnvironmentStringsA(block);
#else
  const char* names[] = {"TMPDIR="};
  for (char** e = environ; *e; ++e) entries.push_back(*e);
#endif
  for (const char* name : names) {
    std::erase_if(entries, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    entries.push_back(name + temp);
  }
  return entries;
}

#ifdef _WIN32
// One argument quoted as the C runtime splits a command line.
inline std::string QuotedArgument(const std::string& arg) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

inline int Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& out, const std::string& err) {
  std::string line = QuotedArgument(program);
  for (const std::string& a : args) line += " " + QuotedArgument(a);
  std::string block;
  for (const std::string& e : env) block += e + '\0';
  block += '\0';
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
  HANDLE output = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE error = CreateFileA(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process = {};
  int code = -1;
  if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, block.data(), nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.hProcess, &exitCode)) code = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE h : {input, output, error})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return code;
}
#else
inline int Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& out, const std::string& err) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int code = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return code;
}
#endif

// Runs orbimap with the arguments, started directly (no shell), its output
// captured in the folder, the plug-in's temp folder at temp (made when
// missing).
inline Outcome RunOrbimapWithTemp(const std::string& folder, const std::string& temp,
                                  const std::vector<std::string>& args) {
  std::filesystem::create_directories(temp);
  const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
  Outcome o;
  o.exitCode = Spawn(NativePath(ORBIMAP_CLI_PATH), args, EnvironmentWithTempFolder(NativePath(temp)), out, err);
  o.out = ReadText(out);
  o.err = ReadText(err);
  return o;
}

// The same with a fresh temp folder of the run's own.
inline Outcome RunOrbimap(const std::string& folder, const std::vector<std::string>& args) {
  const std::string temp = folder + "/plugin-temp";
  std::filesystem::remove_all(temp);
  return RunOrbimapWithTemp(folder, temp, args);
}

// A test that runs the program over a small panorama in a folder of its
// own, with the plug-in's temp folder (memory dots, undo, cached settings)
// inside it, for this process and the runs alike.
class OrbimapProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    previousTemp_ = PluginTempFolder();
    std::filesystem::create_directory(folder_ + "/temp");
    SetPluginTempFolder(NativePath(folder_ + "/temp"));
    input_ = folder_ + "/in.png";
    ASSERT_EQ(WriteImageFile(input_, SmoothPanoramaImage(128, 64, 3, false, 8)).status, ImageIoStatus::ok);
  }
  void TearDown() override { SetPluginTempFolder(previousTemp_); }

  // Runs orbimap over the input into output (none: no image) with the
  // arguments.
  Outcome Run(const std::string& output, const std::vector<std::string>& args) {
    std::vector<std::string> all;
    if (!output.empty()) all = {NativePath(input_), NativePath(folder_ + "/" + output)};
    all.insert(all.end(), args.begin(), args.end());
    return RunOrbimapWithTemp(folder_, folder_ + "/temp", all);
  }

  std::string File(const std::string& name) const { return NativePath(folder_ + "/" + name); }

  // A run that must fail with exitCode, saying says, and leave no result.
  void ExpectFailedRun(const std::vector<std::string>& args, int exitCode, const std::string& says) {
    SCOPED_TRACE(args.back());
    const Outcome o = Run("failed.png", args);
    EXPECT_EQ(o.exitCode, exitCode) << o.err;
    EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/failed.png"));
  }

  std::string folder_;
  std::string input_;
  std::string previousTemp_;
};
