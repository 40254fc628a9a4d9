/*
 * Sets module state to its start values, then makes the four windows; the main window gets only
 * raw pointers to the three modal pages.
 */
#include "shell/Startup.h"

#include "records/QTRData.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

void RunModuleStartup() {
    InitPalettes();  // the X-T and batch displays' colour tables
    QTRData() = RecordFlags{};
    BQTRData() = RecordFlags{};
}

std::unique_ptr<Forms> CreateForms() {
    auto f = std::make_unique<Forms>();
    f->KVMForm = std::make_unique<TKVMForm>();
    f->ZVMntFormB = std::make_unique<TZVMntFormB>();
    f->MapMntForm = std::make_unique<TMapMntForm>();
    f->ZVMntFormC = std::make_unique<TZVMntFormC>();
    // Forms owns these pages; the main window only keeps the pointers.
    f->KVMForm->SetModalPages(f->MapMntForm.get(), f->ZVMntFormB.get(), f->ZVMntFormC.get());
    return f;
}

}  // namespace kvd
