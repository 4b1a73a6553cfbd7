/*
 * Hands the untyped handle to the common controls library as an HIMAGELIST.
 */
#include <windows.h>

#include <commctrl.h>

void DestroyImageList(void* handle) { ImageList_Destroy(static_cast<HIMAGELIST>(handle)); }
