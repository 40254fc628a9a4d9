// The Qt file dialog behind FileDialog::Execute: what it lists under each
// filter, and that it never asks before overwriting by itself.
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/qt/convert.h"
#include "platform/qt/file_dialogs.h"
#include "tests/support/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

// Files the open dialog shows in `dir` under the current filter (waits for
// at least `want` of them, at most 15 s: a loaded machine lists slowly).
std::set<std::string> Listed(QFileDialog* dlg, const QString& dir, std::size_t want) {
    auto* model = dlg->findChild<QFileSystemModel*>();
    if (!model) return {};
    QElapsedTimer t;
    t.start();
    std::set<std::string> names;
    while (t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QModelIndex root = model->index(dir);
        if (model->canFetchMore(root)) model->fetchMore(root);
        names.clear();
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex i = model->index(r, 0, root);
            if (!model->isDir(i)) names.insert(kvd::qt::FromQ(model->fileName(i)));
        }
        // The model loads in the background; a few more rounds show whether
        // anything beyond the expected count turns up.
        if (names.size() >= want && t.elapsed() > 300) break;
    }
    return names;
}

// The user types a name into the dialog's name box.
void Type(QFileDialog* dlg, const char* name) {
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(name));
}

class QtFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kvd::GetCurrentDir();
        prev_ = kvd::SetFileDialogService(&svc_);
        for (const char* n : {"a.sg2", "B.SG2", "README", "x.dat"}) std::ofstream(dir_.file(n)) << "x";
    }
    void TearDown() override {
        kvd::SetFileDialogService(prev_);
        kvd::SetCurrentDir(saved_);
    }
    // Runs `inside` on the dialog once it is up. A dialog that never shows
    // up in time fails the test; one that is still open after the deadline
    // is rejected, so the test can fail but never hang.
    void OnDialog(std::function<void(QFileDialog*)> inside) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        Poll(std::move(inside), clock);
    }
    void Poll(std::function<void(QFileDialog*)> inside, std::shared_ptr<QElapsedTimer> clock) {
        QTimer::singleShot(30, [this, inside, clock] {
            QFileDialog* dlg = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dlg = d;
            if (dlg) {
                inside(dlg);
                if (dlg->isVisible()) dlg->reject();
            } else if (clock->elapsed() < 60000) {
                Poll(inside, clock);
            } else {
                ADD_FAILURE() << "the file dialog did not appear";
            }
        });
    }
    kvdtest::TempDir dir_;
    kvd::qt::QtFileDialogService svc_;
    kvd::FileDialogService* prev_ = nullptr;
    std::string saved_;
};

TEST_F(QtFileDialogTest, FiltersIgnoreCaseAndStarDotStarListsEverything) {
    kvd::FileDialog od(kvd::FileDialogKind::Open);
    od.filter = "SEG-2 record|*.SG2|All files|*.*";
    od.initialDir = dir_.path().string();
    std::set<std::string> seg2, all;
    bool options = false;
    OnDialog([&](QFileDialog* dlg) {
        options = dlg->testOption(QFileDialog::DontUseNativeDialog) &&
                  dlg->testOption(QFileDialog::DontConfirmOverwrite);
        const QString d = kvd::qt::ToQ(dir_.path().string());
        seg2 = Listed(dlg, d, 2);
        dlg->selectNameFilter(dlg->nameFilters().at(1));
        all = Listed(dlg, d, 4);
        Type(dlg, "README");
        static_cast<QDialog*>(dlg)->accept();  // what the Open/Save button does
    });
    ASSERT_TRUE(od.Execute());
    EXPECT_TRUE(options);
    EXPECT_EQ(seg2, (std::set<std::string>{"B.SG2", "a.sg2"}));
    EXPECT_EQ(all, (std::set<std::string>{"B.SG2", "README", "a.sg2", "x.dat"}));
    EXPECT_EQ(fs::canonical(od.fileName), fs::canonical(dir_.file("README")));
    EXPECT_EQ(od.filterIndex, 2);
    // An accepted dialog makes its folder current.
    EXPECT_EQ(fs::canonical(kvd::GetCurrentDir()), fs::canonical(dir_.path()));
}

TEST_F(QtFileDialogTest, SaveOverAnExistingFileAsksNothingUnlessTheCallerDoes) {
    kvd::FileDialog sd(kvd::FileDialogKind::Save);
    sd.filter = "Picture|*.BMP";
    sd.defaultExt = "BMP";
    sd.initialDir = dir_.path().string();
    bool asked = false;
    OnDialog([&](QFileDialog* dlg) {
        // Qt's own question would be a modal box over the dialog.
        QTimer::singleShot(200, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        Type(dlg, "x.dat");
        static_cast<QDialog*>(dlg)->accept();  // what the Open/Save button does
    });
    ASSERT_TRUE(sd.Execute());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(asked);
    EXPECT_EQ(fs::canonical(sd.fileName), fs::canonical(dir_.file("x.dat")));
}

TEST_F(QtFileDialogTest, CancelLeavesTheCurrentDirectory) {
    kvd::FileDialog od(kvd::FileDialogKind::Open);
    od.filter = "All|*.*";
    od.initialDir = dir_.path().string();
    const std::string before = kvd::GetCurrentDir();
    OnDialog([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_FALSE(od.Execute());
    EXPECT_EQ(kvd::GetCurrentDir(), before);
}

}  // namespace
