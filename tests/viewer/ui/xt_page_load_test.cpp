// The X-T page's load: the layout question and the user's corrections, the
// page after a load, refusals that leave the previous record, the parameter
// correction, the key filter, the waits and the real records.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/core/text.h"
#include "platform/core/waitloop.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "records/HdrStrs.h"
#include "records/QTRData.h"
#include "tests/support/qtr_builder.h"
#include "viewer/XFSpc.h"
#include "viewer/XTMntDrv.h"
#include "xt_page_fixture.h"

namespace {

using kvd::MsgAnswer;
using kvd::TXTMntForm;
using xttest::PostLog;
using xttest::Shot;
using xttest::XTPageTest;

// Shown as the last message whenever a load is refused, whether by Abort, by a bad value or by a
// waiting panel being left.
const std::string kRefused = "数据不符合要求. 调入失败 !";
// Shown when a file passes the header and the layout checks but its traces are of a kind the page
// does not take.
const std::string kWrongType = "数据格式不对，不能用本处理系统！！";

// Findings start with a space, so the name and each finding run together exactly as the page
// writes them.
std::string Question(const std::string& name, const std::string& findings) {
    return "面波数据必须是单边激发、线型排列.   " + name + findings + "  数据不符合要求，修改数据头吗?";
}

std::string Text(const QLineEdit* e) { return kvd::qt::FromQ(e->text()); }

// Replaces the text of an edit as a user types it.
void Type(QLineEdit* e, const char* text) {
    // Select-all plus Backspace empties the edit, so only the typed keys, after the edit's key
    // filter, make up the text.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

TEST_F(XTPageTest, StartsEmptyOnTheFileSheet) {
    EXPECT_FALSE(page->Fdata);
    EXPECT_EQ(HdrLines(), std::vector<std::string>{"没有数据文件."});
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TXTMntForm::FilSht);
    EXPECT_FALSE(page->MPCtl->SheetVisible(TXTMntForm::CmpSht));
    EXPECT_FALSE(page->CDstBtn->isEnabled());
    EXPECT_FALSE(page->TFKBtn->isEnabled());
    EXPECT_FALSE(page->SvPicBtn->isEnabled());
    EXPECT_TRUE(page->FbndMsg->isHidden());
    EXPECT_FALSE(page->LOtPnl->isVisible());
}

TEST_F(XTPageTest, AGoodRecordLoadsWithoutAQuestion) {
    Load(WriteSeg2("good.sg2", Shot(12, 256, -5, 0, 2)));
    EXPECT_EQ(msgs.count(), 0u);
    ASSERT_TRUE(page->Fdata);
    ASSERT_TRUE(ws.Ptst);
    const kvd::TrcSet& P = *ws.Ptst;
    EXPECT_EQ(P.Nch, 12);
    EXPECT_EQ(P.Tsz, 256);
    // Source at -5 with the first receiver at 0 reads back as an offset of 5 and a spacing of 2.
    EXPECT_EQ(+P.Hdr->XSOf, 5.0f);
    EXPECT_EQ(+P.Hdr->GSpc, 2.0f);
    std::vector<std::string> want;
    kvd::HdrtoStrs(P.Hdr, want, kvd::HdrLabels::Chinese);
    EXPECT_EQ(HdrLines(), want);
    EXPECT_GT(want.size(), 3u);
    EXPECT_EQ(page->HdrCBox->currentIndex(), 0);
    // The untouched copy and the empty extracted record.
    ASSERT_TRUE(page->Pctst);
    ASSERT_TRUE(ws.Pdtst);
    for (int k = 0; k < P.Nch; ++k) {
        // Each trace of the copy must match the loaded record byte for byte over Tmsz bytes, while
        // every sample of the extracted record is zero.
        EXPECT_EQ(std::memcmp(page->Pctst->TrcpA[k], P.TrcpA[k], P.Tmsz), 0) << k;
        for (int s = 0; s < P.Tsz; ++s) ASSERT_EQ(ws.Pdtst->TrcpA[k][s], 0);
    }
    // The extracted record carries a header of the same size and bytes as the loaded one.
    ASSERT_EQ(kvd::HdrBytes(ws.Pdtst->Hdr), kvd::HdrBytes(P.Hdr));
    EXPECT_EQ(std::memcmp(ws.Pdtst->Hdr, P.Hdr, kvd::HdrBytes(P.Hdr)), 0);
    EXPECT_EQ(ws.Cnt.Ntrc(), 12);
    EXPECT_EQ(ws.Cnt.CntMode, 0);
    // The controls.
    EXPECT_TRUE(page->CDstBtn->isEnabled());
    EXPECT_TRUE(page->TFKBtn->isEnabled());
    EXPECT_TRUE(page->SvPicBtn->isEnabled());
    EXPECT_TRUE(page->CmpBtn->isEnabled());
    EXPECT_FALSE(page->MPCtl->SheetVisible(TXTMntForm::CmpSht));
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TXTMntForm::FilSht);
    EXPECT_EQ(Text(page->FbndEdt), "  125.00Hz");
    EXPECT_EQ(kvd::qt::FromQ(page->FbndMsg->text()), "没有F-K域数据");
    EXPECT_FALSE(page->FbndMsg->isHidden());
    EXPECT_EQ(Text(page->STrEdt), " 1");
    EXPECT_TRUE(page->Mdrv->St.Fdata);
    EXPECT_TRUE(page->Mspc->St().Fdata);
    EXPECT_TRUE(page->Fspcok);
    // A good load posts exactly one Loaded message, with argument 0.
    EXPECT_EQ(Posted(), (std::vector<PostLog::Msg>{{kvd::XTMsg, kvd::xtmsg::Loaded, 0}}));
}

