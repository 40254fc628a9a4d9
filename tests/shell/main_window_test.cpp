// The main window under the offscreen platform: sheets and captions, status
// panels, F1 and the tabs with the two directories, page messages.
#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "inversion/ui/ZVMntFrm.h"
#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/post.h"
#include "platform/core/waitloop.h"
#include "platform/qt/convert.h"
#include "platform/qt/page_control.h"
#include "platform/qt/services.h"
#include "platform/qt/status_panels.h"
#include "shell/HlpFrm.h"
#include "shell/KVMDFrm.h"
#include "shell/Startup.h"
#include "tests/support/paths.h"
#include "viewer/ui/MapMntFrm.h"
#include "viewer/ui/XTMntFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using kvd::TKVMForm;

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

std::string Canon(const std::string& p) { return fs::canonical(p).string(); }

// A start-up directory of its own for each test, and a fresh main window.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(false); }
    void Start(bool helpFile, const char* helpName = kvd::kHelpStartFile) {
        saved_ = kvd::GetCurrentDir();
        start_ = std::make_unique<kvdtest::TempDir>();
        work_ = std::make_unique<kvdtest::TempDir>();
        if (helpFile) std::ofstream(start_->file(helpName)) << "<html></html>";
        ASSERT_TRUE(kvd::SetCurrentDir(start_->path().string()));
        w = new TKVMForm;
    }
    void TearDown() override {
        delete w;
        kvd::SetCurrentDir(saved_);
        kvd::DeliverPostedMessages();
    }
    void Restart(bool helpFile, const char* helpName = kvd::kHelpStartFile) {
        TearDown();
        Start(helpFile, helpName);
    }
    // The user picks sheet i (what a click on its tab does).
    void UserSelects(int i) { w->MPCtl->tabBar()->setCurrentIndex(i); }
    std::string Cwd() const { return Canon(kvd::GetCurrentDir()); }
    std::string StartDir() const { return Canon(start_->path().string()); }
    std::string WorkDir() const { return Canon(work_->path().string()); }
    int HelpTextWidth(const std::string& t) const {
        return QFontMetrics(w->font()).horizontalAdvance(kvd::qt::ToQ(t));
    }

    TKVMForm* w = nullptr;
    std::string saved_;
    std::unique_ptr<kvdtest::TempDir> start_, work_;
};

TEST_F(MainWindowTest, SheetsCaptionsAndStartState) {
    EXPECT_EQ(kvd::qt::FromQ(w->windowTitle()), " KVD--面波测深（单点）处理系统");
    const char* captions[] = {"原始数据页面", " F-K 域基阶提取页面", " X-F域 叠加页面",
                              " 深度--速度反演页面 ", "帮助页面"};
    ASSERT_EQ(w->MPCtl->SheetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kvd::qt::FromQ(w->MPCtl->tabText(i)), captions[i]) << i;
    // Each page is docked in its sheet and knows the main window.
    const kvd::qt::PageForm* pages[] = {w->XTMntForm, w->FKMntForm, w->LVMntForm, w->ZVMntForm, w->HlpForm};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(pages[i], nullptr);
        EXPECT_TRUE(w->MPCtl->Sheet(i)->isAncestorOf(pages[i])) << i;
        EXPECT_EQ(pages[i]->Mhwnd, static_cast<kvd::WndHandle>(w)) << i;
        EXPECT_FALSE(pages[i]->Fdata && i < 4);
    }
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::XTSht);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->Dir0, StartDir());
    EXPECT_EQ(w->Dir1, w->Dir0);
}

// The window starts maximised; restored, it stays inside the screen's work
// area together with a window manager's frame (borders up to 8 pixels, a
// title bar up to 40), so its title bar can be reached.
TEST_F(MainWindowTest, TheRestoredWindowFitsTheWorkAreaWithItsTitleBar) {
    ASSERT_NE(w->screen(), nullptr);
    const QRect work = w->screen()->availableGeometry();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    const QRect normal = w->normalGeometry();
    EXPECT_TRUE(work.contains(normal.marginsAdded(QMargins(8, 40, 8, 8))));
    // Still room for the pages' controls.
    EXPECT_GE(normal.width(), 537);
    EXPECT_GE(normal.height(), 352);
    w->show();
    Spin(10);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->frameGeometry(), work);
    w->showNormal();
    Spin(10);
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->size(), normal.size());
    EXPECT_TRUE(work.contains(w->frameGeometry()));
}

