// The X-T page's tools on a loaded record: marking and cutting with undo,
// the spectra flag, the comparison sheet, the band hand-over, saving the
// extracted record and the picture, the display buttons and the sheets'
// tools.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "platform/core/filedialog.h"
#include "platform/core/text.h"
#include "platform/core/timer.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "records/DataIO.h"
#include "records/QTRData.h"
#include "viewer/XFSpc.h"
#include "viewer/XTMntCont.h"
#include "viewer/XTMntDrv.h"
#include "xt_page_fixture.h"

namespace {

using kvd::MsgAnswer;
using kvd::TXTMntForm;
using xttest::PostLog;
using xttest::XTPageTest;

std::string Text(const QLineEdit* e) { return kvd::qt::FromQ(e->text()); }
std::string Text(const QLabel* l) { return kvd::qt::FromQ(l->text()); }
std::string Text(const QAbstractButton* b) { return kvd::qt::FromQ(b->text()); }

std::vector<std::uint8_t> FileBytes(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Trace 3 holds 7, 8, 9, 10 at samples 101..104, trace 4 holds -7 at 101.
std::unique_ptr<kvd::TrcSet> CutRecord(int nch = 6, float srt = 0.00025f) {
    auto P = std::make_unique<kvd::TrcSet>(nch, 300);
    P->NewHdr();
    P->Hdr->Srt = srt;
    P->Hdr->GAMd = kvd::kGALinear;
    P->Hdr->GatMd = 1;
    P->Hdr->XSOf = 5;
    P->Hdr->GSpc = 2;
    for (int t = 1; t <= nch; ++t)
        for (int s = 1; s <= 300; ++s) P->TrcpA[t - 1][s - 1] = ((t * 13 + s * 7) % 50 - 25) * 1000;
    if (nch >= 4) {
        const int v[] = {7, 8, 9, 10};
        for (int i = 0; i < 4; ++i) P->TrcpA[2][100 + i] = v[i];
        P->TrcpA[3][100] = -7;
    }
    return P;
}

std::vector<std::vector<std::int32_t>> Samples(const kvd::TrcSet& P) {
    std::vector<std::vector<std::int32_t>> out;
    for (int k = 0; k < P.Nch; ++k) out.emplace_back(P.TrcpA[k], P.TrcpA[k] + P.Tsz);
    return out;
}

class XTTools : public XTPageTest {
protected:
    void Take(std::unique_ptr<kvd::TrcSet> P) {
        page->JointoData(std::move(P));
        ASSERT_TRUE(page->Fdata);
    }
    // Traces a..b marked from sample top to bottom, as the marking tool
    // leaves a band.
    void Band(int a, int b, int top, int btm) {
        kvd::CntZone& z = ws.Cnt;
        for (int t = a; t <= b; ++t) {
            z.CntTop[t] = top;
            z.CntBtm[t] = btm;
            z.CntKey[t] = t == a || t == b;
        }
        z.CntTrc1 = a;
        z.CntTrc2 = b;
        z.CntSmp1 = top;
        z.CntSmp2 = btm;
        page->Mcnt->Resize();
    }
    std::int32_t At(int t, int s) const { return ws.Ptst->TrcpA[t - 1][s - 1]; }
    // The spectra of the samples as they are now.
    std::vector<float> SpectraNow() const {
        kvd::XFSpcState S;
        S.Gwd = 256;
        S.Ght = 200;
        kvd::TakeSpectra(S, *ws.Ptst);
        return S.Mspc;
    }
    void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void Step(kvd::qt::UpDown* u, bool next) {
        QTest::mouseClick(next ? u->NextButton() : u->PrevButton(), Qt::LeftButton);
    }
};

TEST_F(XTTools, CutHalvesTheEdgesZeroesBetweenAndUndoRestoresEveryByte) {
    Take(CutRecord());
    const auto original = Samples(*ws.Ptst);
    UserSelects(TXTMntForm::CntSht);
    EXPECT_EQ(ws.Cnt.CntMode, 1);
    Band(3, 4, 101, 104);
    const auto before = Shown();
    Click(page->MutBtn);
    EXPECT_EQ(At(3, 101), 3);
    EXPECT_EQ(At(3, 102), 0);
    EXPECT_EQ(At(3, 103), 0);
    EXPECT_EQ(At(3, 104), 5);
    EXPECT_EQ(At(4, 101), -3);
    EXPECT_EQ(At(3, 100), original[2][99]);
    EXPECT_EQ(At(3, 105), original[2][104]);
    EXPECT_EQ(At(2, 102), original[1][101]);
    EXPECT_TRUE(page->Fmute);
    EXPECT_FALSE(page->Fspcok);
    EXPECT_NE(Shown(), before);
    Click(page->MutBtn);  // the edges are halved again
    EXPECT_EQ(At(3, 101), 1);
    EXPECT_EQ(At(3, 104), 2);
    EXPECT_EQ(At(4, 101), -1);
    Click(page->UnMtBtn);
    EXPECT_EQ(Samples(*ws.Ptst), original);
    EXPECT_FALSE(page->Fmute);
    EXPECT_EQ(Shown(), before);
    Click(page->UnMtBtn);  // nothing to undo
    EXPECT_EQ(Samples(*ws.Ptst), original);
}

TEST_F(XTTools, CutWithoutABandDoesNothing) {
    Take(CutRecord());
    const auto original = Samples(*ws.Ptst);
    UserSelects(TXTMntForm::CntSht);
    Click(page->MutBtn);
    EXPECT_EQ(Samples(*ws.Ptst), original);
    EXPECT_FALSE(page->Fmute);
}

TEST_F(XTTools, AMarkedBandByMouseIsCut) {
    Take(CutRecord());
    UserSelects(TXTMntForm::CntSht);
    ASSERT_TRUE(page->Mcnt->Fenb);
    const kvd::TXTMntDrv& d = *page->Mdrv;
    ASSERT_EQ(d.St.Tsc, 1);
    const QPoint at(d.TrcX(3), d.SmpY(120));
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, at);
    EXPECT_EQ(page->DspImg->cursor().shape(), Qt::CrossCursor);
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, at);
    EXPECT_EQ(page->DspImg->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(ws.Cnt.CntTrc1, 3);
    const int top = ws.Cnt.CntTop[3], btm = ws.Cnt.CntBtm[3];
    EXPECT_EQ(btm - top + 1, 32);
    Click(page->MutBtn);
    EXPECT_EQ(At(3, top + 1), 0);
    EXPECT_EQ(At(3, btm - 1), 0);
    EXPECT_EQ(At(2, top + 1), CutRecord()->TrcpA[1][top]);
    // "重新选取" forgets the band.
    Click(page->CntNewBtn);
    EXPECT_EQ(ws.Cnt.CntTrc1, 0);
}

// Operations: C cut, U undo, V a visit of the spectrum sheet (and back to
// the cut sheet). After each visit the spectra shown are those of the
// samples as they are; `recomputed` tells at which visits they had to be
// computed again.
struct SpcCase {
    const char* name;
    const char* ops;
    std::vector<bool> recomputed;
    friend void PrintTo(const SpcCase& c, std::ostream* os) { *os << c.name; }
};

class XTSpectraFlag : public XTTools, public ::testing::WithParamInterface<SpcCase> {};

TEST_P(XTSpectraFlag, ShownSpectraAlwaysMatchTheSamples) {
    Take(CutRecord());
    UserSelects(TXTMntForm::CntSht);
    Band(2, 4, 90, 130);
    std::vector<bool> recomputed;
    for (const char* o = GetParam().ops; *o; ++o) {
        switch (*o) {
            case 'C': Click(page->MutBtn); break;
            case 'U': Click(page->UnMtBtn); break;
            case 'V':
                recomputed.push_back(!page->Fspcok);
                UserSelects(TXTMntForm::TFKSht);
                EXPECT_TRUE(page->SpcPnl->isVisible());
                EXPECT_EQ(page->Mspc->St().Mspc, SpectraNow()) << "visit " << recomputed.size();
                UserSelects(TXTMntForm::CntSht);
                EXPECT_FALSE(page->SpcPnl->isVisible());
                break;
        }
    }
    EXPECT_EQ(recomputed, GetParam().recomputed);
}

INSTANTIATE_TEST_SUITE_P(Sequences, XTSpectraFlag,
                         ::testing::Values(SpcCase{"AtLoad", "V", {false}}, SpcCase{"CutVisit", "CV", {true}},
                                           SpcCase{"CutUndoVisit", "CUV", {false}},
                                           SpcCase{"CutVisitUndoVisit", "CVUV", {true, true}},
                                           SpcCase{"CutVisitCutUndoVisit", "CVCUV", {true, true}},
                                           SpcCase{"CutVisitUndoCutUndoVisit", "CVUCUV", {true, true}},
                                           SpcCase{"CutVisitCutVisitUndoVisit", "CVCVUV", {true, true, true}},
                                           SpcCase{"UndoTwiceAfterAVisit", "CUVCUV", {false, false}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(XTTools, BandPanelHandsTheRecordOverAndCancelKeepsTheBand) {
    Take(CutRecord());
    UserSelects(TXTMntForm::TFKSht);
    Click(page->TFKBtn);
    ASSERT_TRUE(page->FbndPnl->isVisible());
    EXPECT_EQ(Text(page->FbndEdt), "  125.00Hz");
    Step(page->FbndUpDn, true);
    EXPECT_EQ(Text(page->FbndEdt), "  250.00Hz");
    Click(page->FbndOkBtn);
    EXPECT_FALSE(page->FbndPnl->isVisible());
    EXPECT_EQ(page->FsgN, 2);
    EXPECT_EQ(Text(page->FbndMsg), "高频到  250.00Hz");
    EXPECT_EQ(Posted(), (std::vector<PostLog::Msg>{{kvd::XTMsg, kvd::xtmsg::Band, 2}}));
    // The panel opens on the band; Cancel leaves it.
    Click(page->TFKBtn);
    EXPECT_EQ(Text(page->FbndEdt), "  250.00Hz");
    for (int i = 0; i < 20; ++i) Step(page->FbndUpDn, true);
    EXPECT_EQ(Text(page->FbndEdt), " 2000.00Hz");
    Click(page->FbndCcBtn);
    EXPECT_FALSE(page->FbndPnl->isVisible());
    EXPECT_EQ(page->FsgN, 2);
    EXPECT_TRUE(Posted().empty());
}

// A record changed after the hand-over no longer matches the F-K picture:
// the pages that show it are cleared, once.
TEST_F(XTTools, ChangesAfterAHandOverClearTheFkPagesOnce) {
    Take(CutRecord());
    UserSelects(TXTMntForm::CntSht);
    Band(3, 4, 101, 104);
    Click(page->MutBtn);
    EXPECT_TRUE(Posted().empty());  // nothing handed over yet
    page->TFKBtnClick();
    Click(page->FbndOkBtn);
    EXPECT_EQ(Posted(), (std::vector<PostLog::Msg>{{kvd::XTMsg, kvd::xtmsg::Band, 1}}));
    Click(page->UnMtBtn);
    EXPECT_EQ(Posted(), (std::vector<PostLog::Msg>{{kvd::XTMsg, kvd::xtmsg::Loaded, 0}}));
    EXPECT_EQ(Text(page->FbndMsg), "没有F-K域数据");
    Click(page->MutBtn);
    EXPECT_TRUE(Posted().empty());
    // A correction after another hand-over.
    page->TFKBtnClick();
    Click(page->FbndOkBtn);
    Posted();
    waits.push_back([&] {
        page->DOfsEdt->setText("9");
        Click(page->DstOkBtn);
    });
    page->CDstBtnClick();
    EXPECT_EQ(Posted(), (std::vector<PostLog::Msg>{{kvd::XTMsg, kvd::xtmsg::Loaded, 0}}));
}

// The F-K transform needs two traces: the hand-over of a one-trace record
// is refused, and the user is told why.
TEST_F(XTTools, ARecordOfOneTraceIsNotHandedOverAndTheUserIsToldWhy) {
    Take(CutRecord(1));
    UserSelects(TXTMntForm::TFKSht);
    Click(page->TFKBtn);
    ASSERT_TRUE(page->FbndPnl->isVisible());
    Step(page->FbndUpDn, true);
    Click(page->FbndOkBtn);
    EXPECT_FALSE(page->FbndPnl->isVisible());
    ASSERT_EQ(msgs.count(), 1u);
    EXPECT_EQ(msgs.entries()[0].kind, kvd::MsgKind::Plain);
    EXPECT_EQ(msgs.texts()[0], "记录只有一道. F-K 变换至少需要两道 !");
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(page->FsgN, 1);
    EXPECT_EQ(Text(page->FbndMsg), "没有F-K域数据");
}

TEST_F(XTTools, ComparisonSheetShowsTheExtractedRecord) {
    Take(CutRecord());
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 300; ++s) ws.Pdtst->TrcpA[k][s] = (s % 40 - 20) * 5000;
    const auto loaded = Shown();
    page->SetCmpSht(true);
    EXPECT_TRUE(page->MPCtl->SheetVisible(TXTMntForm::CmpSht));
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TXTMntForm::CmpSht);
    EXPECT_TRUE(page->CmpBtn->isChecked());
    EXPECT_TRUE(page->Fextr);
    EXPECT_EQ(Text(page->CmpBtn), "没有提取基阶计算的数据");
    EXPECT_EQ(page->Mdrv->PMTrc, ws.Pdtst->TrcpA);
    const auto extracted = Shown();
    EXPECT_NE(extracted, loaded);
    Click(page->CmpBtn);
    EXPECT_EQ(Text(page->CmpBtn), "没有原始数据");
    EXPECT_EQ(Shown(), loaded);
    Click(page->CmpBtn);
    EXPECT_EQ(Shown(), extracted);
    // The cut sheet always works on the loaded record.
    UserSelects(TXTMntForm::CntSht);
    EXPECT_FALSE(page->CmpBtn->isChecked());
    EXPECT_EQ(Text(page->CmpBtn), "原始数据");
    EXPECT_EQ(page->Mdrv->PMTrc, ws.Ptst->TrcpA);
    // Hiding the sheet while it is active goes to the display sheet.
    UserSelects(TXTMntForm::CmpSht);
    page->SetCmpSht(false);
    EXPECT_FALSE(page->MPCtl->SheetVisible(TXTMntForm::CmpSht));
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TXTMntForm::VwSht);
    EXPECT_FALSE(page->Fextr);
}

// Without memory for the untouched copy or the extracted record the page
// goes on: the undo, the comparison and the save have nothing to use.
TEST_F(XTTools, WithoutTheCopiesUndoComparisonAndSaveDoNothing) {
    Take(CutRecord());
    page->Pctst.reset();
    ws.Pdtst.reset();
    UserSelects(TXTMntForm::CntSht);
    Band(3, 4, 101, 104);
    Click(page->MutBtn);
    const auto cut = Samples(*ws.Ptst);
    EXPECT_EQ(At(3, 102), 0);
    Click(page->UnMtBtn);
    EXPECT_EQ(Samples(*ws.Ptst), cut);
    page->SetCmpSht(true);
    EXPECT_FALSE(page->MPCtl->SheetVisible(TXTMntForm::CmpSht));
    EXPECT_FALSE(page->Fextr);
    page->Fextr = true;  // as if an extraction had been announced
    dlgs.Accept(dir.file("x.DAT"));
    page->SvXBtnClick();
    EXPECT_TRUE(dlgs.requests().empty());
    EXPECT_EQ(msgs.count(), 0u);
}

class XTSave : public XTTools {
protected:
    void SetUp() override {
        XTTools::SetUp();
        Take(CutRecord());
        for (int k = 0; k < 6; ++k)
            for (int s = 0; s < 300; ++s) ws.Pdtst->TrcpA[k][s] = k * 100000 + s;
        page->SetCmpSht(true);
    }
};

TEST_F(XTSave, NothingIsSavedBeforeAnExtraction) {
    page->SetCmpSht(false);
    dlgs.Accept(dir.file("x.DAT"));
    page->SvXBtnClick();
    EXPECT_TRUE(dlgs.requests().empty());
}

TEST_F(XTSave, Seg2IsWrittenUnderTheNameAsTypedAndReadsBackEqual) {
    Click(page->SEG2Btn);
    const std::string path = dir.file("x.DAT");
    dlgs.Accept(path);
    Click(page->SvXBtn);
    ASSERT_EQ(dlgs.requests().size(), 1u);
    EXPECT_EQ(dlgs.requests()[0].title, "Save Extracted data");
    EXPECT_EQ(dlgs.requests()[0].filterIndex, 2);
    EXPECT_EQ(msgs.count(), 0u);
    const auto bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0x55);
    EXPECT_EQ(bytes[1], 0x3A);
    std::unique_ptr<kvd::TrcSet> back;
    kvd::DataIORQNA().ReadData(back, path);
    ASSERT_TRUE(back);
    EXPECT_EQ(Samples(*back), Samples(*ws.Pdtst));
    // Saving over it asks once; No leaves the file as it was.
    ws.Pdtst->TrcpA[0][0] = -1;
    msgs.Script(MsgAnswer::No);
    dlgs.Accept(path);
    Click(page->SvXBtn);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"Overwrite x.DAT"});
    EXPECT_EQ(FileBytes(path), bytes);
    // Yes writes it, again after exactly one question.
    msgs.clear();
    msgs.Script(MsgAnswer::Yes);
    dlgs.Accept(path);
    Click(page->SvXBtn);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"Overwrite x.DAT"});
    kvd::DataIORQNA().ReadData(back, path);
    EXPECT_EQ(back->TrcpA[0][0], -1);
    // And the next save asks again.
    msgs.clear();
    msgs.Script(MsgAnswer::No);
    dlgs.Accept(path);
    Click(page->SvXBtn);
    EXPECT_EQ(msgs.count(), 1u);
}

