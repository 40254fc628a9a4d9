// The X-T page given a named pipe as its record file: refused at once with
// the reader's message, the record on display kept.
#include <gtest/gtest.h>

#include "tests/support/fifo_watch.h"
#include "xt_page_fixture.h"

namespace {

using xttest::XTPageTest;

TEST_F(XTPageTest, ANamedPipeIsRefusedAtOnceAndTheRecordKept) {
    LoadGood();
    const kvd::TrcSet* rec = ws.Ptst.get();
    const auto before = Shown();
    const std::string path = dir.file("pipe.sg2");
    kvdtest::FifoWatch pipe(path);
    ASSERT_TRUE(pipe.Made());
    Load(path);
    EXPECT_FALSE(pipe.Blocked()) << "the load waited in the open of the pipe";
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{path + " not readable !"});
    EXPECT_EQ(ws.Ptst.get(), rec);
    EXPECT_TRUE(page->Fdata);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(Posted().empty());
}

}  // namespace
