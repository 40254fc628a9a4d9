#pragma once
// The program's start-up: each module's own start-up step, then the
// application, its title and the forms in their order.
namespace kvd {

// Module start-up steps (colour tables, result records, flags); none
// depends on another. Runs before the application object exists.
void RunModuleStartup();

// Creates the main window (which creates and docks its five pages), then
// the batch Z-V, batch-of-records and comparison pages as hidden modal
// windows, in this order. The caller owns nothing: the forms are freed by
// DestroyForms.
void CreateForms();
void DestroyForms();

}  // namespace kvd