TEST_F(XTSave, QtrCarriesTheNewNameAndTheTraces) {
    const std::string path = dir.file("y.DAT");
    dlgs.Accept(path);
    Click(page->SvXBtn);
    EXPECT_EQ(dlgs.requests().at(0).filterIndex, 1);
    EXPECT_EQ(msgs.count(), 0u);
    kvd::PHdrRcd h = nullptr;
    ASSERT_TRUE(kvd::ReadQTRHdr(h, path));
    kvd::HdrArea H(h);
    EXPECT_EQ(kvd::FileNamePart(H->Flnm.Str()), "y.DAT");
    EXPECT_EQ(H->Nch, 6);
    const auto bytes = FileBytes(path);
    const std::size_t at = kvd::HdrBytes(H.get());
    ASSERT_EQ(bytes.size(), at + 6u * 300 * 4);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(
            std::memcmp(bytes.data() + at + static_cast<std::size_t>(k) * 1200, ws.Pdtst->TrcpA[k], 1200), 0);
}

TEST_F(XTSave, ThePictureIsTheDisplayBitmapAndAnOldOneIsReplacedAfterOneQuestion) {
    const std::string path = dir.file("pic");
    dlgs.Accept(path);
    Click(page->SvPicBtn);
    ASSERT_EQ(dlgs.requests().size(), 1u);
    EXPECT_EQ(dlgs.requests()[0].title, "Save Picture");
    EXPECT_EQ(FileBytes(path + ".BMP"), Shown());
    EXPECT_EQ(msgs.count(), 0u);
    page->Mdrv->IncGap();
    ASSERT_NE(FileBytes(path + ".BMP"), Shown());
    msgs.Script(MsgAnswer::Yes);
    dlgs.Accept(path + ".BMP");
    Click(page->SvPicBtn);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{kvd::OverwriteQuestion(path + ".BMP")});
    EXPECT_EQ(FileBytes(path + ".BMP"), Shown());
}