TEST_F(MainWindowTest, StatusPanelsAndTheHelpPanelWidth) {
    const char* texts[] = {"X-T...", "F-K...", "X-F...", "Z-V...", "No Help File.", "..."};
    ASSERT_EQ(w->MStBar->PanelCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w->MStBar->Text(i), texts[i]) << i;
    for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(w->MStBar->PanelWidth(i), 50) << i;
    EXPECT_EQ(w->MStBar->PanelWidth(4), HelpTextWidth("No Help File.") + 24);
    EXPECT_FALSE(w->HlpForm->Fdata);

    Restart(true);
    EXPECT_EQ(w->MStBar->Text(4), "Help in use.");
    EXPECT_EQ(w->MStBar->PanelWidth(4), HelpTextWidth("Help in use.") + 24);
    EXPECT_TRUE(w->HlpForm->Fdata);

    Restart(true, "kvdhlp00.htm");  // file names are case-sensitive
    EXPECT_EQ(w->MStBar->Text(4), "No Help File.");
}

TEST_F(MainWindowTest, FirstShowingSizesThePagesAndLeavesXTActive) {
    w->show();
    Spin(20);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::XTSht);
    EXPECT_EQ(w->XTMntForm->size(), w->MPCtl->Sheet(0)->size());
    EXPECT_EQ(w->ZVMntForm->size(), w->MPCtl->Sheet(3)->size());
    EXPECT_GT(w->XTMntForm->width(), 0);
}

TEST_F(MainWindowTest, HelpPageShowsItsThreeLines) {
    const QLineEdit* lines[] = {w->HlpForm->Edit8, w->HlpForm->Edit6, w->HlpForm->Edit5};
    const char* texts[] = {"2 软件安装目录下data的子目录中为地震面波记录。",
                           "3 安装目录下example的子目录中为工程实例。",
                           "4 说明书在安装目录下help的子目录中。"};
    const int tops[] = {87, 127, 161};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kvd::qt::FromQ(lines[i]->text()), texts[i]);
        EXPECT_EQ(lines[i]->geometry(), QRect(94, tops[i], 465, 28));
        EXPECT_TRUE(lines[i]->font().bold());
        EXPECT_EQ(lines[i]->font().pixelSize(), 16);
        EXPECT_EQ(lines[i]->palette().color(QPalette::Text), QColor(0, 0, 255));
    }
}

class F1Test : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(F1Test, OpensHelpWithThePageNumberAndTheStartDirectory) {
    const int sheet = GetParam();
    w->MPCtl->SetActiveSheet(sheet);
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));  // a page's file dialog went there
    w->FormKeyDown(kvd::kVkF1);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::HlpSht);
    EXPECT_EQ(w->HlpForm->BckN, sheet + 1);
    EXPECT_EQ(Cwd(), StartDir());
    EXPECT_EQ(Canon(w->Dir1), WorkDir());
    // Back to a processing sheet by its tab: the page's directory again.
    UserSelects(sheet);
    EXPECT_EQ(Cwd(), WorkDir());
}

std::string SheetName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"XT", "FK", "LV", "ZV"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Sheets, F1Test, ::testing::Values(0, 1, 2, 3), SheetName);

TEST_F(MainWindowTest, F1OnTheHelpSheetAndOtherKeysDoNothing) {
    w->MPCtl->SetActiveSheet(TKVMForm::ZVSht);
    w->FormKeyDown(kvd::kVkF1);
    ASSERT_EQ(w->HlpForm->BckN, 4);
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));
    w->FormKeyDown(kvd::kVkF1);
    w->FormKeyDown(113);  // F2
    EXPECT_EQ(w->HlpForm->BckN, 4);
    EXPECT_EQ(Cwd(), WorkDir());
    EXPECT_EQ(w->Dir1, StartDir());
}

