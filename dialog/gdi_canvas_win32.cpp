// The dialog's canvas over a device context, the module, its activation
// context and its bitmaps.
#include <algorithm>
#include <cstring>

#include "dialog/dialog_win32.h"
#include "dialog/self_drawn.h"

namespace {

// Resource ids index gBitmaps directly, so ids 0 to 255 can be held. Each slot is filled on first
// use by DialogBitmap and shared by all canvases until ReleaseDialogBitmaps.
constexpr int32_t kBitmapIdCount = 256;
HBITMAP gBitmaps[kBitmapIdCount] = {};
// The manifest resource of a library (ISOLATIONAWARE_MANIFEST_RESOURCE_ID).
constexpr WORD kManifestResource = 2;

GdiCanvas* Of(void* context) { return static_cast<GdiCanvas*>(context); }

// Moves a rectangle from dialog coordinates to those of the device context: with originX 100, a
// left edge of 120 becomes 20.
RECT Local(const GdiCanvas* c, DialogRect r) {
  return RECT{r.left - c->originX, r.top - c->originY, r.right - c->originX, r.bottom - c->originY};
}

// The label font: Arial, 8 points at 96 dots per inch, made for each text.
HFONT LabelFont() {
  // A negative height asks for the character height without internal leading: 8 * 96 / 72 is
  // 10.67, which MulDiv rounds to 11. The caller owns the font and must delete it.
  return CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

void FillLocal(HDC dc, RECT r, COLORREF colour) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Fill(void* context, DialogRect rect, uint32_t colour) {
  GdiCanvas* c = Of(context);
  FillLocal(c->dc, Local(c, rect), colour);
}

void Bevel(void* context, DialogRect rect, uint32_t topLeft, uint32_t bottomRight) {
  GdiCanvas* c = Of(context);
  const RECT r = Local(c, rect);
  if (r.left >= r.right || r.top >= r.bottom) return;
  // Four strips one pixel wide. The bottomRight pair is drawn last, so it also takes the top right
  // and bottom left corners.
  FillLocal(c->dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  FillLocal(c->dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillLocal(c->dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  FillLocal(c->dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void FocusFrame(void* context, DialogRect rect) {
  GdiCanvas* c = Of(context);
  const RECT r = Local(c, rect);
  // DrawFocusRect inverts pixels, so a second call with the same rectangle removes the frame.
  DrawFocusRect(c->dc, &r);
}

// False means that there was nothing to draw with or from; a bitmap lying wholly outside clip
// still counts as drawn.
bool Blit(void* context, int32_t x, int32_t y, int32_t bitmapId, DialogRect clip) {
  GdiCanvas* c = Of(context);
  HBITMAP bitmap = DialogBitmap(bitmapId);
  if (c->dc == nullptr || bitmap == nullptr) return false;
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) == 0) return false;
  // Only the part of the bitmap inside clip.
  const int32_t left = std::max<int32_t>(x, clip.left);
  const int32_t top = std::max<int32_t>(y, clip.top);
  const int32_t right = std::min<int32_t>(x + info.bmWidth, clip.right);
  const int32_t bottom = std::min<int32_t>(y + info.bmHeight, clip.bottom);
  if (left >= right || top >= bottom) return true;
  HDC memory = CreateCompatibleDC(c->dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(c->dc, left - c->originX, top - c->originY, right - left, bottom - top, memory, left - x, top - y, SRCCOPY);
  // The cached bitmap must leave the memory context before that is deleted: GDI lets a bitmap be
  // selected into only one context at a time, and the next Blit selects it again.
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}

int32_t MeasureText(void* context, const char* text) {
  GdiCanvas* c = Of(context);
  HFONT font = LabelFont();
  HGDIOBJ old = SelectObject(c->dc, font);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(c->dc, text, static_cast<int>(std::strlen(text)), &size);
  // GDI objects must not be deleted while selected, so the old font goes back first.
  SelectObject(c->dc, old);
  DeleteObject(font);
  return size.cx;
}

void Text(void* context, int32_t x, int32_t y, const char* text, uint32_t colour, DialogRect clip) {
  GdiCanvas* c = Of(context);
  HFONT font = LabelFont();
  HGDIOBJ old = SelectObject(c->dc, font);
  // Transparent mode keeps the background behind the letters. Mode, colour and font are all put
  // back below, since the context belongs to the caller.
  const int oldMode = SetBkMode(c->dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(c->dc, colour);
  const RECT r = Local(c, clip);
  ExtTextOutA(c->dc, x - c->originX, y - c->originY, ETO_CLIPPED, &r, text, static_cast<UINT>(std::strlen(text)),
              nullptr);
  SetTextColor(c->dc, oldColour);
  SetBkMode(c->dc, oldMode);
  SelectObject(c->dc, old);
  DeleteObject(font);
}

void* DisplayContext(void* context) { return Of(context)->dc; }

}  // namespace

void InitGdiCanvas(GdiCanvas* canvas, HDC dc, int32_t originX, int32_t originY) {
  // The functions are listed in the field order of DialogCanvas. The first value is the canvas's
  // own address, which Of turns back, so a GdiCanvas must stay where it was initialised.
  canvas->canvas = DialogCanvas{canvas, Fill, Bevel, FocusFrame, Blit, MeasureText, Text, DisplayContext};
  canvas->dc = dc;
  canvas->originX = originX;
  canvas->originY = originY;
}

HINSTANCE DialogModule() {
  HMODULE module = nullptr;
  // Looks the module up by an address inside it, which gives the library holding this code even
  // when another program hosts it. The reference count is unchanged, so nothing has to be freed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&DialogModule), &module);
  return module;
}

// The context is created once and kept. Since made is set before the attempt, a failed creation is
// not retried and later calls just return false. Only after true does the cookie belong to an
// activation that LeaveVisualStyles must end, on the same thread.
bool EnterVisualStyles(ULONG_PTR* cookie) {
  static HANDLE context = INVALID_HANDLE_VALUE;
  static bool made = false;
  if (!made) {
    made = true;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(DialogModule(), path, MAX_PATH);
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    request.hModule = DialogModule();
    request.lpResourceName = MAKEINTRESOURCEA(kManifestResource);
    context = CreateActCtxA(&request);
  }
  *cookie = 0;
  return context != INVALID_HANDLE_VALUE && ActivateActCtx(context, cookie) != FALSE;
}

void LeaveVisualStyles(ULONG_PTR cookie) { DeactivateActCtx(0, cookie); }

HBITMAP DialogBitmap(int32_t id) {
  if (id < 0 || id >= kBitmapIdCount) return nullptr;
  // A failed load leaves the slot null, so the next request tries again.
  if (gBitmaps[id] == nullptr) gBitmaps[id] = LoadBitmapA(DialogModule(), MAKEINTRESOURCEA(id));
  return gBitmaps[id];
}

void ReleaseDialogBitmaps() {
  for (HBITMAP& bitmap : gBitmaps) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    // An emptied slot lets DialogBitmap load the bitmap afresh if a dialog opens later.
    bitmap = nullptr;
  }
}
