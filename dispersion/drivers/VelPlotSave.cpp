/*
 * Fills the three save dialogs shared by the velocity plot pages and runs them. A confirmed ZVF or
 * text dialog passes the record to the result module's writer, and a confirmed picture dialog
 * saves PlotPicture as a BMP.
 */
#include "dispersion/drivers/VelPlotSave.h"

#include "platform/core/dialogs.h"

namespace kvd {

void SetPlotSaveDialogs(FileDialog& zvf, FileDialog& text, FileDialog& picture) {
    zvf.defaultExt = "ZVF";
    zvf.filter = kZVFFilter;
    zvf.title = "Save KVD( ZVF) File";
    text.defaultExt = "TXT";
    text.filter = "Text files(*.TXT)|*.TXT|All files(*.*)|*.*";
    text.title = "Save data as Text File";
    picture.defaultExt = "BMP";
    picture.filter = "Bit-Map files(*.BMP)|*.BMP|All files(*.*)|*.*";
    picture.title = " Save L-V Pictrue";
    picture.overwritePrompt = true;
}

void SaveCurve(ZVFModule& files, ZVFilRcd& rec, CurveFormat format, FileDialog& zvf, FileDialog& text) {
    switch (format) {
        case CurveFormat::ZVF:
            // A cancelled dialog writes nothing.
            if (zvf.Execute()) files.WriteZVF(rec, zvf.fileName);
            break;
        case CurveFormat::Text:
            if (text.Execute()) files.ZVFToText(rec, text.fileName);
            break;
    }
}

void SavePlotPicture(TVelPlotDrv& drv, FileDialog& picture) {
    if (!picture.Execute()) return;
    const Bitmap pic = PlotPicture(drv);
    // A picture that came out empty gets the same access warning as a failed write.
    if (pic.Empty() || !pic.SaveBmp(picture.fileName))
        ShowWarning("File " + picture.fileName + " access error");
}

}  // namespace kvd