TEST_F(MainWindowTest, RealF1KeyOnAPageControlIsPreviewed) {
    w->show();
    Spin(10);
    w->MPCtl->SetActiveSheet(TKVMForm::FKSht);
    // The key goes to a control deep inside a page and travels up.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w->FKMntForm, &press);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::HlpSht);
    EXPECT_EQ(w->HlpForm->BckN, 2);
}

TEST_F(MainWindowTest, KeysDeliveredBackToBackAreEachPreviewed) {
    // Keys queued while the window was busy arrive in one pass of the loop,
    // each built in the same place on the stack; every one is a new key.
    alignas(QKeyEvent) unsigned char slot[sizeof(QKeyEvent)];
    auto deliver = [&](ulong stamp) {
        auto* e = new (slot) QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        e->setTimestamp(stamp);
        QApplication::sendEvent(w->FKMntForm, e);
        e->~QKeyEvent();
    };
    w->MPCtl->SetActiveSheet(TKVMForm::FKSht);
    deliver(1000);
    ASSERT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::HlpSht);
    w->HlpForm->BckN = 0;
    w->MPCtl->SetActiveSheet(TKVMForm::FKSht);
    ASSERT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    deliver(1040);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::HlpSht);
    EXPECT_EQ(w->HlpForm->BckN, 2);
}

TEST_F(MainWindowTest, HelpTabGivesZeroAndALaterTabRestoresDir1) {
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));
    w->HlpForm->BckN = 3;
    UserSelects(TKVMForm::HlpSht);
    EXPECT_EQ(w->HlpForm->BckN, 0);
    EXPECT_EQ(Cwd(), StartDir());
    EXPECT_EQ(Canon(w->Dir1), WorkDir());
    UserSelects(TKVMForm::LVSht);
    EXPECT_EQ(Cwd(), WorkDir());
}

TEST_F(MainWindowTest, ChangingBetweenProcessingSheetsRestoresDir1) {
    // A file dialog on the X-T page went elsewhere; the F-K tab brings Dir1 back.
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));
    UserSelects(TKVMForm::FKSht);
    EXPECT_EQ(Cwd(), StartDir());
}

TEST_F(MainWindowTest, CodeMadeSheetChangesRunNoHandler) {
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));
    w->HlpForm->BckN = 3;
    w->MPCtl->SetActiveSheet(TKVMForm::HlpSht);
    w->MPCtl->SetActiveSheet(TKVMForm::FKSht);
    EXPECT_EQ(w->HlpForm->BckN, 3);
    EXPECT_EQ(Cwd(), WorkDir());
}

TEST_F(MainWindowTest, RemovedDir1GivesOneMessageAndTheChosenSheetStays) {
    kvd::MessageRecorder rec;
    ASSERT_TRUE(kvd::SetCurrentDir(work_->path().string()));
    UserSelects(TKVMForm::HlpSht);  // Dir1 := the work folder
    const std::string gone = w->Dir1;
    work_.reset();  // removed meanwhile
    UserSelects(TKVMForm::ZVSht);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, kvd::MsgKind::Plain);
    EXPECT_NE(rec.entries()[0].text.find(gone), std::string::npos) << rec.entries()[0].text;
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::ZVSht);
    EXPECT_EQ(Cwd(), StartDir());
}

TEST_F(MainWindowTest, RemovedDir0StopsF1BeforeTheHelpSheet) {
    kvd::MessageRecorder rec;
    w->Dir0 = StartDir() + "/no-such-folder";
    w->MPCtl->SetActiveSheet(TKVMForm::LVSht);
    w->FormKeyDown(kvd::kVkF1);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.entries()[0].text.find("no-such-folder"), std::string::npos);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::LVSht);
    EXPECT_EQ(w->HlpForm->BckN, 0);
}

