// generate_dialog_resources FOLDER: writes the main dialog's resources into
// FOLDER: the dialog template DISSOLVESANSPARAM laid out from the control
// table, and every bitmap, icon and cursor that the dialogs name, drawn
// here from plain shapes (the background with the frames of the controls
// painted in from the control table); and dialog_resources.rc, the resource
// script that names them all. The build runs it for the plug-in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialog/control_table.h"
#include "projection/brick_model.h"

namespace {

// ---------------------------------------------------------------------------
// Pictures: straight RGBA in 0..1, shapes blended in with 4 x 4 samples per
// pixel.

struct Colour {
  float r, g, b, a;
};

constexpr Colour Rgb(int32_t rgb, float a = 1.0f) {
  return Colour{((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

constexpr Colour kClear = {0, 0, 0, 0};

struct Picture {
  int32_t width, height;
  std::vector<Colour> pixels;
};

Picture NewPicture(int32_t width, int32_t height, Colour fill) {
  return Picture{width, height, std::vector<Colour>(static_cast<size_t>(width) * height, fill)};
}

Colour& At(Picture& p, int32_t x, int32_t y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; }

void BlendPixel(Picture& p, int32_t x, int32_t y, Colour c, float coverage) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height || coverage <= 0.0f) return;
  Colour& d = At(p, x, y);
  const float a = c.a * coverage;
  const float out = a + d.a * (1.0f - a);
  if (out <= 0.0f) return;
  d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
  d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
  d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
  d.a = out;
}

// A shape is a test of a point in design units; scale maps design units to
// pixels. Only the pixels of the box (in pixels) are visited.
typedef std::function<bool(float, float)> Shape;

struct Box {
  int32_t left, top, right, bottom;
};

void Paint(Picture& p, const Shape& inside, Colour c, float scale = 1.0f, Box box = {-1, -1, -1, -1}) {
  if (box.left < 0 && box.right < 0) box = Box{0, 0, p.width, p.height};
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, p.width);
  box.bottom = std::min(box.bottom, p.height);
  for (int32_t y = box.top; y < box.bottom; ++y) {
    for (int32_t x = box.left; x < box.right; ++x) {
      int32_t hits = 0;
      for (int32_t sy = 0; sy < 4; ++sy)
        for (int32_t sx = 0; sx < 4; ++sx)
          if (inside((x + (sx + 0.5f) / 4.0f) / scale, (y + (sy + 0.5f) / 4.0f) / scale)) ++hits;
      BlendPixel(p, x, y, c, hits / 16.0f);
    }
  }
}

void FillBox(Picture& p, Box b, Colour c) {
  for (int32_t y = std::max(b.top, 0); y < std::min(b.bottom, p.height); ++y)
    for (int32_t x = std::max(b.left, 0); x < std::min(b.right, p.width); ++x) BlendPixel(p, x, y, c, 1.0f);
}

// A 1-pixel frame just inside the box.
void FrameBox(Picture& p, Box b, Colour topLeft, Colour bottomRight) {
  FillBox(p, Box{b.left, b.top, b.right, b.top + 1}, topLeft);
  FillBox(p, Box{b.left, b.top, b.left + 1, b.bottom}, topLeft);
  FillBox(p, Box{b.right - 1, b.top, b.right, b.bottom}, bottomRight);
  FillBox(p, Box{b.left, b.bottom - 1, b.right, b.bottom}, bottomRight);
}

Shape Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(float cx, float cy, float r, float w) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= w / 2; };
}

Shape Rect(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
    const float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
    return dx * dx + dy * dy <= radius * radius;
  };
}

// A stroke of width w from a to b with round ends.
Shape Segment(float ax, float ay, float bx, float by, float w) {
  return [=](float x, float y) {
    const float vx = bx - ax, vy = by - ay;
    const float length = vx * vx + vy * vy;
    float t = length > 0 ? ((x - ax) * vx + (y - ay) * vy) / length : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = x - (ax + t * vx), dy = y - (ay + t * vy);
    return dx * dx + dy * dy <= w * w / 4;
  };
}

