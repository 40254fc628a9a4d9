// The numbered-file dialog driven through its controls: finding the first
// file, counting up and down with the one-second notice, direction and
// fixed width, browsing, and the results of OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "openbth/OpenBth.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/ticks.h"
#include "platform/core/waitloop.h"
#include "platform/qt/convert.h"
#include "platform/qt/modal.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"

using namespace kvd;

namespace {

std::string Text(const QLineEdit* e) { return qt::FromQ(e->text()); }

// Replaces the edit's text as typing over a selection does (the edit
// handler runs once).
void Type(QLineEdit* e, const std::string& text) {
    e->setFocus();
    e->selectAll();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, qt::ToQ(text));
    QApplication::sendEvent(e, &key);
}

class OpenBthTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"REC001.DAT", "REC002.DAT", "REC003.DAT", "REC004.DAT", "REC005.DAT"}) Touch(n);
        cwd = GetCurrentDir();
        // The notice's wait: every pass of the loop moves the clock on and
        // notes what the window shows meanwhile.
        SetProcessMessagesHook([this] {
            ++passes;
            seen.push_back(Text(dlg.DnmEdt) + "|" + Text(dlg.NflEdt));
            ticks.Advance(100);
        });
    }
    void TearDown() override {
        SetProcessMessagesHook({});
        SetCurrentDir(cwd);
    }
    void Touch(const std::string& name) { kvdtest::QtrWriteFile(dir.file(name), {1, 2, 3, 4}); }
    void Start(const std::string& name) { Type(dlg.SnmEdt, dir.file(name)); }
    void Up(int n = 1) {
        for (int i = 0; i < n; ++i) dlg.NflUpDn->Step(qt::UDBtn::Next);
    }
    void Down(int n = 1) {
        for (int i = 0; i < n; ++i) dlg.NflUpDn->Step(qt::UDBtn::Prev);
    }
    void ExpectCount(int n) {
        EXPECT_EQ(dlg.Sbnm.BthN, n);
        EXPECT_EQ(dlg.NflUpDn->Position(), n);
        EXPECT_EQ(Text(dlg.NflEdt), std::string(" ").append(std::to_string(n)));
    }

    kvdtest::TempDir dir;
    std::string cwd;
    FakeTicks ticks;
    MessageRecorder rec;
    TXTOpenBthDlg dlg;
    int passes = 0;
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(OpenBthTest, StartsEmpty) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral(" Open Ordinal Data Files "));
    EXPECT_EQ(dlg.size(), QSize(370, 194));
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.NflUpDn->isEnabled());
    EXPECT_FALSE(dlg.TypGBox->isEnabled());
    EXPECT_TRUE(dlg.IncRBtn->isChecked());
    EXPECT_EQ(Text(dlg.NflEdt), " 0");
    EXPECT_EQ(Text(dlg.DnmEdt), "");
    EXPECT_EQ(dlg.BrsDlg.title, "Data file Start from");
    EXPECT_EQ(dlg.BrsDlg.filter, TXTOpenBthDlg::kFilter);
    EXPECT_TRUE(dlg.BrsDlg.fileMustExist);
    EXPECT_TRUE(dlg.BrsDlg.hideReadOnly);
    TOpenBthDlg zvf;
    EXPECT_EQ(zvf.BrsDlg.filter, "ZVF data files(*.ZVF)|*.ZVF;|All files(*.*)|*.*;");
}

TEST_F(OpenBthTest, TypingFindsTheFirstFile) {
    Type(dlg.SnmEdt, dir.file("REC00"));  // not yet a file
    EXPECT_FALSE(dlg.Fsfnd);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(Text(dlg.NflEdt), " 0");
    Start("REC001.DAT");
    EXPECT_TRUE(dlg.Fsfnd);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.NflUpDn->isEnabled());
    EXPECT_TRUE(dlg.FxdCBox->isChecked());  // "001" keeps its width
    ExpectCount(1);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC001.DAT");

    // A file without number: OK, but nothing to count.
    Touch("PLAIN.DAT");
    Start("PLAIN.DAT");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.NflUpDn->isEnabled());
    EXPECT_FALSE(dlg.FxdCBox->isChecked());
    ExpectCount(1);

    // A bare name in the current folder becomes its full path.
    ASSERT_TRUE(SetCurrentDir(dir.path().string()));
    Type(dlg.SnmEdt, "REC002.DAT");
    EXPECT_EQ(Text(dlg.SnmEdt), dir.file("REC002.DAT"));
    EXPECT_EQ(dlg.Snm, dir.file("REC002.DAT"));
    EXPECT_EQ(dlg.Sbnm.Orgnm, dir.file("REC002.DAT"));
    EXPECT_EQ(rec.count(), 0u);
}

