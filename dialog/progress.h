// The export progress window's percentage.
#pragma once

// f is the finished fraction 0..1 of the current export pass; shown only
// while the progress window is open.
void ShowProgressFraction(float f);
