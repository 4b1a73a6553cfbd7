// Tests only: reads the head of a JPEG stream byte by byte, independently of
// the library: its marker segments up to the first scan, the quantisation
// tables and the frame header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JpegSegment {
  uint8_t marker;             // the byte after FF
  size_t offset;              // of the FF
  uint32_t length;            // the length word (0 for SOI)
  std::vector<uint8_t> data;  // after the length word
};

// SOI and every segment up to and including SOS; empty when the stream does
// not start with SOI or a segment runs past the end.
inline std::vector<JpegSegment> JpegHeadSegments(const std::vector<uint8_t>& s) {
  std::vector<JpegSegment> out;
  if (s.size() < 2 || s[0] != 0xFF || s[1] != 0xD8) return out;
  out.push_back({0xD8, 0, 0, {}});
  size_t at = 2;
  while (at + 4 <= s.size() && s[at] == 0xFF) {
    JpegSegment seg;
    seg.marker = s[at + 1];
    seg.offset = at;
    seg.length = static_cast<uint32_t>(s[at + 2]) << 8 | s[at + 3];
    if (seg.length < 2 || at + 2 + seg.length > s.size()) return {};
    seg.data.assign(s.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    s.begin() + static_cast<std::ptrdiff_t>(at + 2 + seg.length));
    out.push_back(seg);
    at += 2 + seg.length;
    if (seg.marker == 0xDA) break;
  }
  return out;
}

// Natural 8 x 8 position of each zigzag index.
inline const int* JpegZigzagToNatural() {
  static const int order[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  return order;
}

// The 8-bit quantisation tables of the DQT segments, by table number, in
// natural order.
struct JpegQuantTables {
  bool present[4] = {};
  unsigned table[4][64] = {};
};

inline JpegQuantTables JpegQuantTablesOf(const std::vector<JpegSegment>& segments) {
  JpegQuantTables out;
  for (const JpegSegment& seg : segments) {
    if (seg.marker != 0xDB) continue;
    size_t at = 0;
    while (at + 65 <= seg.data.size()) {
      const int precision = seg.data[at] >> 4, id = seg.data[at] & 15;
      if (precision != 0 || id > 3) break;
      for (int k = 0; k < 64; ++k) out.table[id][JpegZigzagToNatural()[k]] = seg.data[at + 1 + k];
      out.present[id] = true;
      at += 65;
    }
  }
  return out;
}

// The frame header: size and each component's sampling byte (h << 4 | v).
struct JpegFrame {
  uint8_t marker = 0;  // C0 baseline, C1 extended, C2 progressive; 0 none
  int width = 0, height = 0;
  std::vector<uint8_t> sampling;
};

inline JpegFrame JpegFrameOf(const std::vector<JpegSegment>& segments) {
  JpegFrame f;
  for (const JpegSegment& seg : segments) {
    if (seg.marker < 0xC0 || seg.marker > 0xC2 || seg.data.size() < 6) continue;
    f.marker = seg.marker;
    f.height = seg.data[1] << 8 | seg.data[2];
    f.width = seg.data[3] << 8 | seg.data[4];
    for (int c = 0; c < seg.data[5] && 6 + 3 * c + 2 < static_cast<int>(seg.data.size()); ++c)
      f.sampling.push_back(seg.data[6 + 3 * c + 1]);
    break;
  }
  return f;
}

inline std::string JpegSegmentText(const JpegSegment& seg) { return std::string(seg.data.begin(), seg.data.end()); }
