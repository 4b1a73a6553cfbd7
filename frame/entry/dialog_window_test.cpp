// The preview dialog in its window (built and run on Windows only, under
// wine on a virtual display): whole filter runs through the host's session
// in this process with a host window as the dialog's parent, played by a
// driver on the dialog's thread. A thread timer, set before the run, takes
// one step of a scenario per tick while the dialog's modal loop runs; the
// steps post the messages a user's clicks, drags and keys would, and check
// the settings, the controls and what the host was asked to show.
#ifdef _WIN32
#include <windows.h>

#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/boxes.h"
#include "dialog/control_table.h"
#include "dialog/memory_dots.h"
#include "dialog/progress.h"
#include "dialog/self_drawn.h"
#include "frame/dialog_state.h"
#include "frame/engine_state.h"
#include "frame/entry/plugin_main.h"
#include "frame/parameter_record.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "platform/files.h"
#include "platform/test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kTickMilliseconds = 50;
// A scenario that has not ended by then is cancelled and fails.
constexpr DWORD kScenarioTimeout = 60000;
// The thumb's colour of the generated slider bitmaps.
constexpr COLORREF kThumbColour = RGB(0xE8, 0x74, 0x1E);

// One step runs per tick until it answers true.
typedef std::function<bool()> Step;

struct Scenario {
  std::vector<Step> steps;
  size_t next = 0;
  bool busy = false;
  DWORD started = 0;
  bool timedOut = false;
};

Scenario* gScenario = nullptr;

HWND Dialog() { return static_cast<HWND>(gDialogRunState.mainWindow); }
HWND Item(int32_t id) { return GetDlgItem(Dialog(), id); }

HWND OwnedDialog(const char* title = nullptr);
HWND WindowOverTheDialog();

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Scenario* s = gScenario;
  // A step that runs a modal loop of its own sees no further ticks.
  if (s == nullptr || s->busy) return;
  if (GetTickCount() - s->started > kScenarioTimeout) {
    // The windows over the dialog are cancelled first, one a tick.
    if (HWND top = WindowOverTheDialog()) {
      PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
    } else if (!s->timedOut && Dialog() != nullptr) {
      PostMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kIdCancel, 0), 0);
      s->timedOut = true;
    }
    return;
  }
  if (s->next >= s->steps.size()) return;
  s->busy = true;
  if (s->steps[s->next]()) ++s->next;
  s->busy = false;
}

