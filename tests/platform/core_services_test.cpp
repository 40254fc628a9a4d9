/*
 * Tests the platform's shared services through their public calls: rounding long doubles to 32-bit
 * integers, printf-style number formatting, UTF-8 aware cutting and padding of text, the message
 * recorder that captures shown messages and scripts answers, the posted-message queue, and packing
 * two 16-bit halves into an LParam. The posting tests depend on a queue kept across calls:
 * PostMessage only queues, and nothing reaches a target until DeliverPostedMessages runs. That
 * same run also delivers any messages that handlers post while it is running.
 */
#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/core/post.h"
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One table row: name becomes the test's suffix, in is the input and out the expected result; NaN
// and infinities expect 0, and values past the int32 range expect its limits.
struct RoundCase {
    const char* name;
    long double in;
    std::int32_t out;
};

class RoundI32Test : public ::testing::TestWithParam<RoundCase> {};

// Ties go to the even neighbour, so 2.5 gives 2 and -3.5 gives -4, unlike std::lround, which
// rounds halves away from zero.
TEST_P(RoundI32Test, NearestHalvesToEven) { EXPECT_EQ(kvd::RoundI32(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Table, RoundI32Test,
    ::testing::Values(RoundCase{"half_down_to_even", 2.5L, 2}, RoundCase{"half_up_to_even", 3.5L, 4},
                      RoundCase{"neg_half", -2.5L, -2}, RoundCase{"neg_half_odd", -3.5L, -4},
                      RoundCase{"below_half", 0.4999999L, 0},
                      RoundCase{"nan", std::numeric_limits<long double>::quiet_NaN(), 0},
                      RoundCase{"pos_inf", std::numeric_limits<long double>::infinity(), 0},
                      RoundCase{"neg_inf", -std::numeric_limits<long double>::infinity(), 0},
                      RoundCase{"saturate_high", 3e9L, 2147483647},
                      RoundCase{"saturate_low", -3e9L, -2147483647 - 1},
                      RoundCase{"max_exact", 2147483647.0L, 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

// Each expected string is what printf prints with the same width and precision; the width is only
// a minimum, so a wider number is never cut.
TEST(FormatTest, FollowsPrintf) {
    EXPECT_EQ(kvd::FmtF(2.0L, 8, 2), "    2.00");
    EXPECT_EQ(kvd::FmtF(-7.5L, 10, 3), "    -7.500");
    EXPECT_EQ(kvd::FmtF(0.25, 0, 1), "0.2");              // exact binary tie: printf keeps it even
    EXPECT_EQ(kvd::FmtF(1234567.5L, 3, 1), "1234567.5");  // wider than asked
    // The float 0.1f is widened exactly, so ten decimals show its binary error instead of
    // 0.1000000000.
    EXPECT_EQ(kvd::FmtF(static_cast<float>(0.1f), 0, 10), "0.1000000015");
    EXPECT_EQ(kvd::FmtI(24, 5), "   24");
    // 80 characters in all: 78 blanks, then the two characters of -7.
    EXPECT_EQ(kvd::FmtI(-7, 80), std::string(78, ' ') + "-7");  // wider than any buffer
    EXPECT_EQ(kvd::FmtF(1.5L, 100, 1), std::string(97, ' ') + "1.5");
    EXPECT_EQ(kvd::FmtE(1500.0L, 0, 2), "1.50e+03");
}

// Utf8Tail keeps at most n bytes from the end, and it moves forward to a character boundary when
// the cut would split a character. Here 14 bytes would start inside the 3-byte character before
// "/shot001.dat", so only 12 bytes come back.
TEST(TextTest, TailsKeepWholeCharactersAndTheFileName) {
    const std::string path = "/home/user/数据/shot001.dat";
    std::string tail = kvd::Utf8Tail(path, 14);
    EXPECT_EQ(tail, "/shot001.dat");  // the next byte back is inside a CJK character
    EXPECT_EQ(kvd::Utf8Tail("abc", 31), "abc");
    EXPECT_EQ(kvd::Utf8Head("数据", 4), "数");
    EXPECT_EQ(kvd::Utf8Length("道数 24"), 5u);
    EXPECT_EQ(kvd::PadRight("道数", 4), "道数  ");
    EXPECT_EQ(kvd::PadLeft("7", 3), "  7");
    // Backslash, slash and a drive colon all end the folder part, so Windows and POSIX paths both
    // give the bare name.
    EXPECT_EQ(kvd::FileNamePart("C:\\DATA\\A1.ZVF"), "A1.ZVF");
    EXPECT_EQ(kvd::FileNamePart("d:x.dat"), "x.dat");
    EXPECT_EQ(kvd::FileNamePart("/tmp/x/y.zvf"), "y.zvf");
    EXPECT_EQ(kvd::FileNamePart("bare"), "bare");
}

// Every message call is recorded in order, including those answered by a scripted reply. A
// scripted answer is used once; after that, AskYesNo gives its default of yes.
TEST(MessageRecorderTest, RecordsTextsAndScriptsAnswers) {
    kvd::MessageRecorder rec;
    kvd::ShowWarning("File x access error");
    rec.Script(kvd::MsgAnswer::No);
    EXPECT_FALSE(kvd::AskYesNo("Overwrite x"));
    EXPECT_TRUE(kvd::AskYesNo("Overwrite y"));  // default answer
    rec.Script(kvd::MsgAnswer::No);
    EXPECT_FALSE(kvd::AskYesAbort("Header?"));
    ASSERT_EQ(rec.count(), 4u);
    EXPECT_EQ(rec.entries()[0].kind, kvd::MsgKind::Warning);
    EXPECT_EQ(rec.entries()[1].text, "Overwrite x");
    EXPECT_EQ(rec.entries()[3].kind, kvd::MsgKind::YesAbort);
}

// Logs the wParam of each message it receives, and when wParam is 1 it posts a follow-up with
// wParam 9 to another target from inside its own handler.
class Recorder : public kvd::MessageTarget {
public:
    std::vector<std::intptr_t> seen;
    kvd::WndHandle repost = nullptr;
    void HandleMessage(std::uint32_t, std::intptr_t w, std::intptr_t) override {
        seen.push_back(w);
        if (w == 1 && repost) kvd::PostMessage(repost, kvd::WM_USER + 1, 9, 0);
    }
};

TEST(PostMessageTest, DeliversInOrderAfterThePosterReturns) {
    Recorder a, b;
    a.repost = &b;
    kvd::PostMessage(&a, kvd::WM_USER + 116, 1, 0);
    kvd::PostMessage(&b, kvd::WM_USER + 118, 2, 0);
    // With a null target nothing is queued, so only two messages are pending.
    kvd::PostMessage(nullptr, kvd::WM_USER + 118, 3, 0);  // not docked: nothing posted
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(kvd::PendingPostedMessages(), 2);
    // Delivery returns the number of messages handed over. The repost made inside a's handler
    // queues behind b's earlier message and is still delivered in this same call, so the count is
    // 3.
    EXPECT_EQ(kvd::DeliverPostedMessages(), 3);  // the repost arrives after the earlier one
    EXPECT_EQ(a.seen, (std::vector<std::intptr_t>{1}));
    EXPECT_EQ(b.seen, (std::vector<std::intptr_t>{2, 9}));
}

// ForgetTarget also drops messages already queued for that target, so delivery hands over none.
TEST(PostMessageTest, ForgottenTargetsReceiveNothing) {
    Recorder a;
    kvd::PostMessage(&a, kvd::WM_USER, 5, 0);
    kvd::ForgetTarget(&a);
    EXPECT_EQ(kvd::DeliverPostedMessages(), 0);
    EXPECT_TRUE(a.seen.empty());
}

}  // namespace

// The first argument goes into the low 16 bits and the second into the high 16. Both halves read
// back zero-extended, so 0x8001 stays positive and -1 reads as 0xFFFF.
TEST(PageMessageArgs, HalvesAreUnsignedAndPackBack) {
    EXPECT_EQ(kvd::MakeLParam(5, 24), (24 << 16) | 5);
    const std::intptr_t l = kvd::MakeLParam(0xFFFF, 0x8001);
    EXPECT_EQ(kvd::LParamLo(l), 0xFFFFu);
    EXPECT_EQ(kvd::LParamHi(l), 0x8001u);
    EXPECT_EQ(kvd::LParamLo(-1), 0xFFFFu);  // a negative LParam reads unsigned
}
