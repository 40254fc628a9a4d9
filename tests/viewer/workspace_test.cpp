// The workspace the pages share starts with no records and with the
// exchange records as a fresh result module leaves them.
#include "viewer/Workspace.h"

#include <gtest/gtest.h>

namespace {

TEST(Workspace, StartsEmptyWithInitialisedExchangeRecords) {
    const kvd::Workspace ws;
    EXPECT_EQ(ws.Ptst, nullptr);
    EXPECT_EQ(ws.Pdtst, nullptr);
    EXPECT_EQ(ws.Cnt.Ntrc(), 0);
    EXPECT_FALSE(ws.Cnt.BandOk());
    for (const kvd::ZVFilRcd* r : {&ws.ZVRcdA, &ws.ZVRcdC, &ws.ZVRcdX}) {
        EXPECT_EQ(r->IdCd, kvd::kZVFId);
        EXPECT_EQ(r->XTFlnm.str(), "NODATA0.DAT");
        EXPECT_EQ(r->ZVFlnm.str(), "NONAME0.ZVF");
        EXPECT_EQ(r->FVlm, 0);
    }
    for (const kvd::FVMtxRcd* m : {&ws.FVMtxM, &ws.FVMtxV}) {
        EXPECT_EQ(m->Xlm, 0);
        EXPECT_EQ(m->Vlm, 0);
        EXPECT_TRUE(m->VrM.empty());
    }
}

}  // namespace