std::string ItemText(HWND window, int32_t id) {
  char text[256] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void PostMouse(UINT message, int32_t x, int32_t y, WPARAM keys) {
  PostMessageA(Dialog(), message, keys, MAKELPARAM(x, y));
}

POINT CentreOf(int32_t id) {
  const DialogRect r = GetItemRect(id);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A step that waits until a moment has passed since it first ran.
Step Wait(DWORD milliseconds) {
  auto since = std::make_shared<DWORD>(0);
  return [=] {
    if (*since == 0) *since = GetTickCount();
    return GetTickCount() - *since >= milliseconds;
  };
}

// The pointer column whose drag gives the slider that value.
int32_t SliderColumn(int32_t id, int32_t value) {
  const DialogRect r = GetItemRect(id);
  const ControlDescriptor d = GetControlDescriptor(id);
  for (int32_t x = r.left - 4; x <= r.right + 4; ++x)
    if (SliderValueAt(r, x - 4, d.minimum, d.maximum) == value) return x;
  return -1;
}

// The dialog's client area as it shows now, as top-down 32-bit pixels.
struct Shot {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  COLORREF At(int32_t x, int32_t y) const {
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
  }
};

Shot TakeShot(HWND window) {
  Shot shot;
  RECT client;
  GetClientRect(window, &client);
  shot.width = client.right;
  shot.height = client.bottom;
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, dc, 0, 0, SRCCOPY);
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * shot.height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return shot;
}

// A 24-bit bitmap file of the shot.
void SaveShot(const Shot& shot, const std::string& path) {
  const uint32_t row = (static_cast<uint32_t>(shot.width) * 3 + 3) & ~3u;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = shot.width;
  header.biHeight = shot.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = row * static_cast<uint32_t>(shot.height);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&header, sizeof header, 1, f);
  std::vector<uint8_t> line(row, 0);
  for (int32_t y = shot.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
      line[x * 3] = static_cast<uint8_t>(p);
      line[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      line[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
    }
    std::fwrite(line.data(), 1, row, f);
  }
  std::fclose(f);
}

// The Unix name of a file (wine's own call); "" outside wine.
std::string UnixName(const std::string& path) {
  typedef char*(CDECL * UnixNameOf)(LPCWSTR);
  const UnixNameOf unixName = reinterpret_cast<UnixNameOf>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return "";
  char* name = unixName(fs::absolute(path).wstring().c_str());
  if (name == nullptr) return "";
  const std::string unix = name;
  HeapFree(GetProcessHeap(), 0, name);
  return unix;
}

// A Unix shell command that writes the file, run outside wine: wine starts
// Unix programs too but cannot wait for them, so the file is awaited until
// its size settles. False when it was not written.
bool RunUnixCommandFor(const std::string& command, const std::string& path) {
  std::string line = "/bin/sh -c \"" + command + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::error_code ec;
  uintmax_t size = 0;
  for (int32_t wait = 0; wait < 150; ++wait) {
    Sleep(100);
    const uintmax_t now = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    if (now > 0 && now == size) return true;
    size = now;
  }
  return false;
}

// The whole virtual display, through the X server's own screenshot tool;
// nothing where it is not installed.
void CaptureDisplay(const std::string& path) {
  const std::string unix = UnixName(path);
  if (unix.empty() || !fs::exists("/usr/bin/import")) return;
  if (!RunUnixCommandFor("/usr/bin/import -window root '" + unix + "'", path))
    ADD_FAILURE() << "no picture of the display in " << path;
}

// What ImageMagick's identify reads of a document's first image: its width,
// height and depth ("" where identify is not installed).
std::string IdentifyDocument(const std::string& path) {
  const std::string unix = UnixName(path);
  const std::string answer = path + ".identify";
  if (unix.empty() || !fs::exists("/usr/bin/identify")) return "";
  const std::string unixAnswer = UnixName(answer);
  RunUnixCommandFor("/usr/bin/identify -format '%w %h %z' '" + unix + "[0]' > '" + unixAnswer + ".part' 2>&1; mv '" +
                        unixAnswer + ".part' '" + unixAnswer + "'",
                    answer);
  std::FILE* f = std::fopen(answer.c_str(), "rb");
  if (f == nullptr) return "no answer from identify";
  char text[256] = {};
  std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  return text;
}

// A shown top-level dialog window that the dialog owns (with the title,
// when one is given).
HWND OwnedDialog(const char* title) {
  struct Search {
    HWND owner;
    const char* title;
    HWND found;
  } search = {Dialog(), title, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM context) -> BOOL {
        Search* s = reinterpret_cast<Search*>(context);
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        char caption[64] = {};
        GetWindowTextA(window, caption, sizeof caption);
        if (std::string(name) == "#32770" && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == s->owner &&
            (s->title == nullptr || std::string(caption) == s->title)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A shown dialog window of this thread other than the dialog: a window
// over it, or over one of its windows (a message box over the Save dialog).
HWND WindowOverTheDialog() {
  struct Search {
    HWND dialog;
    HWND found;
  } search = {Dialog(), nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM context) -> BOOL {
        Search* s = reinterpret_cast<Search*>(context);
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(window) && window != s->dialog) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

class DialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    PlatformSetTempPathOverride(folder_.c_str());
    session_.image = SmoothPanoramaImage(1200, 600, 3, false, 8);
    original_ = session_.image.pixels;
    session_.options.showDialog = true;
    session_.options.dialogWindow = true;
  }
  void TearDown() override { PlatformSetTempPathOverride(nullptr); }

  HostRunResult Run(std::vector<Step> steps) {
    Scenario scenario;
    scenario.steps = std::move(steps);
    scenario.started = GetTickCount();
    gScenario = &scenario;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMilliseconds, Tick);
    const HostRunResult run = RunFilter(session_, PluginMain);
    KillTimer(nullptr, timer);
    gScenario = nullptr;
    EXPECT_FALSE(scenario.timedOut);
    EXPECT_EQ(scenario.next, scenario.steps.size()) << "the dialog ended before the scenario did";
    return run;
  }

  // The dialog is up and painted.
  Step Opened() {
    return [] {
      if (Dialog() == nullptr || !IsWindowVisible(Dialog())) return false;
      UpdateWindow(Dialog());
      return true;
    };
  }

  int32_t Displays() const { return session_.display.calls; }

  std::string folder_;
  HostSession session_;
  std::vector<uint8_t> original_;
  int32_t shown_ = 0;
  int32_t panned_ = 0;
};

TEST_F(DialogWindow, ScenariosPlayedOnTheWindowEndWithOk) {
  const HostRunResult run = Run({
      Opened(),
      // The opened dialog: a picture of it, and a few of its pixels.
      [&] {
        const Shot shot = TakeShot(Dialog());
        SaveShot(shot, folder_ + "/dialog.bmp");
        CaptureDisplay(folder_ + "/display.png");
        EXPECT_EQ(shot.width, kDialogWidth);
        EXPECT_EQ(shot.height, kDialogHeight);
        // The latitude thumb at 0, in the middle of its track.
        const DialogRect latitude = GetItemRect(kIdLatitude);
        const int32_t thumb = SliderThumbX(latitude, 0, -90, 90);
        EXPECT_TRUE(Near(shot.At(thumb + 6, latitude.top + 6), kThumbColour));
        EXPECT_FALSE(Near(shot.At(thumb - 12, latitude.top + 6), kThumbColour));
        // The tab colour's swatch shows the setting.
        const POINT swatch = CentreOf(kIdTabColour);
        EXPECT_TRUE(Near(shot.At(swatch.x, swatch.y),
                         RGB(gParams->tabRed >> 8, gParams->tabGreen >> 8, gParams->tabBlue >> 8)));
        // 1200 x 600 at a third: white inside the preview's black frame
        // above the picture.
        const DialogRect preview = GetItemRect(kIdPreview);
        EXPECT_EQ(shot.At(preview.left + 20, preview.top + 20), RGB(255, 255, 255));
        EXPECT_EQ(shot.At(preview.left + 1, preview.top + 20), RGB(0, 0, 0));
        EXPECT_EQ(ItemText(Dialog(), kIdZoomCaption), "33%");
        EXPECT_FALSE(IsWindowEnabled(Item(kIdZoomOut)));
        EXPECT_TRUE(IsWindowEnabled(Item(kIdZoomIn)));
        return true;
      },
      // Typing a latitude: two keys, one render a second after the last.
      [&] {
        shown_ = Displays();
        SetDlgItemTextA(Dialog(), kIdLatitudeEdit, "4");
        SetDlgItemTextA(Dialog(), kIdLatitudeEdit, "45");
        EXPECT_EQ(gParams->latitude, 0.0f);
        return true;
      },
      Wait(1300),
      [&] {
        EXPECT_EQ(gParams->latitude, 45.0f);
        EXPECT_EQ(Displays(), shown_ + 1);
        // A check box renders once.
        shown_ = Displays();
        Click(Item(kIdFlip));
        return true;
      },
      [&] {
        EXPECT_EQ(IsDlgButtonChecked(Dialog(), kIdFlip), BST_CHECKED);
        EXPECT_EQ(gParams->flip, 1);
        EXPECT_EQ(Displays(), shown_ + 1);
        // The longitude slider dragged to 90: the edit follows, the release renders.
        shown_ = Displays();
        const POINT at = CentreOf(kIdLongitude);
        PostMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        PostMouse(WM_MOUSEMOVE, SliderColumn(kIdLongitude, 90), at.y, MK_LBUTTON);
        PostMouse(WM_LBUTTONUP, SliderColumn(kIdLongitude, 90), at.y, 0);
        return true;
      },
      [&] {
        EXPECT_EQ(gParams->longitude, 90.0f);
        EXPECT_EQ(ItemText(Dialog(), kIdLongitudeEdit), "90");
        EXPECT_EQ(Displays(), shown_ + 1);
        // Zoom in to a half.
        shown_ = Displays();
        Click(Item(kIdZoomIn));
        return true;
      },
      [&] {
        EXPECT_EQ(gParams->zoomDivisor, 2);
        EXPECT_EQ(ItemText(Dialog(), kIdZoomCaption), "50%");
        EXPECT_TRUE(IsWindowEnabled(Item(kIdZoomOut)));
        EXPECT_EQ(Displays(), shown_ + 1);
        // Pan: the picture follows the pointer 30 pixels left, two source
        // pixels per preview pixel, at most to the image's right edge.
        shown_ = Displays();
        const POINT at = CentreOf(kIdPreview);
        PostMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        PostMouse(WM_MOUSEMOVE, at.x - 30, at.y, MK_LBUTTON);
        PostMouse(WM_LBUTTONUP, at.x - 30, at.y, 0);
        panned_ = gParams->panX;
        return true;
      },
      [&] {
        EXPECT_EQ(gParams->panX, std::min(panned_ + 60, (600 - 512) * 2));
        EXPECT_GE(Displays(), shown_ + 2);
        EXPECT_EQ(gParams->panY, 0);
        // A click on memory dot 3 keeps the settings in it.
        const POINT at = CentreOf(kDotControlIds[3]);
        PostMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        PostMouse(WM_LBUTTONUP, at.x, at.y, 0);
        return true;
      },
      [&] {
        EXPECT_TRUE(DotKept(3));
        EXPECT_TRUE(fs::exists(fs::path(folder_) / "Orbimap 2 A memory dot 3.k7k"));
        // The output list's item 16.
        shown_ = Displays();
        SendMessageA(Item(kIdOutputList), CB_SETCURSEL, 15, 0);
        PostMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kIdOutputList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(kIdOutputList)));
        return true;
      },
      [&] {
        EXPECT_EQ(gParams->output, 16);
        EXPECT_EQ(Displays(), shown_ + 1);
        Click(Item(kIdOk));
        return true;
      },
  });
  ASSERT_TRUE(run.ok) << run.message;
  EXPECT_NE(session_.image.pixels, original_);
}

