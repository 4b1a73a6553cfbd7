// The Windows host's drawing of displayPixels into a device context (built
// and run on Windows only).
#ifdef _WIN32
#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "host/host_session.h"

namespace {

TEST(HostDisplayWin32, DrawsThePixelMapsRectIntoTheDeviceContext) {
  // A 6 x 4 top-down 32-bit bitmap, all black, selected into a memory DC.
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 6;
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);

  // A planar RGB map of 3 x 2 pixels; its right column (2 pixels) is shown
  // at row 1, column 4.
  uint8_t planar[3 * 6] = {10, 11, 12, 13, 14, 15,  20, 21, 22, 23, 24, 25,
                           30, 31, 32, 33, 34, 35};
  PixelMap map = {};
  map.bounds = VRect{0, 0, 2, 3};
  map.imageMode = kImageModeRGB;
  map.rowBytes = 3;
  map.colBytes = 1;
  map.planeBytes = 6;
  map.baseAddr = planar;
  const VRect shown{0, 2, 2, 3};
  ASSERT_EQ(DrawPixelMap(&map, &shown, 1, 4, dc), 0);
  GdiFlush();

  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  auto at = [&](int row, int col) { return pixels[row * 6 + col] & 0xFFFFFF; };
  EXPECT_EQ(at(1, 4), (12u << 16) | (22u << 8) | 32u);  // red, green, blue as 0xRRGGBB
  EXPECT_EQ(at(2, 4), (15u << 16) | (25u << 8) | 35u);
  EXPECT_EQ(at(1, 3), 0u);
  EXPECT_EQ(at(0, 4), 0u);
  EXPECT_EQ(at(3, 4), 0u);

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
#endif
