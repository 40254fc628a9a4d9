#pragma once
// Drives the real main window along the road of one record through the
// pages' controls, as a user does: the X-T page's load button and band
// panel, the F-K page's ridge picking by press and drag, its extract and
// hand-over buttons, the X-F page's hand-over, the Z-V page's model
// building, fitting, saving and loading. After each control the posted
// page messages are delivered (what the message loop does once the
// control's handler has returned).
#include <functional>
#include <string>

#include "platform/core/filedialog.h"
#include "records/QTRFile.h"

namespace kvd {
class TKVMForm;
}

namespace kvdtest {

// Writes P as a SEG-2 file: 32-bit samples, the source at 0 and trace k at
// XSOf + (k-1) x GSpc metres, the record's sample interval.
bool WriteSeg2Record(const kvd::TrcSet& P, const std::string& path);

class Road {
public:
    // `dlgs` scripts the file dialogs the road opens.
    Road(kvd::TKVMForm& w, kvd::ScriptedFileDialogs& dlgs);

    // Called with the control's name after its handler returned and before
    // the messages it posted are delivered.
    std::function<void(const std::string&)> OnReturned;

    // The X-T page's load button on `path`; true when the page holds it.
    bool Load(const std::string& path);
    // The band panel: the hand-over button, the band's up-down, OK.
    void HandBand(int band);
    // On the F-K page's pick sheet: press on row f0 at column col(f0), drag
    // over the rows to f1 at col(f), release.
    void PickRidge(int f0, int f1, const std::function<int(int)>& col);
    // The rows above F0 up to F1 (Hz) picked along the phase velocity c(F).
    void PickAlong(double F0, double F1, const std::function<double(double)>& c);
    // The column of the strongest amplitude of row f among the positive
    // wavenumbers (waves travelling away from the source).
    int StrongestColumn(int f) const;
    // The column of velocity c (m/s) at row f.
    int VelocityColumn(int f, double c) const;
    // The row of frequency F (Hz), rounded down.
    int Row(double F) const;
    // The F-K page's extract button, then its hand-over button.
    void Extract();
    void HandToXF();
    // The X-F page's hand-over button (constant offset unless `variable`).
    void HandToZV(bool variable = false);

    // The Z-V page's building sheet: `layers` presses of the layer button
    // from the shallowest point down, the depth cursor moved `step` points
    // down between them (and on, point by point, while the button refuses a
    // point no deeper than the last layer); the fit checked and the model handed to fitting.
    // False when no model came to fitting.
    bool BuildModel(int layers, int step);
    // `steps` presses of the automatic sheet's button that fits all layers.
    void Fit(int steps);
    // The saving sheet's button that writes the fitted model into the result.
    void WriteModel();
    // The saving sheet: ZVF chosen, the save button on `path`.
    void SaveZVF(const std::string& path);
    // The file sheet's load button on `path`.
    void LoadZVF(const std::string& path);

    kvd::TKVMForm& W() { return w_; }

private:
    void Returned(const std::string& what);
    void UserSelects(int sheetOfPage, int pageSheet);

    kvd::TKVMForm& w_;
    kvd::ScriptedFileDialogs& dlgs_;
};

}  // namespace kvdtest
