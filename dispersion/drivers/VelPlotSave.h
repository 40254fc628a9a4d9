#pragma once
// What the velocity-plot pages (the X-F page and the Z-V pages) save: the
// curve they show as a ZVF file or as its text, and the plot as a BMP
// picture, through dialogs that read the same on every page.
#include <string>

#include "dispersion/drivers/VelFrame.h"
#include "platform/core/filedialog.h"
#include "records/KVDFile.h"

namespace kvd {

inline constexpr const char* kZVFFilter = "KVD files(*.ZVF)|*.ZVF|All files(*.*)|*.*";

// Extensions, filters and titles of a page's three save dialogs. Only the
// picture's asks before overwriting: the result writers ask for themselves.
void SetPlotSaveDialogs(FileDialog& zvf, FileDialog& text, FileDialog& picture);

enum class CurveFormat { ZVF, Text };

// When the format's dialog is confirmed, the curve is written there by the
// page's result module (which names the file in the record's ZVFlnm).
void SaveCurve(ZVFModule& files, ZVFilRcd& rec, CurveFormat format, FileDialog& zvf, FileDialog& text);

// When the dialog is confirmed, the plot picture (PlotPicture) is saved
// there; a picture that cannot be had or written is warned about.
void SavePlotPicture(TVelPlotDrv& drv, FileDialog& picture);

}  // namespace kvd
