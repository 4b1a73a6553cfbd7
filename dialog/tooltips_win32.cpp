// The tooltip windows of the main dialog: one of class "tooltips_class32"
// for every real control, and the zone tooltip over the whole client area
// that the self-drawn controls share.
#include <windows.h>

#include <commctrl.h>

#include "dialog/control_table.h"
#include "dialog/dialog_win32.h"
#include "dialog/tooltips.h"

namespace {

// Every text request fills this buffer (at most 259 characters).
constexpr int32_t kTipTextCapacity = 260;
char gTipText[kTipTextCapacity];
wchar_t gTipTextWide[kTipTextCapacity];

bool IsWindowsControlKind(int32_t kind) {
  return kind == kKindCheckBox || kind == kKindPushButton || kind == kKindIconButton || kind == kKindSwatch ||
         kind == kKindList;
}

HWND NewTooltipWindow(HWND dialog, DWORD exStyle, DWORD style) {
  return CreateWindowExA(exStyle, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, dialog, nullptr, DialogModule(), nullptr);
}

// A tooltip of its own for a real control: it watches the control's mouse
// messages and asks for its text.
HWND AddControlTooltip(int32_t id, HWND dialog, HWND item) {
  if (id == 0 || dialog == nullptr || item == nullptr) return nullptr;
  HWND tip = NewTooltipWindow(dialog, 0, WS_POPUP | TTS_ALWAYSTIP);
  if (tip == nullptr) return nullptr;
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return tip;
}

// The zone tooltip: transparent to the mouse, over the whole client area.
HWND CreateZoneTooltip(HWND dialog) {
  HWND tip = NewTooltipWindow(dialog, WS_EX_TRANSPARENT, WS_POPUP | TTS_NOPREFIX);
  if (tip == nullptr) return nullptr;
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRANSPARENT;
  tool.hwnd = dialog;
  tool.uId = 0;
  GetClientRect(dialog, &tool.rect);
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return tip;
}

int32_t ToolIndexOfWindow(const HWND items[], HWND control) {
  if (control == nullptr) return -1;
  for (int32_t id = 1; id < kControlIdCount; ++id)
    if (items[id] == control) return id;
  return -1;
}

}  // namespace

HWND CreateTooltips(HWND dialog, HWND items[]) {
  HWND zone = CreateZoneTooltip(dialog);
  items[0] = nullptr;
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    items[id] = GetDlgItem(dialog, id);
    if (items[id] != nullptr && IsWindowsControlKind(GetControlKind(id))) AddControlTooltip(id, dialog, items[id]);
  }
  return zone;
}

bool AnswerTooltipText(const MainDialog* dialog, const HWND items[], LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != TTN_GETDISPINFOA && header->code != TTN_GETDISPINFOW) return false;
  // A control's own tooltip names its window; the zone tooltip names none.
  int32_t control = 0;
  if (header->idFrom != 0) control = ToolIndexOfWindow(items, reinterpret_cast<HWND>(header->idFrom));
  const int32_t string = control < 0 ? 0 : TooltipStringId(dialog, control);
  gTipText[0] = '\0';
  if (string != 0 && LoadStringA(DialogModule(), static_cast<UINT>(string), gTipText, kTipTextCapacity) <= 0)
    gTipText[0] = '\0';
  if (header->code == TTN_GETDISPINFOA) {
    NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    info->lpszText = gTipText;
  } else {
    MultiByteToWideChar(CP_ACP, 0, gTipText, -1, gTipTextWide, kTipTextCapacity);
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    info->lpszText = gTipTextWide;
  }
  return true;
}
