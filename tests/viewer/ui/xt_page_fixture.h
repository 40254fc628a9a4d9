#pragma once
// The X-T page under the offscreen platform: scripted file dialogs and
// message boxes, a recording main window, scripted answers to the page's
// waiting panels, and SEG-2 files built in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/post.h"
#include "records/QTRFile.h"
#include "tests/support/paths.h"
#include "tests/support/post_log.h"
#include "tests/support/seg2_builder.h"
#include "viewer/Workspace.h"
#include "viewer/ui/XTMntFrm.h"

namespace xttest {

using PostLog = kvdtest::PostLog;  // the main window as the page sees it

// n traces of `nsmp` samples at `srt` seconds, source at `src`, receivers
// at r0 + k dr (sample i of trace k: 1000 (k + 1) + i).
kvdtest::Seg2Def Shot(int n, std::uint32_t nsmp, float src, float r0, float dr,
                      const std::string& srt = "0.00025");

class XTPageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a built file into the test's folder and returns its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::string WriteSeg2(const std::string& name, const kvdtest::Seg2Def& def);
    // The user clicks the load button and picks `path` in the dialog.
    void Load(const std::string& path);
    // A good 12-trace record loaded (no question asked), at 0.25 ms.
    void LoadGood(const std::string& name = "good.sg2");
    // Page messages posted so far (delivered to the log).
    std::vector<PostLog::Msg> Posted();
    // The user selects sheet i of the page.
    void UserSelects(int i);
    // Lines of the header list.
    std::vector<std::string> HdrLines() const;
    // The picture on the display (BMP bytes).
    std::vector<std::uint8_t> Shown() const;
    // The next waits of the page's panels each run one of these, in order
    // (a wait with none left fails the test and ends).
    std::deque<std::function<void()>> waits;

    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs dlgs;
    kvdtest::TempDir dir;
    kvd::Workspace ws;
    PostLog main;
    std::unique_ptr<kvd::TXTMntForm> page;
};

}  // namespace xttest