Shape Polygon(std::vector<float> xy) {
  return [=](float x, float y) {
    bool inside = false;
    const size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

// An arc of a ring from angle a0 to a1 (radians, clockwise on the screen).
Shape Arc(float cx, float cy, float r, float w, float a0, float a1) {
  return [=](float x, float y) {
    if (std::fabs(std::hypot(x - cx, y - cy) - r) > w / 2) return false;
    float a = std::atan2(y - cy, x - cx);
    while (a < a0) a += 6.2831853f;
    return a <= a1;
  };
}

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Colour Mix(Colour a, Colour b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------------------
// Files.

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A 24-bit bottom-up bitmap, the picture laid over white.
std::vector<uint8_t> BitmapFile(const Picture& p) {
  const uint32_t row = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  const uint32_t data = row * static_cast<uint32_t>(p.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 14 + 40 + data);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(p.width));
  Put32(out, static_cast<uint32_t>(p.height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, data);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int32_t y = p.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < p.width; ++x) {
      const Colour c = p.pixels[static_cast<size_t>(y) * p.width + x];
      out.push_back(Byte(c.b * c.a + (1 - c.a)));
      out.push_back(Byte(c.g * c.a + (1 - c.a)));
      out.push_back(Byte(c.r * c.a + (1 - c.a)));
    }
    for (uint32_t pad = static_cast<uint32_t>(p.width) * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}

// One image of an icon or cursor file: 32-bit colour with alpha, then the
// 1-bit mask of its transparent pixels.
std::vector<uint8_t> IconImage(const Picture& p) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(p.width));
  Put32(out, static_cast<uint32_t>(p.height) * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int32_t y = p.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < p.width; ++x) {
      const Colour c = p.pixels[static_cast<size_t>(y) * p.width + x];
      out.push_back(Byte(c.b));
      out.push_back(Byte(c.g));
      out.push_back(Byte(c.r));
      out.push_back(Byte(c.a));
    }
  }
  const int32_t maskRow = ((p.width + 31) / 32) * 4;
  for (int32_t y = p.height - 1; y >= 0; --y) {
    std::vector<uint8_t> bits(static_cast<size_t>(maskRow), 0);
    for (int32_t x = 0; x < p.width; ++x)
      if (p.pixels[static_cast<size_t>(y) * p.width + x].a < 0.5f) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

// An icon file (type 1) of several sizes, or a cursor file (type 2) of one
// picture with its hot spot.
std::vector<uint8_t> IconFile(const std::vector<Picture>& pictures, uint16_t type, int32_t hotX = 0, int32_t hotY = 0) {
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, type);
  Put16(out, static_cast<uint32_t>(pictures.size()));
  std::vector<std::vector<uint8_t>> images;
  for (const Picture& p : pictures) images.push_back(IconImage(p));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    out.push_back(static_cast<uint8_t>(pictures[i].width));
    out.push_back(static_cast<uint8_t>(pictures[i].height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, type == 2 ? static_cast<uint32_t>(hotX) : 1);
    Put16(out, type == 2 ? static_cast<uint32_t>(hotY) : 32);
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// ---------------------------------------------------------------------------
// The look.

constexpr Colour kInk = Rgb(0x27313D);
constexpr Colour kPanel = Rgb(0xF6F8FA);
constexpr Colour kPanelEdge = Rgb(0xB4BFCC);
constexpr Colour kSunken = Rgb(0x8896A6);
constexpr Colour kBezel = Rgb(0x3A4452);
constexpr Colour kAccent = Rgb(0x2F6FB3);
constexpr Colour kAccentLight = Rgb(0x8DB8E6);
constexpr Colour kWarm = Rgb(0xE8741E);
constexpr Colour kWarmDark = Rgb(0x9A4A10);
constexpr Colour kGreen = Rgb(0x4E9A3A);
constexpr Colour kSky = Rgb(0x9CCBF0);

Box BoxOf(DialogRect r) { return Box{r.left, r.top, r.right, r.bottom}; }

Box Grow(Box b, int32_t by) { return Box{b.left - by, b.top - by, b.right + by, b.bottom + by}; }

Box UnionOf(const std::vector<int32_t>& ids) {
  Box u = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (int32_t id : ids) {
    const DialogRect r = GetControlLayoutRect(id);
    u = Box{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
  }
  return u;
}

void Panel(Picture& p, Box b) {
  const float radius = 6.0f;
  Paint(p, RoundRect(b.left, b.top, b.right, b.bottom, radius), kPanelEdge, 1.0f, Grow(b, 1));
  Paint(p, RoundRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, radius - 1), kPanel, 1.0f, b);
}

// The groups of controls that share a panel.
const std::vector<std::vector<int32_t>> kPanels = {
    {kIdLatitudeLabel, kIdLatitude, kIdLatitudeEdit, kIdLongitudeLabel, kIdLongitude, kIdLongitudeEdit, kIdSpinLabel,
     kIdSpin, kIdSpinEdit, kIdFovLabel, kIdFov, kIdFovEdit},
    {kIdFlip, kIdFlipLabel, kIdTabsLabel, kIdTabs, kIdTabsEdit, kIdSharpeningLabel, kIdSharpening, kIdSharpeningEdit},
    {kIdTabColourLabel, kIdTabColour, kIdLinesLabel, kIdLineColour, kIdBackdropLabel, kIdBackdropColour},
    {kIdTransparentGaps, kIdTransparentGapsLabel, kIdFaces, kIdFacesLabel, kIdDehalo, kIdDehaloLabel, kIdIndicatrix,
     kIdIndicatrixLabel, kIdAnamorphosis, kIdAnamorphosisLabel, kIdEdges, kIdEdgesLabel},
    {kIdQualityLabel, kIdQualityList, kIdNextQuality, kIdGridLabel, kIdGridList, kIdNextGrid},
    {kIdInputLabel, kIdInputList, kIdNextInput, kIdOutputLabel, kIdOutputList, kIdNextOutput, kIdGlueLabel,
     kIdGlueList, kIdNextGlue},
    {kIdLoadPreset, kIdSavePreset},
    {kIdLittlePlanet, kIdExportResult, kIdUndo, kIdResetOrientation, kIdDiceRightAngles, kIdDice,
     kIdExportCubeMap, kIdExportBrickSphere, kIdExportFaces},
    {kIdZoomOut, kIdZoomCaption, kIdZoomIn},
};

std::vector<int32_t> MemoryPanelIds() {
  std::vector<int32_t> ids(kDotControlIds, kDotControlIds + kMemoryDotCount);
  ids.push_back(kIdDotTile);
  return ids;
}

// 239: the whole client area with the frames of the controls.
Picture Background() {
  Picture p = NewPicture(kDialogWidth, kDialogHeight, kClear);
  for (int32_t y = 0; y < p.height; ++y) {
    const Colour row = Mix(Rgb(0xEEF1F5), Rgb(0xD9DFE7), static_cast<float>(y) / p.height);
    for (int32_t x = 0; x < p.width; ++x) At(p, x, y) = row;
  }
  // The divider between the settings and the preview.
  const int32_t previewBottom = GetControlLayoutRect(kIdPreview).bottom;
  FillBox(p, Box{343, 0, 344, previewBottom}, Rgb(0xC4CCD6));
  FillBox(p, Box{344, 0, 345, previewBottom}, Rgb(0xFFFFFF, 0.8f));
  // Panels stay clear of the client area's left edge and of the divider.
  auto panel = [&](Box b) {
    b = Grow(b, 3);
    b.left = std::max(b.left, 2);
    if (b.right <= 350) b.right = std::min(b.right, 341);
    Panel(p, b);
  };
  for (const auto& group : kPanels) panel(UnionOf(group));
  panel(UnionOf(MemoryPanelIds()));
  // Sunken edit boxes, raised shadows under the buttons and swatches.
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    const int32_t kind = GetControlKind(id);
    const Box b = BoxOf(GetControlLayoutRect(id));
    if (b.right <= b.left) continue;
    if (kind == kKindSliderEdit) {
      FrameBox(p, Box{b.left - 1, b.top - 1, b.right + 3, b.bottom + 3}, kSunken, Rgb(0xFFFFFF));
    } else if (kind == kKindPushButton || kind == kKindIconButton || kind == kKindSwatch || id == kIdZoomCaption) {
      FillBox(p, Box{b.left + 2, b.bottom, b.right + 1, b.bottom + 2}, Rgb(0x000000, 0.12f));
      FillBox(p, Box{b.right, b.top + 2, b.right + 2, b.bottom + 2}, Rgb(0x000000, 0.12f));
    }
  }
  // The preview's bezel, and the settings name's field.
  const Box preview = BoxOf(GetControlLayoutRect(kIdPreview));
  FillBox(p, preview, kBezel);
  const Box name = BoxOf(GetControlLayoutRect(kIdSettingsName));
  Paint(p, RoundRect(name.left, name.top, name.right, name.bottom, 4), kPanelEdge, 1.0f, Grow(name, 1));
  Paint(p, RoundRect(name.left + 1, name.top + 1, name.right - 1, name.bottom - 1, 3), Rgb(0xFFFFFF), 1.0f, name);
  return p;
}

// 177: a slider's track, on the panel's colour.
Picture SliderTrack() {
  Picture p = NewPicture(240, 12, kPanel);
  Paint(p, RoundRect(5, 4, 235, 8, 2), kSunken);
  Paint(p, RoundRect(6, 5, 234, 7, 1), Rgb(0xD3DAE3));
  for (int32_t k = 0; k <= 4; ++k) {
    const float x = 7 + k * 225.0f / 4.0f;
    Paint(p, Rect(x - 0.5f, 9, x + 0.5f, 12), kSunken);
  }
  return p;
}

// 120: the thumb.
Picture SliderThumb() {
  Picture p = NewPicture(12, 10, kPanel);
  Paint(p, RoundRect(0, 0, 12, 10, 3), kWarmDark);
  Paint(p, RoundRect(1, 1, 11, 9, 2), kWarm);
  Paint(p, Rect(3, 2, 9, 3), Rgb(0xFFFFFF, 0.45f));
  return p;
}

// The 8 x 8 memory-dot looks: hollow when empty, a disc when filled (green
// when kept, blue when kept for this run only), a light ring round the
// current one, darker while pressed.
Picture MemoryDot(int32_t state, bool kept, bool pressed) {
  Picture p = NewPicture(8, 8, kPanel);
  const Colour shade = Rgb(0x000000, pressed ? 0.35f : 0.0f);
  if (state == 0) {
    Paint(p, Ring(4, 4, 3.0f, 1.2f), kSunken);
    if (pressed) Paint(p, Disc(4, 4, 2.4f), Rgb(0xB4BFCC));
    return p;
  }
  const Colour fill = kept ? kGreen : kAccent;
  Paint(p, Disc(4, 4, 3.9f), state == 2 ? Rgb(0xF2B705) : Rgb(0x27313D));
  Paint(p, Disc(4, 4, state == 2 ? 2.6f : 3.1f), fill);
  Paint(p, Disc(3.2f, 3.0f, 1.0f), Rgb(0xFFFFFF, 0.5f));
  Paint(p, Disc(4, 4, 4.0f), shade);
  return p;
}

// 217: the tile's frame round its 88 x 88 thumbnail.
Picture TileFrame() {
  Picture p = NewPicture(96, 96, kPanel);
  Paint(p, RoundRect(0, 0, 96, 96, 4), kBezel);
  FillBox(p, Box{4, 4, 92, 92}, Rgb(0xFFFFFF));
  FrameBox(p, Box{3, 3, 93, 93}, Rgb(0x1E252E), Rgb(0x5A6676));
  return p;
}

// A globe with its graticule, in a unit square scaled by s.
void Globe(Picture& p, float cx, float cy, float r, float s) {
  Paint(p, Disc(cx, cy, r), kAccent, s);
  Paint(p, Disc(cx - r * 0.25f, cy - r * 0.25f, r * 0.7f), Rgb(0x5A98D6, 0.6f), s);
  const Shape globe = Disc(cx, cy, r * 0.98f);
  for (float f : {-0.5f, 0.0f, 0.5f}) {
    const float y = cy + f * r;
    const float half = std::sqrt(std::max(0.0f, r * r - (y - cy) * (y - cy)));
    Paint(p, Segment(cx - half, y, cx + half, y, r * 0.07f), Rgb(0xFFFFFF, 0.7f), s);
  }
  for (float k : {0.35f, 0.75f}) {
    const float rx = r * k;
    Paint(p, [=](float x, float y) {
      const float d = std::hypot((x - cx) / rx, (y - cy) / r);
      return globe(x, y) && std::fabs(d - 1.0f) * rx < r * 0.045f;
    }, Rgb(0xFFFFFF, 0.7f), s);
  }
  Paint(p, Segment(cx, cy - r, cx, cy + r, r * 0.07f), Rgb(0xFFFFFF, 0.7f), s);
  Paint(p, Ring(cx, cy, r, r * 0.08f), Rgb(0x1D4E82), s);
}

// 165: the logo, a globe in an orbit.
Picture Logo() {
  Picture p = NewPicture(24, 24, Rgb(0xEEF1F5));
  Globe(p, 12, 12, 8, 1);
  Paint(p, [](float x, float y) {
    const float u = (x - 12) * 0.94f + (y - 12) * 0.34f, v = -(x - 12) * 0.34f + (y - 12) * 0.94f;
    const float d = std::hypot(u / 11.0f, v / 4.0f);
    return std::fabs(d - 1.0f) < 0.09f && (v > 0 || std::hypot(x - 12, y - 12) > 8);
  }, kWarm);
  return p;
}

// 127, 136 and 192: the about box's banner, its little planet and its strip.
Picture AboutBanner() {
  Picture p = NewPicture(320, 80, kClear);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) At(p, x, y) = Mix(Rgb(0x1D3F6E), Rgb(0x6FA8DC), y / 80.0f + x / 1600.0f);
  for (int32_t k = 0; k < 40; ++k) {
    const float x = std::fmod(k * 97.13f, 320.0f), y = std::fmod(k * 37.7f, 60.0f);
    Paint(p, Disc(x, y, 0.7f + (k % 3) * 0.3f), Rgb(0xFFFFFF, 0.8f), 1.0f, Box{int32_t(x) - 2, int32_t(y) - 2, int32_t(x) + 3, int32_t(y) + 3});
  }
  Globe(p, 44, 40, 30, 1);
  Paint(p, Arc(44, 40, 36, 2.5f, -2.6f, 0.6f), kWarm);
  for (int32_t k = 0; k < 5; ++k) Globe(p, 110 + k * 44.0f, 40, 10 + k * 1.5f, 1);
  return p;
}

Picture AboutPlanet() {
  Picture p = NewPicture(64, 64, kClear);
  Paint(p, Disc(32, 32, 31), kSky);
  Paint(p, Disc(32, 32, 16), kGreen);
  for (int32_t k = 0; k < 8; ++k) {
    const float a = k * 0.785398f;
    const float x = 32 + std::cos(a) * 16, y = 32 + std::sin(a) * 16;
    Paint(p, Segment(x, y, 32 + std::cos(a) * 24, 32 + std::sin(a) * 24, 2.2f), Rgb(0x6B4A2B));
    Paint(p, Disc(32 + std::cos(a) * 25, 32 + std::sin(a) * 25, 3.4f), Rgb(0x2E7D32));
  }
  Paint(p, Ring(32, 32, 31, 1.5f), Rgb(0x1D4E82));
  return p;
}

Picture AboutStrip() {
  Picture p = NewPicture(320, 16, kClear);
  for (int32_t x = 0; x < p.width; ++x)
    for (int32_t y = 0; y < p.height; ++y) At(p, x, y) = Mix(Rgb(0xFFFFFF), Rgb(0xDCE6F2), x / 320.0f);
  for (int32_t k = 0; k < 20; ++k)
    Paint(p, Disc(8 + k * 16.0f, 8, 2.0f + (k % 5) * 0.8f), Mix(kAccent, kWarm, k / 19.0f), 1.0f,
          Box{k * 16, 0, k * 16 + 16, 16});
  return p;
}

// 248: the info box's map of the dialog, its controls drawn by kind.
Picture DialogMap() {
  constexpr float kScale = 0.4f;
  const Picture full = Background();
  Picture p = NewPicture(346, 258, kClear);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x)
      At(p, x, y) = full.pixels[static_cast<size_t>(std::min(int32_t(y / kScale), kDialogHeight - 1)) * kDialogWidth +
                                std::min(int32_t(x / kScale), kDialogWidth - 1)];
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    const DialogRect r = GetControlLayoutRect(id);
    if (r.right <= r.left) continue;
    Colour c = kClear;
    switch (GetControlKind(id)) {
      case kKindSlider: c = kWarm; break;
      case kKindSliderEdit: c = Rgb(0xFFFFFF); break;
      case kKindCheckBox: c = Rgb(0xFFFFFF); break;
      case kKindPushButton:
      case kKindIconButton: c = Rgb(0xC9D2DC); break;
      case kKindSwatch: c = kAccentLight; break;
      case kKindList: c = Rgb(0xFFFFFF); break;
      case kKindLabel: c = Rgb(0x8896A6, 0.5f); break;
      case kKindMemoryDot: c = kGreen; break;
      default: break;
    }
    if (id == kIdPreview) {
      c = Rgb(0xFFFFFF);
    }
    if (c.a == 0.0f) continue;
    const float x0 = r.left * kScale, y0 = r.top * kScale, x1 = r.right * kScale, y1 = r.bottom * kScale;
    Paint(p, Rect(x0, y0, x1, std::max(y1, y0 + 2)), c);
    if (id == kIdPreview) Globe(p, (x0 + x1) / 2, (y0 + y1) / 2, 60, 1);
  }
  return p;
}

