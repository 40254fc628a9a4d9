// The X-T page inside the main window: a load names the file in panel 0, a
// band hands the record to the F-K page, a record changed or replaced
// afterwards clears the F-K page before the page lets go of it, and the
// layout question waits while the user looks at other pages but ends when
// its sheet is left.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/post.h"
#include "platform/core/waitloop.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "platform/qt/up_down.h"
#include "shell/KVMDFrm.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/road.h"
#include "tests/support/scripted_waits.h"
#include "tests/support/seg2_builder.h"
#include "tests/support/synth_records.h"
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
    // A plain record of 12 traces, the source at `src`, as a file in the
    // test's folder.
    std::string PlainFile(const std::string& name, float src) {
        const std::string p = dir.file(name);
        kvdtest::QtrWriteFile(p, kvdtest::BuildSeg2(kvdtest::Seg2Plain(12, 256, src, 0, 2)));
        return p;
    }
    void Load(const std::string& name) {
        dlgs.Accept(PlainFile(name, -5));
        w->MPCtl->SetActiveSheet(TKVMForm::XTSht);
        QTest::mouseClick(x->LdFlBtn, Qt::LeftButton);
        ASSERT_TRUE(x->Fdata);
    }
    // The load button on `path`, answered Yes to the layout question; each
    // time the waiting page processes messages the next of `steps` runs.
    // When they have all run and the wait goes on, the test fails and the
    // program is closed, which ends the wait.
    void LoadAnswering(const std::string& path, std::deque<std::function<void()>>& steps) {
        kvdtest::RunStepsInWaits(steps, true, "the layout panel still waits");
        msgs.Script(kvd::MsgAnswer::Yes);
        dlgs.Accept(path);
        w->MPCtl->SetActiveSheet(TKVMForm::XTSht);
        QTest::mouseClick(x->LdFlBtn, Qt::LeftButton);
        kvd::SetProcessMessagesHook({});
        kvd::SetApplicationQuitting(false);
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

// A record the X-T page loads but the F-K transform refuses (its sample
// interval makes the frequency steps overflow a float): the F-K page comes
// to the front empty with a warning, and its status panel says so with its
// start text rather than that the transform was done.
TEST_F(XTFlowTest, ARecordTheTransformRefusesLeavesTheFkPanelAtItsStartText) {
    kvdtest::SynthLayout L;
    kvdtest::SynthWave wave;
    wave.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {wave});
    P->Hdr->Srt = 1e-38f;
    const std::string p = dir.file("tiny_interval.sg2");
    ASSERT_TRUE(kvdtest::WriteSeg2Record(*P, p));
    kvdtest::Road road(*w, dlgs);
    ASSERT_TRUE(road.Load(p));
    road.HandBand(4);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    EXPECT_FALSE(w->FKMntForm->Fdata);
    ASSERT_EQ(msgs.count(), 1u);
    EXPECT_EQ(msgs.texts()[0], "The record cannot be transformed to the F-K domain.");
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    EXPECT_EQ(w->MStBar->PanelWidth(1), 50);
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

// The real three-trace record has no receiver positions: the page asks
// about its layout. While the question waits the user looks at the F-K page
// and at the help (F1), comes back and answers: the record is loaded.
TEST_F(XTFlowTest, TheLayoutQuestionWaitsWhileTheUserLooksAtOtherPages) {
    KVD_REQUIRE_SEG2_DATA();
    const std::string path = (kvdtest::Seg2DataDir() / "20130107_103041000.CET.3c.cont.0.seg2").string();
    auto userSelects = [this](int sheet) { w->MPCtl->tabBar()->setCurrentIndex(sheet); };
    std::deque<std::function<void()>> steps = {
        [&] {
            ASSERT_TRUE(x->LOtPnl->isVisible());
            userSelects(TKVMForm::FKSht);
        },
        [&] {
            EXPECT_FALSE(x->isVisible());
            userSelects(TKVMForm::XTSht);
        },
        [&] {
            EXPECT_TRUE(x->LOtPnl->isVisible());
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(x->LOtPnl, &f1);
        },
        [&] {
            EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::HlpSht);
            userSelects(TKVMForm::XTSht);
        },
        [&] {
            ASSERT_TRUE(x->LOtPnl->isVisible());
            x->CSTCBx->setChecked(true);
            x->CTSCBx->setChecked(true);
            x->OfsEdt->setText("5");
            x->GspEdt->setText("2");
            QTest::mouseClick(x->LOtOkBtn, Qt::LeftButton);
        },
    };
    LoadAnswering(path, steps);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(msgs.count(), 1u) << (msgs.count() ? msgs.texts().back() : "");  // no refusal
    EXPECT_EQ(msgs.entries()[0].kind, kvd::MsgKind::YesAbort);
    ASSERT_TRUE(x->Fdata);
    EXPECT_EQ(w->Ws.Ptst->Nch, 3);
    EXPECT_EQ(+w->Ws.Ptst->Hdr->XSOf, 5.0f);
    EXPECT_EQ(+w->Ws.Ptst->Hdr->GSpc, 2.0f);
    EXPECT_FALSE(x->LOtPnl->isVisible());
    EXPECT_TRUE(x->LdFlBtn->isEnabled());
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->MStBar->Text(0), "X-T File:20130107_103041000.CET.3c.cont.0.seg2");
}

// The F-K page still holds the record before. While the layout question
// of the next record waits, the user extracts the picked mode there: the
// filtered traces come back to the X-T page's comparison sheet, so its file
// sheet is left, which ends the wait as a refusal (the panel is not left
// over the comparison sheet).
TEST_F(XTFlowTest, AnExtractionBroughtBackDuringTheLayoutQuestionEndsIt) {
    kvdtest::SynthLayout L;
    kvdtest::SynthWave wave;
    wave.c = kvdtest::DispersiveC;
    const std::string first = dir.file("first.sg2");
    ASSERT_TRUE(kvdtest::WriteSeg2Record(*kvdtest::MakeRecord(L, {wave}), first));
    kvdtest::Road road(*w, dlgs);
    ASSERT_TRUE(road.Load(first));
    road.HandBand(4);
    ASSERT_TRUE(w->FKMntForm->Fdata);
    road.PickAlong(5.0, 40.0, kvdtest::DispersiveC);

    std::deque<std::function<void()>> steps = {[&] {
        ASSERT_TRUE(x->LOtPnl->isVisible());
        road.Extract();
    }};
    LoadAnswering(PlainFile("both_sides.sg2", 5), steps);  // the source among the receivers
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(msgs.count(), 2u);
    EXPECT_EQ(msgs.entries()[0].kind, kvd::MsgKind::YesAbort);
    EXPECT_EQ(msgs.texts()[1], "数据不符合要求. 调入失败 !");
    EXPECT_TRUE(w->FKMntForm->Fextr);
    EXPECT_EQ(x->MPCtl->ActiveSheet(), TXTMntForm::CmpSht);
    EXPECT_TRUE(x->LOtPnl->isHidden());
    EXPECT_TRUE(x->LdFlBtn->isEnabled());
    ASSERT_TRUE(x->Fdata);
    EXPECT_EQ(w->Ws.Ptst->Nch, L.Nch);  // the record before stays
}

}  // namespace