TEST_F(XTTools, GainReadOutAndTheFillButtonFollowTheGap) {
    Take(CutRecord());
    UserSelects(TXTMntForm::VwSht);
    ASSERT_GE(page->Mdrv->St.gpT, 8);
    while (page->Mdrv->St.gpT > 4) Click(page->ZLSBtn);
    EXPECT_FALSE(page->ColSBtn->isHidden());
    EXPECT_TRUE(page->BWSBtn->isHidden());
    Click(page->ZRSBtn);
    ASSERT_EQ(page->Mdrv->St.gpT, 8);
    EXPECT_TRUE(page->ColSBtn->isHidden());
    EXPECT_FALSE(page->BWSBtn->isHidden());
    EXPECT_EQ(page->GnUpDn->Position(), page->Mdrv->GetGain());
    std::string gain = " ";
    gain += std::to_string(page->Mdrv->GetGain() * 6);
    EXPECT_EQ(Text(page->GnSTxt), gain + " dB");
    page->GnUpDn->SetPosition(-30);
    Step(page->GnUpDn, false);
    EXPECT_EQ(Text(page->GnSTxt), " -186 dB");
    Step(page->GnUpDn, false);  // stays at the end
    EXPECT_EQ(Text(page->GnSTxt), " -186 dB");
    page->GnUpDn->SetPosition(-1);
    Step(page->GnUpDn, true);
    EXPECT_EQ(Text(page->GnSTxt), " 0 dB");
    EXPECT_EQ(page->Mdrv->GetGain(), 0);
}