// 172..176 and 181..187: a brick of each of the twelve colours.
Picture BrickSwatch(int32_t colour) {
  const BrickPaletteEntry& entry = BrickPaletteColour(colour);
  const Colour fill = {entry.display[0] / 255.0f, entry.display[1] / 255.0f, entry.display[2] / 255.0f, 1};
  Picture p = NewPicture(20, 14, kClear);
  Paint(p, Rect(1, 4, 19, 13), kInk);
  Paint(p, Rect(2, 5, 18, 12), fill);
  for (float x : {6.0f, 14.0f}) {
    Paint(p, Rect(x - 3, 1, x + 3, 5), kInk);
    Paint(p, Rect(x - 2, 2, x + 2, 5), Mix(fill, Rgb(0xFFFFFF), 0.25f));
  }
  return p;
}

// ---------------------------------------------------------------------------
// Icons, drawn on a 24-unit square.

typedef void (*IconPainter)(Picture& p, float s);

void MagnifierBase(Picture& p, float s) {
  Paint(p, Segment(14.5f, 14.5f, 21, 21, 4.0f), kInk, s);
  Paint(p, Disc(10, 10, 8), kInk, s);
  Paint(p, Disc(10, 10, 6), Rgb(0xE9F2FB), s);
}

void ZoomIn(Picture& p, float s) {
  MagnifierBase(p, s);
  Paint(p, Union(Rect(6, 9, 14, 11), Rect(9, 6, 11, 14)), kAccent, s);
}

