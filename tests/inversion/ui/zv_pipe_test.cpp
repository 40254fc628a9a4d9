// The Z-V page given a named pipe as its ZVF file: refused at once with the
// result module's message, the result on display kept.
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "inversion/ui/ZVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/qt/page_control.h"
#include "tests/inversion/ui/zv_results.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/paths.h"
#include "tests/support/post_log.h"

namespace {

// The page is given a main window whose posts are logged, then a readable ZVF file, then a named
// pipe at a second path through the same scripted file dialog.
TEST(ZVPagePipe, ANamedPipeIsRefusedAtOnceAndTheResultKept) {
    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs files;
    kvdtest::PostLog main;
    auto page = std::make_unique<kvd::TZVMntForm>();
    page->resize(900, 620);
    page->show();
    QApplication::processEvents();
    page->Mhwnd = &main;
    // Each load scripts the dialog's answer, shows the file sheet and clicks that sheet's load
    // button.
    const auto load = [&](const std::string& path) {
        files.Accept(path);
        page->MPCtl->tabBar()->setCurrentIndex(kvd::TZVMntForm::FilSht);
        QTest::mouseClick(page->LdFBtn, Qt::LeftButton);
    };
    const std::string good = dir.file("GOOD.ZVF");
    // Two layers at 30 frequencies, 5 to 34 Hz, written with no model.
    zvtest::WriteResult(good, zvtest::ModelCurve({{200, 10}, {400, 10}}, 30, good), {});
    load(good);
    ASSERT_TRUE(page->Fdata);
    ASSERT_EQ(msgs.count(), 0u);
    // Clears the good load's posts, so the check after the pipe load sees only its own.
    main.Take();

    const std::string path = dir.file("PIPE.ZVF");
    // Blocked later reports whether an open of this pipe waited for a writer.
    kvdtest::FifoWatch pipe(path);
    ASSERT_TRUE(pipe.Made());
    load(path);
    EXPECT_FALSE(pipe.Blocked()) << "the load waited in the open of the pipe";
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"File " + path + " 失败"});
    EXPECT_TRUE(page->Fdata);
    // The record still names the good file, so the refused load replaced nothing.
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), good);
    EXPECT_TRUE(main.Take().empty());
    page.reset();
    kvd::ForgetTarget(&main);
}

}  // namespace