TEST_F(XTTools, TheCursorModeAndTheMarkingAreNeverOnTogether) {
    Take(CutRecord());
    auto both = [&] { return std::make_pair(page->Mdrv->St.Fcsr, page->Mcnt->Fenb); };
    UserSelects(TXTMntForm::CntSht);
    EXPECT_EQ(both(), std::make_pair(false, true));
    UserSelects(TXTMntForm::CsrSht);
    EXPECT_EQ(both(), std::make_pair(true, false));
    UserSelects(TXTMntForm::CntSht);
    EXPECT_EQ(both(), std::make_pair(false, true));
    UserSelects(TXTMntForm::VwSht);
    EXPECT_EQ(both(), std::make_pair(false, false));
    // With everything off the image has no handlers of a tool left.
    const kvd::MouseHandlers h = page->DspImg->Handlers();
    EXPECT_FALSE(h.down);
    EXPECT_FALSE(h.up);
    UserSelects(TXTMntForm::CsrSht);
    EXPECT_EQ(Text(page->TrnSTxt), "1");
    Click(page->CRBBtn);
    EXPECT_EQ(Text(page->TrnSTxt), "2");
}

TEST_F(XTTools, SpectrumControlsDriveThePanel) {
    Take(CutRecord(6, 0.0005f));
    UserSelects(TXTMntForm::TFKSht);
    ASSERT_TRUE(page->SpcPnl->isVisible());
    EXPECT_EQ(Text(page->SCrEdt), page->Mspc ? kvd::CsrTxt(page->Mspc->St()) : "");
    Step(page->STrUpDn, true);
    EXPECT_EQ(page->Mspc->St().TrcI, 2);
    EXPECT_EQ(Text(page->STrEdt), " 2");
    Step(page->SCrUpDn, true);
    EXPECT_EQ(page->Mspc->St().CsrI, 33);
    const std::string cur = Text(page->SCrEdt);
    EXPECT_EQ(cur, kvd::CsrTxt(page->Mspc->St()));
    // 300 samples at 0.5 ms: 512 bins, two band steps.
    ASSERT_EQ(page->SBdUpDn->Max(), 2);
    Step(page->SBdUpDn, true);
    EXPECT_EQ(page->Mspc->St().Bstp, 2);
    EXPECT_EQ(page->Mspc->St().CsrI, 16);
    EXPECT_EQ(page->SCrUpDn->Position(), 16);
    EXPECT_EQ(page->SpcImg->Picture().BmpBytes().size(), kvd::Bitmap(256, 200).BmpBytes().size());
}