void ZoomOut(Picture& p, float s) {
  MagnifierBase(p, s);
  Paint(p, Rect(6, 9, 14, 11), kAccent, s);
}

void ResetOrientation(Picture& p, float s) {
  Paint(p, Ring(12, 12, 8, 2.2f), kInk, s);
  Paint(p, Union(Rect(11, 1, 13, 8), Rect(11, 16, 13, 23)), kInk, s);
  Paint(p, Union(Rect(1, 11, 8, 13), Rect(16, 11, 23, 13)), kInk, s);
  Paint(p, Disc(12, 12, 2.5f), kWarm, s);
}

void Die(Picture& p, float s, const std::vector<float>& pips) {
  Paint(p, RoundRect(3, 3, 21, 21, 4), kInk, s);
  Paint(p, RoundRect(4.5f, 4.5f, 19.5f, 19.5f, 3), Rgb(0xFFFFFF), s);
  for (size_t i = 0; i + 1 < pips.size(); i += 2) Paint(p, Disc(pips[i], pips[i + 1], 1.8f), kInk, s);
}

void DiceRightAngles(Picture& p, float s) {
  Die(p, s, {8, 8, 16, 8, 8, 16, 16, 16});
  Paint(p, Union(Rect(16, 13, 23, 15), Rect(21, 13, 23, 23)), kWarm, s);
}