// With no main window the load still succeeds (LoadGood asserts it), but nothing is posted.
TEST_F(XTPageTest, NothingIsPostedWithoutTheMainWindow) {
    page->Mhwnd = nullptr;
    LoadGood();
    EXPECT_TRUE(Posted().empty());
}

// `name` serves both PrintTo and the test-name generator in the instantiation below.
struct LayoutCase {
    const char* name;
    kvdtest::Seg2Def def;
    const char* findings;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Receivers 0, 2, 4, 7, 8, 10: moving trace 3 from 6 to 7 breaks the equal spacing.
kvdtest::Seg2Def Unequal() {
    kvdtest::Seg2Def d = Shot(6, 64, -5, 0, 2);
    d.traces[3].strings[4] = "RECEIVER_LOCATION 7";
    return d;
}

// Every receiver sits at 3 m because dr is 0; the first file string is replaced with a
// common-source sort.
kvdtest::Seg2Def ZeroSpacing() {
    kvdtest::Seg2Def d = Shot(6, 64, -5, 3, 0);
    d.fileStrings[0] = "TRACE_SORT COMMON_SOURCE";
    return d;
}

class XTPageLayout : public XTPageTest, public ::testing::WithParamInterface<LayoutCase> {};

// The question names every finding in its order; Abort refuses the record.
TEST_P(XTPageLayout, QuestionThenAbortRefuses) {
    // The single scripted Abort answers the question; the refusal text then follows it.
    const std::string path = WriteSeg2("r.sg2", GetParam().def);
    msgs.Script(MsgAnswer::Abort);
    Load(path);
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{Question("r.sg2", GetParam().findings), kRefused}));
    EXPECT_EQ(msgs.entries()[0].kind, kvd::MsgKind::YesAbort);
    EXPECT_FALSE(page->Fdata);
    EXPECT_FALSE(ws.Ptst);
    EXPECT_TRUE(Posted().empty());
}

