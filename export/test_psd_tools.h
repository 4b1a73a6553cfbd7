// Tests only: written Photoshop documents read back by psd-tools (Debian's
// python3-psd-tools), run as a program and never linked, and by the test's
// own reading of the section lengths.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_outside_tools.h"

// What psd-tools found in a document.
struct PsdProbe {
  bool read = false;
  std::string error;  // the reader's complaint when it could not read the file
  int version = 0, channels = 0, width = 0, height = 0, depth = 0, mode = 0;
  std::vector<int> resourceIds;  // in file order
  std::map<int, std::vector<uint8_t>> resourceBytes;  // the resources psd-tools keeps as bytes
  std::vector<std::string> taggedBlocks;  // keys of the layer and mask section's tagged blocks
  struct Layer {
    std::string name;
    int opacity = -1;
    int top = 0, left = 0, bottom = 0, right = 0;
    std::map<int, std::vector<uint8_t>> channels;  // by channel id, the decoded samples
  };
  std::vector<Layer> layers;
  std::vector<std::vector<uint8_t>> merged;  // the merged image's channels
};

inline const char kPsdProbeScript[] = R"PY(
import sys
from psd_tools.psd import PSD
def hx(b): return bytes(b).hex() or '-'
with open(sys.argv[1], 'rb') as f:
    psd = PSD.read(f)
h = psd.header
print('header', h.version, h.channels, h.width, h.height, h.depth, int(h.color_mode))
for key in psd.image_resources:
    data = psd.image_resources[key].data
    print('resource', int(key), hx(data) if isinstance(data, (bytes, bytearray)) else '-')
blocks = psd.layer_and_mask_information.tagged_blocks
if blocks is not None:
    for key in blocks:
        k = getattr(key, 'value', key)
        print('tagged', k.decode('latin-1') if isinstance(k, bytes) else k)
for i, (record, channels) in enumerate(psd._iter_layers()):
    print('layer', i, record.opacity, record.top, record.left, record.bottom, record.right, record.name)
    w, hgt = record.right - record.left, record.bottom - record.top
    for info, data in zip(record.channel_info, channels):
        print('channel', i, int(info.id), hx(data.get_data(w, hgt, h.depth)))
for c, plane in enumerate(psd.image_data.get_data(h)):
    print('merged', c, hx(plane))
)PY";

// The Python that has psd-tools ("" when none has it).
inline std::string PythonWithPsdTools() {
#ifdef _WIN32
  return "";
#else
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    int code = -1;
    RunOutsideTool(std::string(python) + " -c 'import psd_tools'", &code);
    if (code == 0) return python;
  }
  return "";
#endif
}

#define SKIP_WITHOUT_PSD_TOOLS()                                                                    \
  do {                                                                                              \
    if (PythonWithPsdTools().empty()) GTEST_SKIP() << "psd-tools (python3-psd-tools) is not installed"; \
  } while (0)

inline std::vector<uint8_t> HexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Only after SKIP_WITHOUT_PSD_TOOLS; scriptFolder receives the script.
inline PsdProbe ProbePsd(const std::string& path, const std::string& scriptFolder) {
  PsdProbe probe;
  const std::string script = scriptFolder + "/psd_probe.py";
  {
    std::ofstream out(script, std::ios::trunc);
    out << kPsdProbeScript;
  }
  int code = -1;
  const std::string text = RunOutsideTool(PythonWithPsdTools() + " '" + script + "' '" + path + "'", &code);
  if (code != 0) {
    probe.error = "psd-tools could not read " + path;
    return probe;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    if (what == "header") {
      in >> probe.version >> probe.channels >> probe.width >> probe.height >> probe.depth >> probe.mode;
    } else if (what == "resource") {
      int id;
      std::string hex;
      in >> id >> hex;
      probe.resourceIds.push_back(id);
      if (hex != "-") probe.resourceBytes[id] = HexBytes(hex);
    } else if (what == "tagged") {
      std::string key;
      in >> key;
      probe.taggedBlocks.push_back(key);
    } else if (what == "layer") {
      PsdProbe::Layer layer;
      int index;
      in >> index >> layer.opacity >> layer.top >> layer.left >> layer.bottom >> layer.right;
      std::getline(in, layer.name);
      if (!layer.name.empty() && layer.name[0] == ' ') layer.name.erase(0, 1);
      probe.layers.push_back(layer);
    } else if (what == "channel") {
      int index, id;
      std::string hex;
      in >> index >> id >> hex;
      if (index >= 0 && index < static_cast<int>(probe.layers.size())) probe.layers[index].channels[id] = HexBytes(hex);
    } else if (what == "merged") {
      int index;
      std::string hex;
      in >> index >> hex;
      probe.merged.push_back(HexBytes(hex));
    }
  }
  probe.read = true;
  return probe;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

inline uint32_t BigEndian16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 8 | b[at + 1];
}

// The four length fields of a document as they stand in the file, with the
// offset where each section starts (its length field).
struct PsdSections {
  bool whole = false;  // every section lies inside the file
  uint32_t colourModeData = 0, resources = 0, layerSection = 0;
  size_t resourcesAt = 0, layerSectionAt = 0, mergedAt = 0;
};

inline PsdSections PsdSectionsOf(const std::vector<uint8_t>& b) {
  PsdSections s;
  if (b.size() < 30) return s;
  size_t at = 26;
  s.colourModeData = BigEndian32(b, at);
  at += 4 + s.colourModeData;
  if (at + 4 > b.size()) return s;
  s.resourcesAt = at;
  s.resources = BigEndian32(b, at);
  at += 4 + s.resources;
  if (at + 4 > b.size()) return s;
  s.layerSectionAt = at;
  s.layerSection = BigEndian32(b, at);
  at += 4 + s.layerSection;
  if (at > b.size()) return s;
  s.mergedAt = at;
  s.whole = true;
  return s;
}

// The image resources by id, read block by block from the file: "8BIM", the
// id, the padded name, the size, the data and its pad byte.
inline std::map<int, std::vector<uint8_t>> PsdResourceBlocks(const std::vector<uint8_t>& b, const PsdSections& s) {
  std::map<int, std::vector<uint8_t>> blocks;
  size_t at = s.resourcesAt + 4;
  const size_t end = at + s.resources;
  while (at + 12 <= end && std::string(b.begin() + at, b.begin() + at + 4) == "8BIM") {
    const int id = static_cast<int>(BigEndian16(b, at + 4));
    size_t name = b[at + 6] + 1u;
    name += name & 1u;
    const size_t sizeAt = at + 6 + name;
    if (sizeAt + 4 > end) break;
    const uint32_t size = BigEndian32(b, sizeAt);
    if (sizeAt + 4 + size > end) break;
    blocks[id] = std::vector<uint8_t>(b.begin() + sizeAt + 4, b.begin() + sizeAt + 4 + size);
    at = sizeAt + 4 + size + (size & 1u);
  }
  return blocks;
}
