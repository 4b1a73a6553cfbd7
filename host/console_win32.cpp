// Console checks, Ctrl-C, the process and pixel display of the Windows host.
#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_session.h"

namespace {

// Windows runs the control handler on a thread of its own while other threads call
// InterruptRequested, so the flag must be atomic.
std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  // Closing the console, logging off and shutting down go on to the next handler, as FALSE means
  // not handled.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The first break raises the abort flag; a second one ends the program.
  return g_interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void InstallInterruptHandler() {
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool InterruptRequested() {
  return g_interrupted.load();
}

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

int16_t DrawPixelMap(const PixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                     void* platformContext) {
  // Without a device context or pixels nothing is drawn, and the call still reports 0.
  if (!platformContext || !map || !srcRect || !map->baseAddr) return 0;
  const int32_t width = srcRect->right - srcRect->left;
  const int32_t height = srcRect->bottom - srcRect->top;
  if (width <= 0 || height <= 0) return 0;
  const bool grey = map->imageMode != kImageModeRGB;
  // A top-down 24-bit DIB, rows padded to four bytes, samples blue-green-red.
  const int32_t stride = (width * 3 + 3) & ~3;
  // The padding above turns a width of 3 into 12 bytes a row and a width of 5 into 16, not 15.
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * static_cast<size_t>(height));
  const uint8_t* base = static_cast<const uint8_t*>(map->baseAddr);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // srcRect uses the map's own coordinates, so with bounds.left 10 and srcRect.left 12 the
      // first column read is 2.
      const int32_t row = srcRect->top + y - map->bounds.top;
      const int32_t col = srcRect->left + x - map->bounds.left;
      const uint8_t* p = base + static_cast<intptr_t>(row) * map->rowBytes +
                         static_cast<intptr_t>(col) * map->colBytes;
      uint8_t* q = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      q[2] = p[0];
      // RGB samples lie planeBytes apart; the other modes repeat their first sample in all three
      // channels.
      q[1] = grey ? p[0] : p[map->planeBytes];
      q[0] = grey ? p[0] : p[2 * map->planeBytes];
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height marks the rows as top-down; a positive one would show the picture upside
  // down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int lines =
      SetDIBitsToDevice(static_cast<HDC>(platformContext), dstCol, dstRow,
                        static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
  // The result is the number of scan lines set, so zero means failure.
  return lines == 0 ? kHostErrorBadRequest : 0;
}

int64_t ProcessId() { return static_cast<int64_t>(GetCurrentProcessId()); }

// GetTempPathA takes TMP first.
std::string PluginTempFolder() {
  char value[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA("TMP", value, sizeof value);
  // When the buffer is too small, n is the size needed, and the value counts as unset.
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void SetPluginTempFolder(const std::string& folder) {
  // A null value deletes the variable instead of leaving it empty.
  SetEnvironmentVariableA("TMP", folder.empty() ? nullptr : folder.c_str());
}