TEST_F(XTTools, ANewLoadLetsTheOtherPagesGoFirst) {
    Take(CutRecord());
    const kvd::TrcSet* old = ws.Ptst.get();
    int calls = 0;
    page->ReleaseRecord = [&] {
        ++calls;
        EXPECT_EQ(ws.Ptst.get(), old);  // still there when they let go
    };
    Load(WriteSeg2("good.sg2", xttest::Shot(12, 256, -5, 0, 2)));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(page->Fdata);
    EXPECT_NE(ws.Ptst.get(), old);
    EXPECT_FALSE(page->Fmute);
    EXPECT_EQ(ws.Cnt.CntTrc1, 0);
    EXPECT_EQ(ws.Cnt.Ntrc(), 12);
}

// Held move buttons: a step at the press, none for 300 ms, then steps until
// the button is let go or the pointer leaves it; in wiggle display the
// cursor's left and right pause 25 ms after the first wait and after every
// repeat (steps at 0, 325, 350 ms).
TEST_F(XTTools, HeldButtonsRepeatOnTheFakeClock) {
    kvd::ManualTimers timers;
    Take(CutRecord(60));
    UserSelects(TXTMntForm::VwSht);
    ASSERT_EQ(page->Mdrv->St.gpT, 8);
    const int& stt = page->Mdrv->St.Stt;
    ASSERT_EQ(stt, 1);
    // A click: one step.
    Click(page->MLBBtn);
    EXPECT_EQ(stt, 2);
    timers.Advance(1000);
    EXPECT_EQ(stt, 2);
    // Held: one step, nothing for 300 ms, then more.
    QTest::mousePress(page->MLBBtn, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(stt, 3);
    timers.Advance(299);
    EXPECT_EQ(stt, 3);
    timers.Advance(1);
    EXPECT_EQ(stt, 4);  // the first repeat comes as the pause ends
    timers.Advance(10);
    const int held = stt;
    EXPECT_GT(held, 5);
    // Off the button: no more, although the mouse button is still down.
    QTest::mouseMove(page->MLBBtn, QPoint(-3, 5));
    const int left = stt;
    timers.Advance(100);
    EXPECT_EQ(stt, left);
    QTest::mouseRelease(page->MLBBtn, Qt::LeftButton, {}, QPoint(-3, 5));
    // The same family on the cut sheet, released inside.
    UserSelects(TXTMntForm::CntSht);
    QTest::mousePress(page->CMRBtn, Qt::LeftButton, {}, QPoint(5, 5));
    const int pressed = stt;
    EXPECT_EQ(pressed, left - 1);
    timers.Advance(320);
    EXPECT_LT(stt, pressed);
    QTest::mouseRelease(page->CMRBtn, Qt::LeftButton, {}, QPoint(5, 5));
    const int released = stt;
    timers.Advance(100);
    EXPECT_EQ(stt, released);

    // The cursor's right button in wiggle display: the 25 ms pause follows
    // the first wait too.
    UserSelects(TXTMntForm::CsrSht);
    const int& ccn = page->Mdrv->St.CcN;
    const int c0 = ccn;
    QTest::mousePress(page->CRBBtn, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ccn, c0 + 1);
    timers.Advance(324);
    EXPECT_EQ(ccn, c0 + 1);
    timers.Advance(1);
    EXPECT_EQ(ccn, c0 + 2);  // 325 ms
    timers.Advance(24);
    EXPECT_EQ(ccn, c0 + 2);
    timers.Advance(1);
    EXPECT_EQ(ccn, c0 + 3);  // 350 ms
    QTest::mouseRelease(page->CRBBtn, Qt::LeftButton, {}, QPoint(5, 5));
    timers.Advance(100);
    EXPECT_EQ(ccn, c0 + 3);
}

}  // namespace
