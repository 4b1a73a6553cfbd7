// Writes the binary resource data that plugin.rc compiles into the plug-in:
//   generate_resources FOLDER   writes FOLDER/pipl.bin and FOLDER/terminology.bin
#include <cstdio>
#include <string>
#include <vector>

#include "resources/plugin_resources.h"

static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // With an element size of 1 the return value counts bytes, so a short write shows up as a
  // mismatch.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so it runs even after a failed write; it also flushes
  // buffered data, which can fail.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_resources FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  // The folder must already exist, since fopen creates no directories.
  if (!WriteFile(folder + "/pipl.bin", BuildPluginPropertyList()) ||
      !WriteFile(folder + "/terminology.bin", BuildTerminology())) {
    std::fprintf(stderr, "generate_resources: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