void Dice(Picture& p, float s) { Die(p, s, {8, 8, 16, 8, 12, 12, 8, 16, 16, 16}); }

void BrickSphere(Picture& p, float s) {
  Paint(p, Rect(3, 10, 21, 21), kInk, s);
  Paint(p, Rect(4.5f, 11.5f, 19.5f, 19.5f), Rgb(0xD9342B), s);
  for (float x : {8.0f, 16.0f}) {
    Paint(p, Rect(x - 3.5f, 5, x + 3.5f, 11), kInk, s);
    Paint(p, Rect(x - 2, 6.5f, x + 2, 11.5f), Rgb(0xF06A60), s);
  }
}

void NextArrow(Picture& p, float s) {
  Paint(p, Polygon({6, 4, 19, 12, 6, 20}), kInk, s);
  Paint(p, Polygon({8, 8, 15.5f, 12, 8, 16}), kAccent, s);
}

void ExportResult(Picture& p, float s) {
  Paint(p, Rect(2, 4, 17, 19), kInk, s);
  Paint(p, Rect(3.5f, 5.5f, 15.5f, 17.5f), kSky, s);
  Paint(p, Polygon({3.5f, 17.5f, 8, 11, 11, 14, 13, 12, 15.5f, 17.5f}), kGreen, s);
  Paint(p, Segment(13, 15, 21, 7, 2.4f), kWarm, s);
  Paint(p, Polygon({22.5f, 4.5f, 22.5f, 11, 16, 4.5f}), kWarm, s);
}

