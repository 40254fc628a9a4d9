#pragma once
// The program's start-up: each module's own start-up step, then the
// application, its title and the forms in their order.
#include <memory>

#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "shell/KVMDFrm.h"
#include "viewer/ui/MapMntFrm.h"

namespace kvd {

// Module start-up steps (colour tables, flags); none depends on another.
// Runs before the application object exists.
void RunModuleStartup();

// The program's windows, freed in the reverse order of their making.
struct Forms {
    std::unique_ptr<TKVMForm> KVMForm;        // the main window and its five pages
    std::unique_ptr<TZVMntFormB> ZVMntFormB;  // batch Z-V page (modal)
    std::unique_ptr<TMapMntForm> MapMntForm;  // batch-of-records page (modal)
    std::unique_ptr<TZVMntFormC> ZVMntFormC;  // comparison page (modal)
};

// Creates the main window (which creates and docks its five pages), then
// the batch Z-V, batch-of-records and comparison pages as hidden modal
// windows, in this order, and hands those to the pages that open them.
std::unique_ptr<Forms> CreateForms();

}  // namespace kvd
