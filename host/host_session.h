#pragma once
// The host session: one document and the host's side of a filter run over
// it. RunFilter calls a plug-in's PluginMain with the selectors in the
// host's order and serves its callbacks: handles and buffers, advanceState
// (the pixels of the requested rects, planes and rate, and the write-back of
// the previous out buffer), abort, progress, displayPixels and the colour
// picker.
//
// Every callback must arrive on the thread that called PluginMain; one that
// comes from another thread is refused, reported on standard error, and ends
// the run with an error.
//
// One session runs at a time in a process: the callbacks carry no context,
// so they reach the running session through a process-wide pointer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/descriptor_suite.h"
#include "host/dialog_script_suite.h"
#include "host/image_io.h"
#include "host/plugin_api.h"

// Paddings a plug-in may ask for (inputPadding, outputPadding, maskPadding):
// 0..255 fills the samples outside the image with that value (scaled to the
// depth), or one of these.
constexpr int16_t kPaddingReplicateEdges = -1;
constexpr int16_t kPaddingNone = -2;          // samples outside the image are zero
constexpr int16_t kPaddingErrorOutside = -3;  // a request outside the image fails

// The host's answer to a request it cannot serve (bad planes, a rect outside
// the image with padding -3, a callback from a foreign thread).
constexpr int16_t kHostErrorBadRequest = -50;

// The host's own signature in FilterRecord::hostSig.
constexpr int32_t kOrbimapHostSignature = MakeFourCharCode('O', 'M', 'h', 's');

struct HostSessionOptions {
  bool showProgress = false;  // a progress bar on standard error (when it is a terminal)
  int32_t maxSpace = 512 * 1024 * 1024;
  // Test options: hosts and images the command line never makes.
  bool simulateMultichannel = false;  // image mode 7 with the document's planes
  bool offerAdvanceState = true;      // false: a host too old to deliver pixels on request
  bool offerDisplayPixels = true;
  bool failNewHandles = false;   // newProc answers null
  bool failHandleLocks = false;  // lockProc answers null
  bool abortRequested = false;   // abortProc answers true from the start
  bool showDialog = false;       // the dialog is asked for also where settings are given
  // A top-level window of the host's (Windows only) is named as the parent
  // of the plug-in's windows, so that the plug-in shows its dialog in a
  // window; with pickColoursInWindow the colour services show the system's
  // colour chooser over it, else they answer at once.
  bool dialogWindow = false;
  bool pickColoursInWindow = false;
  bool offerColorServices = true;
  // advanceState's out buffers arrive filled with a pattern instead of the
  // current pixels, so every pixel the plug-in leaves unwritten shows in the
  // result.
  bool scrambleOutBuffers = false;
};

// One command of the dialog script (--dialog and --save-settings of the
// command line).
struct HostDialogCommand {
  int32_t action = 0;  // DialogScriptAction
  int32_t control = 0;
  int32_t modifiers = 0;
  int32_t value = 0;
  std::string text;    // kScriptType: the text; kScriptPress: the file that answers its file dialog
  std::string source;  // the option and its value as the user gave them, for messages
};

// Settings handed to the plug-in through the scripting descriptor (--set
// NAME=VALUE and --settings FILE of the command line), and the commands that
// play its dialog.
struct HostSettingsRequest {
  std::vector<std::string> assignments;  // "NAME=VALUE", in the order given
  std::string settingsFile;              // empty: none
  bool printDescriptor = false;          // after finish, describe what the plug-in wrote
  // No descriptor and no dialog: the plug-in starts from its cached settings
  // (the run that reads a settings file through the plug-in).
  bool readsCachedSettings = false;
  // Commands played on the plug-in's dialog through the dialog script, which
  // the host offers only when there are some; the dialog is then shown.
  std::vector<HostDialogCommand> dialogCommands;
};

// The name of the plug-in's cached settings in its temp folder, and the
// newest version of the settings files it writes.
constexpr char kCachedSettingsName[] = "Orbimap 2 cached settings D";
constexpr uint32_t kNewestSettingsVersion = 48;

// One call of displayPixels: the map's geometry and where it went.
struct DisplayCall {
  PixelMap map = {};
  VRect srcRect = {};
  int32_t dstRow = 0;
  int32_t dstCol = 0;
};

// The calls of displayPixels, and of the last one the shown pixels, copied
// as planar bytes (plane after plane, srcRect's rows and columns).
struct DisplayRecord {
  int32_t calls = 0;
  std::vector<DisplayCall> history;
  PixelMap map = {};
  VRect srcRect = {};
  int32_t dstRow = 0;
  int32_t dstCol = 0;
  int32_t planes = 0;
  std::vector<uint8_t> pixels;
};

struct HostHandleData {
  std::vector<char> bytes;  // never empty, so a lock of a zero-size handle is not null
  int32_t size = 0;
};

// A buffer's contents are undefined until the plug-in writes them, as a
// host's buffers are: they are not cleared.
struct HostBufferData {
  std::unique_ptr<char[]> bytes;  // at least one byte, so a lock is not null
  size_t size = 0;
};