void CubeMap(Picture& p, float s) {
  Paint(p, Polygon({12, 2, 21, 7, 12, 12, 3, 7}), Rgb(0x8DB8E6), s);
  Paint(p, Polygon({3, 7, 12, 12, 12, 22, 3, 17}), kAccent, s);
  Paint(p, Polygon({21, 7, 12, 12, 12, 22, 21, 17}), Rgb(0x1D4E82), s);
  for (const auto& e : std::vector<std::vector<float>>{{12, 2, 21, 7}, {21, 7, 12, 12}, {12, 12, 3, 7}, {3, 7, 12, 2},
                                                        {3, 7, 3, 17}, {3, 17, 12, 22}, {12, 22, 21, 17}, {21, 17, 21, 7},
                                                        {12, 12, 12, 22}})
    Paint(p, Segment(e[0], e[1], e[2], e[3], 1.2f), kInk, s);
}

void PolyhedronFaces(Picture& p, float s) {
  Paint(p, Polygon({12, 2, 22, 20, 2, 20}), kWarm, s);
  Paint(p, Polygon({12, 20, 7, 11, 17, 11}), Rgb(0xF4B183), s);
  for (const auto& e : std::vector<std::vector<float>>{{12, 2, 22, 20}, {22, 20, 2, 20}, {2, 20, 12, 2},
                                                        {7, 11, 17, 11}, {17, 11, 12, 20}, {12, 20, 7, 11}})
    Paint(p, Segment(e[0], e[1], e[2], e[3], 1.3f), kInk, s);
}

void Info(Picture& p, float s) {
  Paint(p, Disc(12, 12, 10), kAccent, s);
  Paint(p, Disc(12, 7, 1.8f), Rgb(0xFFFFFF), s);
  Paint(p, RoundRect(10.3f, 10, 13.7f, 18.5f, 1), Rgb(0xFFFFFF), s);
}

void PresetsGallery(Picture& p, float s) {
  for (int32_t k = 0; k < 4; ++k) {
    const float x = 3 + (k % 2) * 10.0f, y = 3 + (k / 2) * 10.0f;
    Paint(p, Rect(x, y, x + 8, y + 8), kInk, s);
    Paint(p, Rect(x + 1.3f, y + 1.3f, x + 6.7f, y + 6.7f), k % 3 == 0 ? kAccentLight : Rgb(0xF4B183), s);
  }
}

void LoadPreset(Picture& p, float s) {
  Paint(p, Polygon({2, 6, 9, 6, 11, 8, 21, 8, 21, 20, 2, 20}), kInk, s);
  Paint(p, Polygon({3.5f, 9.5f, 19.5f, 9.5f, 19.5f, 18.5f, 3.5f, 18.5f}), Rgb(0xF2C94C), s);
  Paint(p, Polygon({3.5f, 18.5f, 7, 12, 23, 12, 19.5f, 18.5f}), Rgb(0xF7DC8B), s);
}