// Source at 5 with 24 receivers from 0 to 46 lies inside the spread; source at 0 coincides with
// the first receiver. Both give the same finding.
INSTANTIATE_TEST_SUITE_P(Findings, XTPageLayout,
                         ::testing::Values(LayoutCase{"BothSidesOfTheSource", Shot(24, 64, 5, 0, 2),
                                                      " 单边激发?"},
                                           LayoutCase{"OffsetZero", Shot(12, 64, 0, 0, 2), " 单边激发?"},
                                           LayoutCase{"UnequalSpacing", Unequal(), " 等道间距? 道间距 = 0?"},
                                           LayoutCase{"SpacingZero", ZeroSpacing(), " 道间距 = 0?"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(XTPageTest, TheUserCorrectsTheLayoutInThePanel) {
    const std::string path = WriteSeg2("both.sg2", Shot(24, 64, 5, 0, 2));  // -5 .. 41 m
    msgs.Script(MsgAnswer::Yes);
    bool buttonsOff = false;
    // This step runs inside the page's wait. It checks the panel's prefilled values, then clicks
    // OK, which ends the wait and lets Load return.
    waits.push_back([&] {
        EXPECT_TRUE(page->LOtPnl->isVisible());
        EXPECT_EQ(Text(page->OfsEdt), "-5.00");
        EXPECT_EQ(Text(page->GspEdt), "2.00");
        EXPECT_TRUE(page->CSTCBx->isChecked());
        EXPECT_TRUE(page->CTSCBx->isChecked());
        // The result is captured here and asserted after Load, once the wait has ended.
        buttonsOff =
            !page->LdFlBtn->isEnabled() && !page->LdBFBtn->isEnabled() && !page->CDstBtn->isEnabled();
        // The load button does nothing while the panel waits.
        const auto asked = dlgs.requests().size();
        // The dialog request count is unchanged, so the click reached no file dialog.
        QTest::mouseClick(page->LdFlBtn, Qt::LeftButton);
        EXPECT_EQ(dlgs.requests().size(), asked);
        // Letters never reach the edit.
        Type(page->OfsEdt, "1a2.5x");
        EXPECT_EQ(Text(page->OfsEdt), "12.5");
        QTest::mouseClick(page->LOtOkBtn, Qt::LeftButton);
    });
    Load(path);
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{Question("both.sg2", " 单边激发?")}));
    ASSERT_TRUE(page->Fdata);
    // The corrected offset is written to both the loaded record and the extracted record.
    EXPECT_EQ(+ws.Ptst->Hdr->XSOf, 12.5f);
    EXPECT_EQ(+ws.Pdtst->Hdr->XSOf, 12.5f);
    EXPECT_FALSE(page->LOtPnl->isVisible());
    EXPECT_TRUE(page->LdFlBtn->isEnabled());
    EXPECT_TRUE(page->CDstBtn->isEnabled());
    EXPECT_EQ(Posted().size(), 1u);
}

// Two answers are scripted: Yes opens the panel for the first question, and Abort answers the
// second question that the still-failing layout raises.
TEST_F(XTPageTest, AnswersThatStillFailAskAgain) {
    const std::string path = WriteSeg2("both.sg2", Shot(24, 64, 5, 0, 2));
    msgs.Script(MsgAnswer::Yes);
    msgs.Script(MsgAnswer::Abort);
    waits.push_back([&] {
        // Unchecking this box turns the finding into the unequal-spacing one, so the second
        // question differs from the first.
        page->CTSCBx->setChecked(false);  // "not equal spacing" now
        QTest::mouseClick(page->LOtOkBtn, Qt::LeftButton);
    });
    Load(path);
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{Question("both.sg2", " 单边激发?"),
                                                      Question("both.sg2", " 等道间距?"), kRefused}));
    EXPECT_FALSE(page->Fdata);
}

// Switching sheets ends the panel's wait as if it had been aborted: the refusal is shown and the
// previous record, header lines and picture remain.
TEST_F(XTPageTest, LeavingTheFileSheetWhileTheLayoutWaitsIsAnAbort) {
    LoadGood();
    const auto before = Shown();
    const auto lines = HdrLines();
    const kvd::TrcSet* rec = ws.Ptst.get();
    msgs.Script(MsgAnswer::Yes);
    waits.push_back([&] { UserSelects(TXTMntForm::VwSht); });
    Load(WriteSeg2("both.sg2", Shot(24, 64, 5, 0, 2)));
    EXPECT_EQ(msgs.texts().back(), kRefused);
    EXPECT_FALSE(page->LOtPnl->isVisible());
    EXPECT_EQ(ws.Ptst.get(), rec);
    EXPECT_EQ(HdrLines(), lines);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(page->LdFlBtn->isEnabled());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(XTPageTest, ClosingTheProgramWhileTheLayoutWaitsEndsTheLoadQuietly) {
    LoadGood();
    const kvd::TrcSet* rec = ws.Ptst.get();
    msgs.Script(MsgAnswer::Yes);
    // The quit flag is raised inside the wait and cleared right after Load. The only message is
    // the question, with no refusal text after it.
    waits.push_back([] { kvd::SetApplicationQuitting(true); });
    Load(WriteSeg2("both.sg2", Shot(24, 64, 5, 0, 2)));
    kvd::SetApplicationQuitting(false);
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{Question("both.sg2", " 单边激发?")}));
    EXPECT_FALSE(page->LOtPnl->isVisible());
    EXPECT_EQ(ws.Ptst.get(), rec);
    EXPECT_TRUE(page->LdFlBtn->isEnabled());
    EXPECT_TRUE(Posted().empty());
}