TEST_F(DialogWindow, CancelLeavesTheImageAsItWas) {
  const HostRunResult run = Run({
      Opened(),
      [&] {
        Click(Item(kIdFlip));
        return true;
      },
      [&] {
        EXPECT_EQ(gParams->flip, 1);
        Click(Item(kIdCancel));
        return true;
      },
  });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.result, kResultUserCancel);
  EXPECT_EQ(session_.image.pixels, original_);
}

TEST_F(DialogWindow, SubDialogsAreOwnedByTheDialogAndOpenOnce) {
  // Without the host's colour services the swatches open the system's
  // colour chooser.
  session_.options.offerColorServices = false;
  ClearBoxesShown();
  bool jobRan = false;
  const HostRunResult run = Run({
      Opened(),
      [&] {
        Click(Item(kIdInfo));
        return true;
      },
      // The info box over the disabled dialog; a second request opens none.
      [&] {
        HWND info = static_cast<HWND>(gDialogRunState.infoWindow);
        if (info == nullptr) return false;
        EXPECT_EQ(GetWindow(info, GW_OWNER), Dialog());
        EXPECT_FALSE(IsWindowEnabled(Dialog()));
        SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kIdInfo, 0), 0);
        EXPECT_EQ(BoxesShown(kBoxInfo), 1);
        PostMessageA(info, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&] {
        EXPECT_EQ(gDialogRunState.infoWindow, nullptr);
        EXPECT_TRUE(IsWindowEnabled(Dialog()));
        Click(Item(kIdExportResult));
        return true;
      },
      // The result at a chosen size, in the input's proportions.
      [&] {
        HWND options = OwnedDialog();
        if (options == nullptr) return false;
        EXPECT_EQ(options, gDialogRunState.optionDialogWindow[0]);
        EXPECT_EQ(IsDlgButtonChecked(options, 10), BST_CHECKED);
        EXPECT_EQ(ItemText(options, 3), "1200");
        EXPECT_EQ(ItemText(options, 4), "600");
        // Back to the input's size from a custom one: the dialog's own
        // writes into the edits do not count as typing.
        SendMessageA(GetDlgItem(options, 12), BM_CLICK, 0, 0);
        SetDlgItemTextA(options, 3, "77");
        SendMessageA(GetDlgItem(options, 10), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(options, 10), BST_CHECKED);
        EXPECT_EQ(ItemText(options, 3), "1200");
        SendMessageA(GetDlgItem(options, 11), BM_CLICK, 0, 0);
        SetFocus(GetDlgItem(options, 3));
        SetDlgItemTextA(options, 3, "1000");
        EXPECT_EQ(ItemText(options, 4), "500");
        Click(GetDlgItem(options, IDOK));
        return true;
      },
      // OK stored the size; the Save dialog that follows is cancelled.
      [&] {
        HWND save = OwnedDialog("Save a PSD file");
        if (save == nullptr) return false;
        EXPECT_EQ(gDialogRunState.optionDialogWindow[0], nullptr);
        EXPECT_EQ(gParams->psdSizeMode, 2);
        EXPECT_EQ(gParams->psdWidth, 1000);
        EXPECT_EQ(gParams->psdHeight, 500);
        PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
        return true;
      },
      [&] {
        if (OwnedDialog() != nullptr) return false;
        shown_ = Displays();
        Click(Item(kIdBackdropColour));
        return true;
      },
      // The colour chooser over the dialog; accepting renders.
      [&] {
        HWND chooser = OwnedDialog();
        if (chooser == nullptr) return false;
        EXPECT_FALSE(IsWindowEnabled(Dialog()));
        PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&] {
        if (OwnedDialog() != nullptr) return false;
        EXPECT_EQ(Displays(), shown_ + 1);
        // The progress window runs its job a second after it opens and
        // closes itself when the job is done.
        const DWORD opened = GetTickCount();
        struct Job {
          bool* ran;
          DWORD opened;
        } job = {&jobRan, opened};
        EXPECT_TRUE(RunProgressWindow(
            gEngine,
            [](void* context) {
              Job* j = static_cast<Job*>(context);
              *j->ran = true;
              HWND window = static_cast<HWND>(gDialogRunState.progressWindow);
              EXPECT_NE(window, nullptr);
              EXPECT_GE(GetTickCount() - j->opened, 900u);
              ShowProgressPercent(gEngine, 250, 1000, 1);
              EXPECT_EQ(ItemText(window, 2), "25%");
            },
            &job));
        EXPECT_EQ(gDialogRunState.progressWindow, nullptr);
        Click(Item(kIdOk));
        return true;
      },
  });
  EXPECT_TRUE(run.ok) << run.message;
  EXPECT_TRUE(jobRan);
}