void SavePreset(Picture& p, float s) {
  Paint(p, Polygon({3, 3, 18, 3, 21, 6, 21, 21, 3, 21}), kInk, s);
  Paint(p, Polygon({4.5f, 4.5f, 17.5f, 4.5f, 19.5f, 6.5f, 19.5f, 19.5f, 4.5f, 19.5f}), kAccent, s);
  Paint(p, Rect(7, 4.5f, 16, 10), Rgb(0xFFFFFF), s);
  Paint(p, Rect(13, 5.5f, 15, 9), kInk, s);
  Paint(p, Rect(7, 13, 17, 19.5f), Rgb(0xE9F2FB), s);
}

void Undo(Picture& p, float s) {
  Paint(p, Arc(13, 13, 7, 3, -3.1f, 1.6f), kInk, s);
  Paint(p, Polygon({1.5f, 13, 9.5f, 13, 5.5f, 7}), kInk, s);
}

void LittlePlanet(Picture& p, float s) {
  Paint(p, Disc(12, 12, 11), kSky, s);
  Paint(p, Disc(12, 12, 6), kGreen, s);
  for (int32_t k = 0; k < 6; ++k) {
    const float a = k * 1.047f + 0.3f;
    Paint(p, Disc(12 + std::cos(a) * 8, 12 + std::sin(a) * 8, 1.8f), Rgb(0x2E7D32), s);
  }
  Paint(p, Ring(12, 12, 11, 1.3f), Rgb(0x1D4E82), s);
}

void Warning(Picture& p, float s) {
  Paint(p, Polygon({12, 1.5f, 23, 21.5f, 1, 21.5f}), kInk, s);
  Paint(p, Polygon({12, 4.5f, 20.5f, 20, 3.5f, 20}), Rgb(0xF2C94C), s);
  Paint(p, RoundRect(10.8f, 8.5f, 13.2f, 15.5f, 1), kInk, s);
  Paint(p, Disc(12, 17.8f, 1.3f), kInk, s);
}

struct IconDrawing {
  int32_t id;
  IconPainter paint;
};

const IconDrawing kIcons[] = {
    {5, ZoomIn},           {169, ZoomOut},        {225, ResetOrientation}, {229, DiceRightAngles},
    {230, BrickSphere},    {231, NextArrow},      {232, ExportResult},     {233, CubeMap},
    {234, PolyhedronFaces}, {235, Info},          {236, PresetsGallery},   {237, Dice},
    {240, LoadPreset},     {241, SavePreset},     {242, Undo},             {247, LittlePlanet},
    {148, Warning},
};

Picture DrawIcon(IconPainter paint, int32_t side) {
  Picture p = NewPicture(side, side, kClear);
  paint(p, side / 24.0f);
  return p;
}

// ---------------------------------------------------------------------------
// Cursors 107 (a closed hand, while panning) and 108 (an open hand over a
// preview that pans), 32 x 32 with the hot spot in the middle.

Shape OpenHand() {
  Shape hand = RoundRect(9, 14, 23, 27, 4);
  for (int32_t k = 0; k < 4; ++k) {
    const float x = 10.5f + k * 3.7f;
    hand = Union(hand, Segment(x, 16, x, 5.5f + std::fabs(k - 1.5f) * 1.5f, 3.4f));
  }
  return Union(hand, Segment(10, 21, 4.5f, 14.5f, 3.6f));
}

Shape ClosedHand() {
  Shape hand = RoundRect(9, 12, 23, 25, 4);
  for (int32_t k = 0; k < 4; ++k) {
    const float x = 10.7f + k * 3.5f;
    hand = Union(hand, Segment(x, 13, x, 10, 3.4f));
  }
  return Union(hand, Segment(10, 18, 7, 15, 3.4f));
}

Shape Grown(Shape shape, float by) {
  return [=](float x, float y) {
    for (int32_t k = 0; k < 8; ++k) {
      const float a = k * 0.785398f;
      if (shape(x + std::cos(a) * by, y + std::sin(a) * by)) return true;
    }
    return shape(x, y);
  };
}

Picture Cursor(Shape hand) {
  Picture p = NewPicture(32, 32, kClear);
  Paint(p, Grown(hand, 1.2f), Rgb(0x000000));
  Paint(p, hand, Rgb(0xFFFFFF));
  return p;
}

// ---------------------------------------------------------------------------
// The template of the main dialog, in dialog units of its 8-point font.

int32_t UnitsX(int32_t pixels) { return static_cast<int32_t>(std::lround(pixels * 4.0 / 6.0)); }
int32_t UnitsY(int32_t pixels) { return static_cast<int32_t>(std::lround(pixels * 8.0 / 13.0)); }

std::string Place(DialogRect r) {
  char text[64];
  std::snprintf(text, sizeof text, "%d, %d, %d, %d", UnitsX(r.left), UnitsY(r.top), UnitsX(r.right - r.left),
                UnitsY(r.bottom - r.top));
  return text;
}

