// The system's Save As and Open dialogs, explorer style and centred over
// their owner; the preset Open dialog carries a child template with the
// selected preset's thumbnail.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dialog/dialog_win32.h"
#include "dialog/file_dialogs.h"
#include "dialog/window_utils.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/settings_thumbnail.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// The child template's preview frame.
constexpr int32_t kPresetPreviewFrame = 123;

UINT_PTR CALLBACK CentreHookProc(HWND child, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) CentreOverParent(GetParent(child));
  return 0;
}

// The engine's settings thumbnail, resampled to the largest square that
// fits the frame and centred in it.
void DrawThumbnail(EngineState* engine, HWND child, HDC dc) {
  HWND frame = GetDlgItem(child, kPresetPreviewFrame);
  if (frame == nullptr || !EngineHasThumbnail(engine)) return;
  RECT r;
  GetWindowRect(frame, &r);
  MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&r), 2);
  const int32_t side = std::min(r.right - r.left, r.bottom - r.top) - 2;
  if (side <= 0) return;
  TiledImage* picture = ImageNew(engine, side, side, kPixelRGBA8, kWrapClamp, false, HostBufferProcs());
  if (picture == nullptr) return;
  CopyThumbnailOut(engine, picture);
  // A top-down 32-bit DIB, samples blue-green-red.
  std::vector<uint8_t> bits(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      uint32_t red, green, blue, alpha;
      ImageGetRGBA8(x, y, picture, 0, &red, &green, &blue, &alpha);
      uint8_t* q = bits.data() + (static_cast<size_t>(y) * side + x) * 4;
      q[0] = static_cast<uint8_t>(blue);
      q[1] = static_cast<uint8_t>(green);
      q[2] = static_cast<uint8_t>(red);
      q[3] = 255;
    }
  }
  ImageDestroy(&picture);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = side;
  info.bmiHeader.biHeight = -side;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int32_t left = (r.left + r.right - side) / 2;
  const int32_t top = (r.top + r.bottom - side) / 2;
  SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(side), static_cast<DWORD>(side), 0, 0, 0,
                    static_cast<UINT>(side), bits.data(), &info, DIB_RGB_COLORS);
}

EngineState* HookEngine(HWND child) {
  const OPENFILENAMEA* request = reinterpret_cast<const OPENFILENAMEA*>(GetWindowLongPtrA(child, DWLP_USER));
  return request != nullptr ? reinterpret_cast<EngineState*>(request->lCustData) : nullptr;
}

// On a new selection, the thumbnail of the file selected (the placeholder
// for one that is not a preset).
void OnPresetOpenNotify(HWND child, const OFNOTIFYA* notice) {
  if (notice->hdr.code != CDN_SELCHANGE) return;
  EngineState* engine = HookEngine(child);
  if (engine == nullptr) return;
  PathRecord record = {};
  const LRESULT length =
      SendMessageA(GetParent(child), CDM_GETFILEPATH, sizeof record.path, reinterpret_cast<LPARAM>(record.path));
  if (length <= 0 || length >= static_cast<LRESULT>(sizeof record.path)) return;
  FillThumbnailPlaceholder(engine);
  ReadPresetThumbnail(engine, &record);
  InvalidateRect(child, nullptr, TRUE);
}

UINT_PTR CALLBACK PresetOpenHookProc(HWND child, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOverParent(GetParent(child));
      SetWindowLongPtrA(child, DWLP_USER, lParam);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(child, &paint);
      if (EngineState* engine = HookEngine(child)) DrawThumbnail(engine, child, dc);
      EndPaint(child, &paint);
      return TRUE;
    }
    case WM_NOTIFY:
      OnPresetOpenNotify(child, reinterpret_cast<const OFNOTIFYA*>(lParam));
      return 0;
    case WM_DESTROY:
      return TRUE;
    default:
      return 0;
  }
}

}  // namespace

bool AskFileNameInWindow(HWND owner, MainDialog* dialog, const FileDialogRequest* request, char* path,
                         int32_t capacity) {
  char filter[160];
  BuildFileFilter(request->kind, filter, sizeof filter);
  char extension[16];
  const bool hasExtension = DefaultExtensionOfFilter(0, filter, extension, sizeof extension);
  OPENFILENAMEA ask = {};
  ask.lStructSize = sizeof ask;
  ask.hwndOwner = owner;
  ask.lpstrFilter = filter;
  ask.nFilterIndex = 1;
  ask.lpstrFile = path;
  ask.nMaxFile = static_cast<DWORD>(capacity);
  ask.lpstrInitialDir = request->folder != nullptr && request->folder[0] != '\0' ? request->folder : nullptr;
  ask.lpstrTitle = request->title;
  ask.lpstrDefExt = hasExtension ? extension : nullptr;
  // The host's current folder stays its own: a relative name the host
  // writes later must not land in the folder the user picked.
  ask.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  ask.lpfnHook = CentreHookProc;
  if (request->save) {
    ask.Flags |= OFN_OVERWRITEPROMPT;
    return GetSaveFileNameA(&ask) != FALSE;
  }
  ask.Flags |= OFN_FILEMUSTEXIST;
  // Presets show the thumbnail of the file selected beside the list.
  if (request->kind == kFileDialogPresets && dialog->engine != nullptr) {
    FillThumbnailPlaceholder(dialog->engine);
    ask.Flags |= OFN_ENABLETEMPLATE;
    ask.hInstance = DialogModule();
    ask.lpTemplateName = "FANCY_OPEN4";
    ask.lpfnHook = PresetOpenHookProc;
    ask.lCustData = reinterpret_cast<LPARAM>(dialog->engine);
  }
  return GetOpenFileNameA(&ask) != FALSE;
}

bool ChooseColourInWindow(HWND owner, const uint16_t current[3], uint16_t out[3]) {
  // The custom colours are kept for the process, all white at first.
  static COLORREF custom[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = owner;
  choose.rgbResult = RGBColor16ToColorref(current);
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT;
  if (!ChooseColorA(&choose)) return false;
  ColorrefToRGBColor16(choose.rgbResult, out);
  return true;
}
