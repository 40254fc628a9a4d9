// KVD: single-point surface-wave sounding.
#include "platform/qt/application.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    // Runs before the application object is made.
    kvd::RunModuleStartup();
    kvd::qt::Application app(argc, argv);
    // forms is held until Run returns.
    const auto forms = kvd::CreateForms();
    forms->KVMForm->show();
    return app.Run();
}