struct HostSession {
  // The document: the image the filter runs on and the optional selection
  // (an 8-bit grey image of the same size; empty when nothing is selected).
  HostImage image;
  HostImage mask;
  HostSessionOptions options;
  HostSettingsRequest settings;

  // The plug-in's state kept between selectors and between runs.
  HostHandle parameters = nullptr;
  intptr_t dataSlot = 0;

  // The record and what it points to.
  FilterRecord record = {};
  SPBasicSuite basicSuite = {};
  DialogScriptSuite dialogScript = {};
  DescriptorParameters descriptorParameters = {};  // served by the descriptor store
  BigDocumentData bigDocument = {};
  HandleProcs handleProcs = {};
  BufferProcs bufferProcs = {};
  PlatformData platform = {};
  void* window = nullptr;  // the host's top-level window while a run has one
  std::vector<std::unique_ptr<HostHandleData>> handles;
  std::vector<std::unique_ptr<HostBufferData>> buffers;
  // Freed buffers kept for the next request of the same size until the
  // plug-in's call returns: a render asks for a buffer of one size per tile,
  // and a fresh block every time costs fresh pages (on Windows a virtual
  // allocation of its own each time).
  std::vector<std::unique_ptr<HostBufferData>> spareBuffers;
  int64_t bufferBytes = 0;

  // The data delivered by the last advanceState and the out request it
  // served, written into the image at the next commit.
  std::vector<uint8_t> inBuffer;
  std::vector<uint8_t> outBuffer;
  std::vector<uint8_t> maskBuffer;
  bool outPending = false;
  VRect pendingOutRect = {};
  int16_t pendingOutLo = 0;
  int16_t pendingOutHi = -1;
  int16_t pendingOutPre = 0;
  int16_t pendingOutPost = 0;

  // What the run saw, for tests and messages.
  std::vector<VRect> inRequests;   // every non-empty in rect delivered, in order
  std::vector<VRect> outRequests;  // every non-empty out rect delivered, in order
  int32_t advanceCalls = 0;
  int32_t progressCalls = 0;
  int32_t lastProgressDone = 0;
  int32_t lastProgressTotal = 0;
  DisplayRecord display;
  // The outcome the plug-in reported for each dialog command (-1: none), and
  // why a command that ran failed.
  std::vector<int32_t> dialogOutcomes;
  std::vector<std::string> dialogMessages;
  std::string descriptorText;  // filled after finish when printDescriptor is asked
  int32_t progressDrawn = -1;  // the percentage on the terminal, -1 none

  // Thread checks: the thread that calls PluginMain, and the first callback
  // that came from another thread.
  std::thread::id pluginThread;
  std::atomic<bool> foreignThreadCall{false};
  std::atomic<const char*> foreignCallback{nullptr};
};

enum class HostRunFailure {
  none,
  request,  // the document or the settings were refused before the plug-in ran
  plugin,   // a selector answered with a non-zero result
  host,     // the host could not serve a request, or a callback came from a foreign thread
  command,  // a dialog command ran and failed (an export that was not written)
};

struct HostRunResult {
  bool ok = false;
  HostRunFailure failure = HostRunFailure::none;
  int16_t selector = -1;  // the selector whose result ended the run (-1 none)
  int16_t result = 0;     // that selector's result (0 when ok)
  std::string message;    // for the user when not ok
};

// Runs one filter over session.image: parameters (only while the session has
// no parameters handle), prepare, start, continue until the plug-in asks for
// nothing more, finish (only after a successful start and continue). The
// result is written into session.image as the plug-in delivers it, so after
// a failure the document may hold part of it; the command line then writes
// nothing.
HostRunResult RunFilter(HostSession& session, PluginMainProc pluginMain);

// Host-side access to the session's handles (the descriptor store keeps the
// descriptors it hands to the plug-in in them). Null for a handle the
// session did not make.
HostHandle SessionNewHandle(HostSession& session, int32_t size);
HostHandleData* SessionFindHandle(HostSession& session, HostHandle handle);
void SessionDisposeHandle(HostSession& session, HostHandle handle);

// Ctrl-C (or the console's break) raises the abort flag that abortProc
// reports; a second one ends the process as usual. Installed by the
// command-line program only.
void InstallInterruptHandler();
bool InterruptRequested();

// Platform parts (host/*_posix.cpp, host/*_win32.cpp).
bool StandardErrorIsTerminal();
int64_t ProcessId();
// The folder the plug-in takes for its temp files (the environment it
// reads: TMPDIR on Linux, TMP and TEMP on Windows); "" for the default.
std::string PluginTempFolder();
void SetPluginTempFolder(const std::string& folder);
// A shown top-level window of the host's with the title (Windows; null
// elsewhere, and when it cannot be made), and its end.
bool HostHasWindows();
void* CreateHostWindow(const std::string& title);
void DestroyHostWindow(void* window);
// The system's colour chooser over the active window for the colour
// services' request, from its colour; false when the user cancelled (the
// colour is then left as it was) or where there is no chooser.
bool PickColourInHostWindow(ColorServicesInfo* info);
// Draws the pixel map's srcRect into a device context (GDI on Windows;
// nothing elsewhere); 0 when drawn or nothing to draw into.
int16_t DrawPixelMap(const PixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                     void* platformContext);
