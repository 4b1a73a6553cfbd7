// The controls that matter only for some output projections: the field of
// view, the glue tabs, the faces option and the face export. After every
// exchange of settings the dialog recomputes which of them are enabled for
// the output and shows the others greyed; with an image of 32-bit channels,
// whose output is not blended, the glue controls stay disabled.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

struct OutputEnables {
  bool fieldOfView;  // label 102, slider 103, edit 104
  bool tabs;         // label 58, slider 59, edit 92
  bool glue;         // list 73, label 70, cycle button 81
  bool faceExport;   // button 83
  bool faces;        // check box 105, label 54
};

OutputEnables ComputeOutputEnables(int32_t output, bool thirtyTwoBitImage);

// The enables of the output into the dialog's flags, shown where the kinds
// show them (sliders and labels drawn again, the check box as a window).
void UpdateOutputEnables(MainDialog* dialog, int32_t output);

// A flag shown: as a window for push buttons, check boxes and the two zoom
// buttons, by drawing the control again for the others.
void ApplyControlEnable(MainDialog* dialog, int32_t id);

// With a 32-bit image, the glue controls disabled for the whole dialog.
void DisableBlendFor32Bit(MainDialog* dialog);
