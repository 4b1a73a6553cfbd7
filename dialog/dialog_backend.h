// The seam between the preview dialog's logic and the windows that show it:
// a small record of functions for the real controls, timers, the mouse and
// messages, and a canvas for what the dialog draws itself. The Win32 dialog
// implements it over its window; the headless backend (headless_backend.h)
// keeps the same state in memory, records every call and runs the dialog
// where no window exists.
#pragma once

#include <cstdint>

// A client-area rectangle in the order of the system's RECT: right and
// bottom exclusive.
struct DialogRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

inline bool DialogRectHolds(DialogRect r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Colours are the system's 0x00BBGGRR values.
constexpr uint32_t kColourBlack = 0x000000;
constexpr uint32_t kColourWhite = 0xFFFFFF;

// The cursor states; the values are those the dialog keeps.
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorPan = 1;
constexpr int32_t kCursorGrab = 2;
constexpr int32_t kCursorBusy = 4;

// Notification codes of a command (the high word of its message), and the
// key flags of a mouse message.
constexpr int32_t kCodeClicked = 0;
constexpr int32_t kCodeSelectionChanged = 1;
constexpr int32_t kCodeEditChanged = 0x300;
constexpr uint32_t kKeyLeftButton = 0x1;
constexpr uint32_t kKeyRightButton = 0x2;
constexpr uint32_t kKeyControl = 0x8;

// Where the dialog draws: the dialog's client area.
struct DialogCanvas {
  void* context;
  void (*fill)(void* context, DialogRect rect, uint32_t colour);
  // A 1-pixel frame just inside rect: left and top edges in the first
  // colour, right and bottom edges in the second.
  void (*bevel)(void* context, DialogRect rect, uint32_t topLeft, uint32_t bottomRight);
  // The dotted focus frame just inside rect.
  void (*focusFrame)(void* context, DialogRect rect);
  // A whole bitmap resource with its top-left corner at (x, y), only inside
  // clip; false when the bitmap is missing.
  bool (*blit)(void* context, int32_t x, int32_t y, int32_t bitmapId, DialogRect clip);
  // The width of a text in the label font, and the text written in it with
  // its top-left corner at (x, y), only inside clip.
  int32_t (*measureText)(void* context, const char* text);
  void (*text)(void* context, int32_t x, int32_t y, const char* text, uint32_t colour, DialogRect clip);
  // The platform's drawing context handed to the host's displayPixels (a
  // device context on Windows), or null.
  void* (*displayContext)(void* context);
};

// What a file dialog asks for. The path buffer handed along with it holds
// the default name on entry (empty for an open dialog) and the chosen path
// on return.
struct FileDialogRequest {
  int32_t kind;        // the filter (file_dialogs.h)
  const char* title;
  bool save;           // else an existing file is opened
  const char* folder;  // the folder it starts in, "" none
};

struct DialogBackend {
  void* context;
  // Check boxes.
  void (*setCheck)(void* context, int32_t id, bool checked);
  bool (*isChecked)(void* context, int32_t id);
  // Drop-down lists: items are added in order; index -1 selects nothing.
  void (*addListItem)(void* context, int32_t id, const char* text);
  void (*selectListItem)(void* context, int32_t id, int32_t index);
  int32_t (*selectedListItem)(void* context, int32_t id);
  // The text of an edit box or the caption of a button.
  void (*setText)(void* context, int32_t id, const char* text);
  void (*getText)(void* context, int32_t id, char* buffer, int32_t capacity);
  // A real control enabled or disabled as a window.
  void (*enable)(void* context, int32_t id, bool enabled);
  // The control drawn again now (the backend calls DrawControl with its canvas).
  void (*redraw)(void* context, int32_t id);
  // Drawing outside the painting of the whole dialog.
  DialogCanvas* (*beginDrawing)(void* context);
  void (*endDrawing)(void* context, DialogCanvas* canvas);
  // Timers of the dialog (their expiry comes back as DialogTimer).
  void (*setTimer)(void* context, int32_t timer, int32_t milliseconds);
  void (*killTimer)(void* context, int32_t timer);
  void (*captureMouse)(void* context);
  void (*releaseMouse)(void* context);
  void (*setCursor)(void* context, int32_t cursor);
  // Messages to the dialog itself, delivered after the current one.
  void (*postCommand)(void* context, int32_t id);
  void (*postMouseMove)(void* context, int32_t x, int32_t y, uint32_t keys);
  // The tooltip of the self-drawn controls hides, to show again with the
  // text of the control now under the pointer.
  void (*popTooltip)(void* context);
  // The default system beep.
  void (*beep)(void* context);
  // The modal dialog ends with this id.
  void (*endDialog)(void* context, int32_t id);
  // The modal windows the dialog opens over itself, each answering as its
  // user did: a file name (true with the path written, capacity bytes at
  // most), the system's colour chooser (true with the colour accepted) and an
  // export option dialog (option_dialogs.h; true when OK ended it).
  bool (*askFileName)(void* context, const FileDialogRequest* request, char* path, int32_t capacity);
  bool (*chooseColour)(void* context, const uint16_t current[3], uint16_t out[3]);
  bool (*runOptionDialog)(void* context, int32_t kind);
};
