// KVD: single-point surface-wave sounding.
#include "platform/qt/application.h"
#include "shell/KVMDFrm.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    kvd::RunModuleStartup();
    kvd::qt::Application app(argc, argv);
    kvd::CreateForms();
    kvd::KVMForm->show();
    const int rc = app.Run();
    kvd::DestroyForms();
    return rc;
}
