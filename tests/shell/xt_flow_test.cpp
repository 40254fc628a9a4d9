// The X-T page inside the main window: a load names the file in panel 0, a
// band hands the record to the F-K page, and a record changed or replaced
// afterwards clears the F-K page before the page lets go of it.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/post.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "platform/qt/up_down.h"
#include "shell/KVMDFrm.h"
#include "tests/support/paths.h"
#include "tests/support/seg2_builder.h"
#include "viewer/ui/XTMntFrm.h"

namespace {

using kvd::TKVMForm;
using kvd::TXTMntForm;

class XTFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kvd::GetCurrentDir();
        ASSERT_TRUE(kvd::SetCurrentDir(dir.path().string()));
        msgs.SetDefaultAnswer(kvd::MsgAnswer::Abort);
        w = std::make_unique<TKVMForm>();
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
        x = w->XTMntForm;
    }
    void TearDown() override {
        kvd::DeliverPostedMessages();
        w.reset();
        kvd::SetCurrentDir(saved_);
    }
    void Load(const std::string& name) {
        kvdtest::Seg2Def d = kvdtest::Seg2Plain(12, 256, -5, 0, 2);
        const auto bytes = kvdtest::BuildSeg2(d);
        const std::string p = dir.file(name);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        dlgs.Accept(p);
        w->MPCtl->SetActiveSheet(TKVMForm::XTSht);
        QTest::mouseClick(x->LdFlBtn, Qt::LeftButton);
        ASSERT_TRUE(x->Fdata);
    }
    void HandBand(int band) {
        x->TFKBtnClick();
        x->FbndUpDn->SetPosition(band);
        QTest::mouseClick(x->FbndOkBtn, Qt::LeftButton);
    }

    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs dlgs;
    std::unique_ptr<TKVMForm> w;
    TXTMntForm* x = nullptr;
    std::string saved_;
};

TEST_F(XTFlowTest, LoadNamesTheFileAndABandReachesTheFkPage) {
    Load("shot12.sg2");
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->MStBar->Text(0), "X-T File:shot12.sg2");
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    HandBand(2);
    EXPECT_FALSE(x->FbndPnl->isVisible());
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    EXPECT_EQ(w->MStBar->Text(1), "F-K 2D-FFT done");
    EXPECT_TRUE(w->FKMntForm->Fdata);
    EXPECT_EQ(msgs.count(), 0u);
}

TEST_F(XTFlowTest, ACutAfterTheHandOverEmptiesTheFkPage) {
    Load("shot12.sg2");
    HandBand(4);
    kvd::DeliverPostedMessages();
    ASSERT_TRUE(w->FKMntForm->Fdata);
    w->MPCtl->SetActiveSheet(TKVMForm::XTSht);
    x->MPCtl->SetActiveSheet(TXTMntForm::CntSht);
    x->MPCtlChange();
    kvd::CntZone& z = w->Ws.Cnt;
    z.CntTrc1 = z.CntTrc2 = 3;
    z.CntTop[3] = 10;
    z.CntBtm[3] = 20;
    z.CntKey[3] = true;
    QTest::mouseClick(x->MutBtn, Qt::LeftButton);
    kvd::DeliverPostedMessages();
    EXPECT_FALSE(w->FKMntForm->Fdata);
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    EXPECT_EQ(w->MStBar->Text(0), "X-T File:shot12.sg2");
}

TEST_F(XTFlowTest, ANewLoadEmptiesTheFkPageBeforeTheOldRecordGoes) {
    Load("shot12.sg2");
    HandBand(16);
    kvd::DeliverPostedMessages();
    ASSERT_TRUE(w->FKMntForm->Fdata);
    Load("other.sg2");
    // Before any message was delivered: the F-K page let go already.
    EXPECT_FALSE(w->FKMntForm->Fdata);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->MStBar->Text(0), "X-T File:other.sg2");
}

}  // namespace