TEST_F(OpenBthTest, CountingUpStopsAtTheFirstMissingFileWithANotice) {
    Start("REC001.DAT");
    Up(4);
    ExpectCount(5);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC005.DAT");
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(dlg.Fallw);

    const std::uint32_t t0 = ticks.Now();
    Up();  // REC006.DAT is missing
    // Meanwhile the window showed the notice and the count it tried.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "REC006.DAT not found !| 6");
    EXPECT_GE(ticks.Now() - t0, TOpenBthBase::kNoticeMs);
    EXPECT_LT(ticks.Now() - t0, TOpenBthBase::kNoticeMs + 200);
    EXPECT_EQ(ticks.waited(), 0u);  // never a frozen wait
    EXPECT_FALSE(dlg.Fallw);
    ExpectCount(5);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC005.DAT");

    Up();
    ExpectCount(5);
    const std::string last = BthFileName(dlg.Sbnm, 5);
    EXPECT_EQ(last, dir.file("REC005.DAT"));

    // Down never below 1.
    Down(10);
    ExpectCount(1);
    EXPECT_FALSE(dlg.Fallw);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC001.DAT");
}

TEST_F(OpenBthTest, ControlsAreIgnoredDuringTheNotice) {
    Start("REC001.DAT");
    Up(4);
    // Clicks that arrive while the notice is shown change nothing; Browse
    // opens no file dialog.
    ScriptedFileDialogs files;
    files.Accept(dir.file("REC003.DAT"));
    SetProcessMessagesHook([this] {
        dlg.NflUpDn->Step(qt::UDBtn::Prev);
        dlg.DecRBtn->click();
        dlg.FxdCBox->click();
        dlg.BrsBtn->click();
        dlg.OKBtn->click();
        dlg.CancelBtn->click();
        ticks.Advance(250);
    });
    Up();
    ExpectCount(5);
    EXPECT_TRUE(files.requests().empty());
    EXPECT_EQ(dlg.Snm, dir.file("REC001.DAT"));
    EXPECT_EQ(Text(dlg.SnmEdt), dir.file("REC001.DAT"));
    EXPECT_TRUE(dlg.IncRBtn->isChecked());
    EXPECT_TRUE(dlg.Sbnm.Finc);
    EXPECT_TRUE(dlg.FxdCBox->isChecked());
    EXPECT_EQ(dlg.Sbnm.Dfxd, 3);
    EXPECT_EQ(dlg.result(), 0);
}

// Typing a start file while a notice is shown changes nothing either: the
// series handed over names files that existed, as many as the count shows.
TEST_F(OpenBthTest, TypingDuringTheNoticeIsIgnored) {
    Touch("OTHER.DAT");
    for (const char* typed : {"REC003.DAT", "OTHER.DAT", "NOWHERE.DAT"}) {
        SCOPED_TRACE(typed);
        Start("REC001.DAT");
        Up(4);
        bool typedOnce = false;
        SetProcessMessagesHook([&] {
            if (!typedOnce) Type(dlg.SnmEdt, dir.file(typed));
            typedOnce = true;
            ticks.Advance(250);
        });
        Up();  // REC006.DAT is missing: the notice
        ASSERT_TRUE(typedOnce);
        dlg.DecRBtn->click();  // REC000.DAT is missing: the notice again
        SetProcessMessagesHook({});
        EXPECT_EQ(Text(dlg.SnmEdt), dir.file("REC001.DAT"));
        EXPECT_EQ(dlg.Snm, dir.file("REC001.DAT"));
        EXPECT_EQ(dlg.Sbnm.BthN, dlg.NflUpDn->Position());
        for (std::int32_t i = 1; i <= dlg.Sbnm.BthN; ++i)
            EXPECT_TRUE(FileExists(BthFileName(dlg.Sbnm, i))) << i;
        dlg.IncRBtn->click();
        typedOnce = false;
        SetProcessMessagesHook([&] {
            if (!typedOnce) Type(dlg.SnmEdt, dir.file(typed));
            typedOnce = true;
            ticks.Advance(250);
        });
        Up(5);  // up to 5, then the notice
        SetProcessMessagesHook({});
        ExpectCount(5);
        for (std::int32_t i = 1; i <= dlg.Sbnm.BthN; ++i)
            EXPECT_TRUE(FileExists(BthFileName(dlg.Sbnm, i))) << i;
        EXPECT_EQ(BthFileName(dlg.Sbnm, 1), dir.file("REC001.DAT"));
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.result(), kMrOk);
    }
}

