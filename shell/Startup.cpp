#include "shell/Startup.h"

#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "records/KVDFile.h"
#include "records/QTRData.h"
#include "shell/KVMDFrm.h"
#include "viewer/XTMntUtl.h"
#include "viewer/ui/MapMntFrm.h"

namespace kvd {

void RunModuleStartup() {
    InitPalettes();  // the X-T and batch displays' colour tables
    InitZVF(ZVRcdA);
    InitZVF(ZVRcdC);
    InitZVF(ZVRcdX);
    QTRData() = RecordFlags{};
    BQTRData() = RecordFlags{};
}

void CreateForms() {
    KVMForm = new TKVMForm;
    ZVMntFormB = new TZVMntFormB;
    MapMntForm = new TMapMntForm;
    ZVMntFormC = new TZVMntFormC;
}

void DestroyForms() {
    delete ZVMntFormC;
    delete MapMntForm;
    delete ZVMntFormB;
    delete KVMForm;
}

}  // namespace kvd