TEST_F(DialogWindow, AnExportButtonWritesTheDocumentsOfItsOptionsIntoTheFileSaved) {
  // The Save dialog takes a name with the system's separators only.
  const std::string cube = fs::absolute(folder_ + "/cube.psd").make_preferred().string();
  const fs::path current = fs::current_path();
  const HostRunResult run = Run({
      Opened(),
      [&] {
        Click(Item(kIdExportCubeMap));
        return true;
      },
      // The cube's side typed into its option dialog, then OK.
      [&] {
        HWND options = OwnedDialog();
        if (options == nullptr) return false;
        SetDlgItemTextA(options, 3, "48");
        Click(GetDlgItem(options, IDOK));
        return true;
      },
      // The Save dialog answered with the file's name.
      [&] {
        HWND save = OwnedDialog("Save a PSD file");
        if (save == nullptr) return false;
        for (int32_t name : {edt1, cmb13}) SetDlgItemTextA(save, name, cube.c_str());
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(save, IDOK)));
        return true;
      },
      // The progress window runs the export and closes.
      [&] { return gDialogRunState.progressWindow != nullptr; },
      [&] {
        if (OwnedDialog() != nullptr || !fs::exists(folder_ + "/cube_f.psd")) return false;
        EXPECT_EQ(gParams->cubeSide, 48);
        Click(Item(kIdOk));
        return true;
      },
  });
  ASSERT_TRUE(run.ok) << run.message;
  // The host's relative names still mean what they meant.
  EXPECT_EQ(fs::current_path(), current);
  EXPECT_FALSE(fs::exists(cube));
  for (const char* face : {"_d", "_u", "_l", "_b", "_r", "_f"}) {
    const std::string file = folder_ + "/cube" + face + ".psd";
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr) << file;
    uint8_t header[26] = {};
    EXPECT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 4), "8BPS") << file;
    // Height and width, big-endian.
    EXPECT_EQ(header[17], 48) << file;
    EXPECT_EQ(header[21], 48) << file;
  }
  // An outside reader takes the document as a 48 x 48 picture of 8 bits.
  const std::string read = IdentifyDocument(folder_ + "/cube_f.psd");
  if (!read.empty()) {
    EXPECT_EQ(read, "48 48 8");
  }
}

}  // namespace
#endif