std::string ControlLine(int32_t id, DialogRect r) {
  const std::string n = std::to_string(id);
  switch (GetControlKind(id)) {
    case kKindPushButton:
      return id == kIdOk ? "  DEFPUSHBUTTON \"&OK\", " + n + ", " + Place(r)
                         : "  PUSHBUTTON \"&Cancel\", " + n + ", " + Place(r);
    case kKindIconButton:
      return "  CONTROL \"\", " + n + ", \"Button\", BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, " + Place(r);
    case kKindSwatch:
      return "  CONTROL \"\", " + n + ", \"Button\", BS_OWNERDRAW | WS_TABSTOP, " + Place(r);
    case kKindCheckBox:
      return "  CONTROL \"\", " + n + ", \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, " + Place(r);
    case kKindList:
      r.bottom = r.top + kDialogHeight;
      return "  COMBOBOX " + n + ", " + Place(r) + ", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP";
    case kKindSliderEdit:
      return "  EDITTEXT " + n + ", " + Place(r) + ", ES_AUTOHSCROLL";
    case kKindLogo:
      return "  CONTROL 165, " + n + ", \"Static\", SS_BITMAP, " + Place(r);
    default:
      if (id == kIdZoomCaption) return "  PUSHBUTTON \"%\", " + n + ", " + Place(r);
      // Hidden statics only lend the dialog their rectangles.
      return "  CONTROL \"\", " + n + ", \"Static\", SS_LEFT | NOT WS_VISIBLE, " + Place(r);
  }
}

std::string MainTemplate() {
  struct Entry {
    int32_t id;
    DialogRect rect;
  };
  std::vector<Entry> entries;
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    const DialogRect r = GetControlLayoutRect(id);
    if (r.right > r.left) entries.push_back(Entry{id, r});
  }
  // The tab order runs from the top down, then from the left.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
  });
  std::string text = "DISSOLVESANSPARAM DIALOGEX 0, 0, " + std::to_string(UnitsX(kDialogWidth)) + ", " +
                     std::to_string(UnitsY(kDialogHeight)) +
                     "\nSTYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN\n"
                     "CAPTION \"Orbimap 2\"\nFONT 8, \"MS Sans Serif\"\nBEGIN\n";
  for (const Entry& e : entries) text += ControlLine(e.id, e.rect) + "\n";
  return text + "END\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_dialog_resources FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::string script =
      "// Generated by generate_dialog_resources from the control table: do not edit.\n#include <windows.h>\n\n";
  bool ok = true;
  auto bitmap = [&](int32_t id, const Picture& p) {
    const std::string name = "bitmap" + std::to_string(id) + ".bmp";
    ok = WriteFile(folder + "/" + name, BitmapFile(p)) && ok;
    script += std::to_string(id) + " BITMAP \"" + folder + "/" + name + "\"\n";
  };
  bitmap(kBitmapBackground, Background());
  bitmap(kBitmapSliderTrack, SliderTrack());
  bitmap(kBitmapSliderThumb, SliderThumb());
  bitmap(kBitmapTileFrame, TileFrame());
  bitmap(165, Logo());
  bitmap(127, AboutBanner());
  bitmap(136, AboutPlanet());
  bitmap(192, AboutStrip());
  bitmap(248, DialogMap());
  // The dot looks by state (empty, filled, current), kept flag and press.
  const struct {
    int32_t id, state;
    bool kept, pressed;
  } dots[] = {{203, 0, false, false}, {210, 0, false, true}, {215, 1, true, false}, {216, 1, true, true},
              {213, 1, false, false}, {214, 1, false, true}, {208, 2, true, false}, {212, 2, true, true},
              {202, 2, false, false}, {211, 2, false, true}};
  for (const auto& d : dots) bitmap(d.id, MemoryDot(d.state, d.kept, d.pressed));
  for (int32_t k = 0; k < 12; ++k) bitmap(k < 5 ? 172 + k : 181 + (k - 5), BrickSwatch(k + 1));
  for (const IconDrawing& icon : kIcons) {
    const std::string name = "icon" + std::to_string(icon.id) + ".ico";
    std::vector<Picture> sizes = {DrawIcon(icon.paint, 16), DrawIcon(icon.paint, 24), DrawIcon(icon.paint, 32)};
    ok = WriteFile(folder + "/" + name, IconFile(sizes, 1)) && ok;
    script += std::to_string(icon.id) + " ICON \"" + folder + "/" + name + "\"\n";
  }
  const struct {
    int32_t id;
    Shape hand;
  } cursors[] = {{107, ClosedHand()}, {108, OpenHand()}};
  for (const auto& c : cursors) {
    const std::string name = "cursor" + std::to_string(c.id) + ".cur";
    ok = WriteFile(folder + "/" + name, IconFile({Cursor(c.hand)}, 2, 16, 16)) && ok;
    script += std::to_string(c.id) + " CURSOR \"" + folder + "/" + name + "\"\n";
  }
  script += "\n" + MainTemplate();
  std::vector<uint8_t> bytes(script.begin(), script.end());
  ok = WriteFile(folder + "/dialog_resources.rc", bytes) && ok;
  if (!ok) std::fprintf(stderr, "generate_dialog_resources: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