// A QTR file passes the header and the layout check; its traces are refused.
TEST_F(XTPageTest, AQtrFileIsRefusedAfterItsLayoutWasMadeGood) {
    LoadGood();
    const kvd::TrcSet* rec = ws.Ptst.get();
    // Srt is set at offset 50 so that the header reads as valid.
    kvdtest::QtrBytes q = kvdtest::QtrCurrent(0, 2, 8, 100);
    q.F32(50, 0.001f);  // Srt
    std::vector<std::uint8_t> bytes = q.bytes();
    // Zero-padded to 512 + 8 × 100 × 4 = 3712 bytes.
    bytes.resize(512 + 8 * 100 * 4, 0);
    const std::string path = Write("rec.DAT", bytes);
    msgs.Script(MsgAnswer::Yes);
    // Both boxes checked, offset 5 and spacing 2 form a layout that passes, so the refusal that
    // follows comes from the traces, not the layout.
    waits.push_back([&] {
        page->CSTCBx->setChecked(true);
        page->CTSCBx->setChecked(true);
        Type(page->OfsEdt, "5");
        Type(page->GspEdt, "2");
        QTest::mouseClick(page->LOtOkBtn, Qt::LeftButton);
    });
    Load(path);
    const auto t = msgs.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], Question("rec.DAT", " 共炮点数据? 等道间距? 道间距 = 0?"));
    EXPECT_EQ(t[1], kWrongType);
    EXPECT_EQ(ws.Ptst.get(), rec);
    // The page still holds the earlier good record, so Fdata stays true.
    EXPECT_TRUE(page->Fdata);
    EXPECT_TRUE(Posted().empty());
}