TEST_F(MainWindowTest, PageMessagesThroughTheQtLoop) {
    kvd::qt::InstallPostDispatcher();
    // Posted in this order by two pages; handled after the posters return.
    kvd::PostMessage(w, kvd::FKMsg, 1, 0);
    kvd::PostMessage(w, kvd::LVMsg, 3, 1);
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    Spin(20);
    EXPECT_EQ(w->MStBar->Text(1), "F-K Waiting for Extract data...");
    EXPECT_EQ(w->MStBar->Text(3), "恒定偏移叠加深度-速度");
    EXPECT_EQ(w->MStBar->PanelWidth(3), HelpTextWidth("恒定偏移叠加深度-速度") + 32);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::ZVSht);

    // An argument other than 1 or 2 blanks panel 3 and leaves the sheet.
    w->MPCtl->SetActiveSheet(TKVMForm::XTSht);
    kvd::PostMessage(w, kvd::LVMsg, 3, 7);
    // XTMsg 1 resets the three panels to their start texts and widths.
    kvd::PostMessage(w, kvd::XTMsg, 1, 0);
    Spin(20);
    EXPECT_EQ(w->MStBar->Text(3), "");
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::XTSht);
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    EXPECT_EQ(w->MStBar->PanelWidth(1), 50);

    // HlpMsg 2 goes back to the F-K sheet and the page directory.
    kvd::PostMessage(w, kvd::HlpMsg, 2, 0);
    kvd::PostMessage(w, kvd::HlpMsg, 9, 0);  // no such page: nothing
    Spin(20);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    kvd::SetPostWakeHook({});
}

TEST_F(MainWindowTest, ZVFileNameGoesToPanel3) {
    w->ZVMntForm->Mfil.ZVFlnm.set("/data/里程/K12+300.ZVF");
    w->HandleMessage(kvd::ZVMsg, 1, 0);
    EXPECT_EQ(w->MStBar->Text(3), "Z-V File:K12+300.ZVF");
    // No record loaded: the model is not handed back, nothing happens.
    w->HandleMessage(kvd::ZVMsg, 2, 0);
    w->HandleMessage(kvd::ZVMsg, 3, 0);
    EXPECT_EQ(w->MStBar->Text(3), "Z-V File:K12+300.ZVF");
}

TEST_F(MainWindowTest, CloseHidesWithoutDeletingAndEndsWaits) {
    kvd::qt::ClearQuitRequest();
    QPointer<TKVMForm> p(w);
    w->show();
    Spin(10);
    EXPECT_TRUE(w->close());
    Spin(10);
    ASSERT_FALSE(p.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(kvd::qt::QuitRequested());
    kvd::qt::ClearQuitRequest();
}

TEST_F(MainWindowTest, ClosingDuringAWaitLoopEndsIt) {
    kvd::qt::InstallWaitLoop();
    kvd::qt::ClearQuitRequest();
    w->show();
    Spin(10);
    // A page waits (a held button, a modal panel) when the user closes.
    QTimer::singleShot(30, w, [this] { w->close(); });
    EXPECT_FALSE(kvd::WaitWhile([] { return true; }));
    EXPECT_FALSE(w->isVisible());
    kvd::qt::ClearQuitRequest();
    kvd::SetProcessMessagesHook({});
}

TEST(StartupTest, FormsAreCreatedInOrderAndTheBatchPagesStayHidden) {
    kvdtest::TempDir dir;
    const std::string saved = kvd::GetCurrentDir();
    ASSERT_TRUE(kvd::SetCurrentDir(dir.path().string()));
    kvd::RunModuleStartup();
    auto forms = kvd::CreateForms();
    ASSERT_NE(forms->KVMForm, nullptr);
    const kvd::qt::PageDialog* dialogs[] = {forms->ZVMntFormB.get(), forms->MapMntForm.get(),
                                            forms->ZVMntFormC.get()};
    for (const kvd::qt::PageDialog* d : dialogs) {
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->parentWidget(), nullptr);  // the application's, not the main window's
        EXPECT_EQ(d->Mhwnd, nullptr);
    }
    // The pages that open the modal ones were given them.
    EXPECT_EQ(forms->KVMForm->XTMntForm->MapMntForm, forms->MapMntForm.get());
    EXPECT_EQ(forms->KVMForm->ZVMntForm->ZVMntFormB, forms->ZVMntFormB.get());
    EXPECT_EQ(forms->KVMForm->ZVMntForm->ZVMntFormC, forms->ZVMntFormC.get());
    EXPECT_EQ(forms->KVMForm->Ws.ZVRcdA.ZVFlnm.str(), "NONAME0.ZVF");
    forms.reset();
    kvd::SetCurrentDir(saved);
}

}  // namespace