TEST_F(OpenBthTest, DirectionChangeTestsTheFilesAgain) {
    Start("REC001.DAT");
    Up(4);
    dlg.DecRBtn->click();  // REC000.DAT is tested first and is missing
    EXPECT_FALSE(dlg.Sbnm.Finc);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "REC000.DAT not found !| 5");
    ExpectCount(1);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC001.DAT");

    // Counting down from REC003 with a count of 3 finds all of them.
    Start("REC003.DAT");
    dlg.DecRBtn->click();
    Up(2);
    ExpectCount(3);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC001.DAT");
    seen.clear();
    dlg.IncRBtn->click();  // REC004 and REC005 exist too
    EXPECT_TRUE(seen.empty());
    ExpectCount(3);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC005.DAT");
}

TEST_F(OpenBthTest, FixedWidthSwitchedOffNamesWithoutTesting) {
    Start("REC001.DAT");
    Up(2);
    dlg.FxdCBox->click();
    EXPECT_EQ(dlg.Sbnm.Dfxd, 0);
    EXPECT_EQ(Text(dlg.DnmEdt), "REC3.DAT");
    EXPECT_TRUE(seen.empty());
    dlg.FxdCBox->click();
    EXPECT_EQ(Text(dlg.DnmEdt), "REC003.DAT");
}

TEST_F(OpenBthTest, OverlongNumberShowsTheMessageAndKeepsTheControls) {
    Start("REC001.DAT");
    Up(2);
    Touch("REC99999999999.DAT");
    Start("REC99999999999.DAT");
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "'99999999999' is not a valid integer value");
    EXPECT_FALSE(dlg.Fsfnd);
    EXPECT_EQ(dlg.Sbnm.BthN, 0);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());  // as before
    EXPECT_EQ(Text(dlg.NflEdt), " 3");
    Up();  // the unusable series does not count
    EXPECT_EQ(dlg.NflUpDn->Position(), 3);
    EXPECT_EQ(dlg.Sbnm.BthN, 0);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), kMrRetry);
}

TEST_F(OpenBthTest, BrowseAndModalResults) {
    ScriptedFileDialogs files;
    files.Accept(dir.file("REC002.DAT"));
    dlg.BrsBtn->click();
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].title, "Data file Start from");
    EXPECT_EQ(files.requests()[0].filters.size(), 8u);
    EXPECT_TRUE(files.requests()[0].fileMustExist);
    EXPECT_EQ(Text(dlg.SnmEdt), dir.file("REC002.DAT"));
    ExpectCount(1);

    qt::ModalScripts modal;
    modal.Add([this](QDialog&) {
        Up(2);
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), kMrOk);
    EXPECT_EQ(dlg.Sbnm.BthN, 3);
    EXPECT_EQ(BthFileName(dlg.Sbnm, 3), dir.file("REC004.DAT"));
    // The choice is kept for the next showing; Cancel changes nothing.
    modal.Add([this](QDialog&) {
        ExpectCount(3);
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), kMrCancel);
    modal.Add([this](QDialog&) { dlg.reject(); });
    EXPECT_EQ(dlg.ShowModal(), kMrCancel);
    EXPECT_EQ(modal.Shown(), 3);
    EXPECT_EQ(dlg.Sbnm.BthN, 3);
}

TEST_F(OpenBthTest, CountEndsAt1024) {
    for (int i = 1; i <= 1030; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "F%04d.Z", i);
        Touch(n);
    }
    Start("F0001.Z");
    Up(1030);
    ExpectCount(1024);
    EXPECT_EQ(Text(dlg.DnmEdt), "F1024.Z");
    EXPECT_TRUE(seen.empty());
}