struct RefusalCase {
    const char* name;
    const char* file;
    std::function<std::vector<std::uint8_t>()> bytes;  // empty: no file at all
    // Takes the path because some refusal messages name the file.
    std::function<std::vector<std::string>(const std::string& path)> texts;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class XTPageRefusal : public XTPageTest, public ::testing::WithParamInterface<RefusalCase> {};

// A file that cannot be loaded shows why and leaves the record, its cut and
// its extraction as they were.
TEST_P(XTPageRefusal, KeepsThePreviousRecord) {
    LoadGood();
    ws.Pdtst->TrcpA[2][5] = 77;  // as an extraction would
    ws.Ptst->TrcpA[1][3] = -9;   // as a cut would
    const auto before = Shown();
    const auto lines = HdrLines();
    const kvd::TrcSet* rec = ws.Ptst.get();
    const RefusalCase& c = GetParam();
    // A case with no byte builder writes nothing; only the path is formed, which gives the
    // missing-file case.
    const std::string path = c.bytes ? Write(c.file, c.bytes()) : dir.file(c.file);
    Load(path);
    EXPECT_EQ(msgs.texts(), c.texts(path));
    EXPECT_EQ(ws.Ptst.get(), rec);
    EXPECT_EQ(ws.Pdtst->TrcpA[2][5], 77);
    EXPECT_EQ(ws.Ptst->TrcpA[1][3], -9);
    EXPECT_TRUE(page->Fdata);
    EXPECT_EQ(HdrLines(), lines);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(Posted().empty());
}

// Drops the last 600 bytes of a 12 × 256 file, so the header reads but the traces end early.
std::vector<std::uint8_t> Truncated() {
    auto b = kvdtest::BuildSeg2(Shot(12, 256, -5, 0, 2));
    b.resize(b.size() - 600);
    return b;
}

std::vector<std::uint8_t> Sir10() {
    std::vector<std::uint8_t> b(2048, 0);
    b[0] = 0xFF;
    b[3] = 0x02;  // header 512 bytes
    b[5] = 0x01;  // 256 samples per scan
    b[6] = 16;    // bits per sample
    return b;
}

// A QTR header that reads but holds no trace: refused before the question.
std::vector<std::uint8_t> QtrOfNoTraces() {
    // Built like the QTR file above except that the third argument is 0.
    kvdtest::QtrBytes q = kvdtest::QtrCurrent(0, 2, 0, 100);
    q.F32(50, 0.001f);  // Srt
    return q.bytes();
}

// The refusal for these cases names the full path of the file.
std::vector<std::string> NotReadable(const std::string& p) { return {p + " not readable !"}; }

INSTANTIATE_TEST_SUITE_P(
    Files, XTPageRefusal,
    ::testing::Values(
        RefusalCase{"TruncatedTraces", "cut.sg2", Truncated, NotReadable},
        RefusalCase{"SampleIntervalNotANumber", "abc.sg2",
                    [] { return kvdtest::BuildSeg2(Shot(12, 64, -5, 0, 2, "abc")); },
                    [](const std::string&) { return std::vector<std::string>{kRefused}; }},
        RefusalCase{"NoSamples", "empty.sg2", [] { return kvdtest::BuildSeg2(Shot(12, 0, -5, 0, 2)); },
                    [](const std::string&) { return std::vector<std::string>{kRefused}; }},
        RefusalCase{"QtrOfNoTraces", "none.DAT", QtrOfNoTraces,
                    [](const std::string&) { return std::vector<std::string>{kRefused}; }},
        // The SEG-2 reader refuses a file of no traces at its header.
        RefusalCase{"Seg2OfNoTraces", "none.sg2", [] { return kvdtest::BuildSeg2(Shot(0, 64, -5, 0, 2)); },
                    NotReadable},
        RefusalCase{"Sir10", "radar.DZT", Sir10,
                    [](const std::string&) { return std::vector<std::string>{kWrongType}; }},
        RefusalCase{"ThreeBytes", "three.sg2",
                    [] {
                        // Far too short to hold any header.
                        return std::vector<std::uint8_t>{0x55, 0x3A, 0x01};
                    },
                    NotReadable},
        RefusalCase{"Missing", "none.sg2", nullptr,
                    [](const std::string& p) { return std::vector<std::string>{p + " not found !"}; }}),
    [](const auto& i) { return std::string(i.param.name); });

// Three waits in order: an entry the page cannot read as a number; a zero spacing, whose question
// is answered Yes to try again; then valid values, which are written to both headers.
TEST_F(XTPageTest, CorrectionRefusesBadTextAndBadGeometryThenWritesBothHeaders) {
    LoadGood();
    // The page is already on the file sheet after a load; selecting it again must not disturb the
    // correction.
    UserSelects(TXTMntForm::FilSht);
    waits.push_back([&] {
        EXPECT_TRUE(page->DstPnl->isVisible());
        EXPECT_EQ(Text(page->DOfsEdt), "5.00");
        EXPECT_EQ(Text(page->DSpcEdt), "2.00");
        EXPECT_FALSE(page->LdFlBtn->isEnabled());
        EXPECT_FALSE(page->CDstBtn->isEnabled());
        Type(page->DOfsEdt, "+");
        QTest::mouseClick(page->DstOkBtn, Qt::LeftButton);
    });
    waits.push_back([&] {
        Type(page->DOfsEdt, "3");
        Type(page->DSpcEdt, "0");
        QTest::mouseClick(page->DstOkBtn, Qt::LeftButton);
    });
    msgs.Script(MsgAnswer::Yes);  // "again?"
    waits.push_back([&] {
        // The header's values are back in the edits.
        EXPECT_EQ(Text(page->DOfsEdt), "5.00");
        EXPECT_EQ(Text(page->DSpcEdt), "2.00");
        Type(page->DOfsEdt, "7");
        Type(page->DSpcEdt, "3");
        QTest::mouseClick(page->DstOkBtn, Qt::LeftButton);
    });
    // All three queued steps run inside this single click, one for each time the correction panel
    // waits.
    QTest::mouseClick(page->CDstBtn, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(),
              (std::vector<std::string>{"Input format error !", "输入数据不符合要求. 道间距 = 0? 重新做?"}));
    EXPECT_EQ(+ws.Ptst->Hdr->XSOf, 7.0f);
    EXPECT_EQ(+ws.Ptst->Hdr->GSpc, 3.0f);
    EXPECT_EQ(+ws.Pdtst->Hdr->XSOf, 7.0f);
    EXPECT_EQ(+ws.Pdtst->Hdr->GSpc, 3.0f);
    std::vector<std::string> want;
    kvd::HdrtoStrs(ws.Ptst->Hdr, want, kvd::HdrLabels::Chinese);
    EXPECT_EQ(HdrLines(), want);
    EXPECT_FALSE(page->DstPnl->isVisible());
    EXPECT_TRUE(page->CDstBtn->isEnabled());
    EXPECT_TRUE(page->LdFlBtn->isEnabled());
    EXPECT_TRUE(Posted().empty());  // nothing was handed to the F-K page
}

// No answer is scripted, so the question gets SetUp's default Abort and the header keeps its
// offset of 5.
TEST_F(XTPageTest, CorrectionAcrossTheSourceAsksAndAbortKeepsTheHeader) {
    LoadGood();
    waits.push_back([&] {
        Type(page->DOfsEdt, "-5");
        QTest::mouseClick(page->DstOkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(page->CDstBtn, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"输入数据不符合要求. 没有单边激发? 重新做?"});
    EXPECT_EQ(+ws.Ptst->Hdr->XSOf, 5.0f);
    EXPECT_FALSE(page->DstPnl->isVisible());
}

// OK with unchanged values leaves the header list alone (its selection stays at 2) and asks
// nothing; Cancel also closes the panel.
TEST_F(XTPageTest, UnchangedCorrectionClosesWithoutRebuildingTheLines) {
    LoadGood();
    page->HdrCBox->setCurrentIndex(2);
    waits.push_back([&] { QTest::mouseClick(page->DstOkBtn, Qt::LeftButton); });
    QTest::mouseClick(page->CDstBtn, Qt::LeftButton);
    EXPECT_EQ(page->HdrCBox->currentIndex(), 2);
    EXPECT_EQ(msgs.count(), 0u);
    waits.push_back([&] { QTest::mouseClick(page->DstCcBtn, Qt::LeftButton); });
    QTest::mouseClick(page->CDstBtn, Qt::LeftButton);
    EXPECT_FALSE(page->DstPnl->isVisible());
}

TEST_F(XTPageTest, KeyFiltersOfTheFourEdits) {
    for (QLineEdit* e : {page->OfsEdt, page->GspEdt, page->DOfsEdt, page->DSpcEdt}) {
        // "-1a2.5x+ " gives "-12.5+": letters and the space are dropped, while signs, digits and
        // the point pass. Backspace then removes the last character.
        Type(e, "-1a2.5x+ ");
        EXPECT_EQ(Text(e), "-12.5+");
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(Text(e), "-12.5");
    }
}

// Three traces of a single sample each still load, and both of the spectrum's limits end up at 1.
TEST_F(XTPageTest, ARecordOfOneSampleIsShownAndItsSpectraAreEmptyBeyond) {
    Load(WriteSeg2("one.sg2", Shot(3, 1, -5, 0, 2)));
    ASSERT_TRUE(page->Fdata);
    EXPECT_EQ(page->Mspc->St().Fqlm, 1);
    EXPECT_EQ(page->Mspc->St().Bndlm, 1);
}

// The real records of the field: the shots of a linear spread load as their
// README says; the others are refused at the layout question.
class XTPageReal : public XTPageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(XTPageReal, LoadsOrIsRefusedAtTheQuestion) {
    KVD_REQUIRE_SEG2_DATA();
    const std::string path = (kvdtest::Seg2DataDir() / GetParam()).string();
    ASSERT_TRUE(std::filesystem::exists(path));
    Load(path);
    const std::string n = GetParam();
    // Files whose names start with these prefixes must load as 24-trace records; every other file
    // must end with the refusal text.
    if (n.rfind("wghs", 0) == 0 || n.rfind("refrapy", 0) == 0) {
        // On failure, the first message text is printed so the unexpected question can be seen.
        EXPECT_EQ(msgs.count(), 0u) << (msgs.count() ? msgs.texts()[0] : "");
        ASSERT_TRUE(page->Fdata);
        EXPECT_EQ(ws.Ptst->Nch, 24);
        EXPECT_TRUE(page->Mspc->St().Fdata);
        EXPECT_GT(page->Mspc->St().maxA, 0.0f);
        // The file name stored in the header must equal the name of the file that was loaded.
        EXPECT_EQ(kvd::FileNamePart(ws.Ptst->Hdr->Flnm.Str()), n);
    } else {
        ASSERT_GE(msgs.count(), 1u);
        EXPECT_EQ(msgs.texts().back(), kRefused);
        EXPECT_FALSE(page->Fdata);
    }
}

INSTANTIATE_TEST_SUITE_P(Seg2, XTPageReal,
                         ::testing::Values("wghs-1.dat", "wghs-10.dat", "wghs-16.dat", "wghs-26.dat",
                                           "refrapy-ex02-1.dat", "20130107_103041000.CET.3c.cont.0.seg2",
                                           "20180307_031245000.0.seg2"),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so
                             // "wghs-1.dat" becomes "wghs_1_dat".
                             std::string s = i.param;
                             for (char& c : s)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

}  // namespace
