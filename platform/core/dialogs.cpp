/*
 * Routes every message and question through one global MessageService pointer, which defaults to a
 * console service that prints to standard error and answers No or Abort.
 */
#include "platform/core/dialogs.h"

#include <cstdio>

namespace kvd {

namespace {

class ConsoleMessages : public MessageService {
public:
    MsgAnswer Show(MsgKind kind, const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        switch (kind) {
            case MsgKind::YesNo: return MsgAnswer::No;
            case MsgKind::YesAbort: return MsgAnswer::Abort;
            default: return MsgAnswer::Ok;
        }
    }
};

ConsoleMessages g_console;
MessageService* g_service = &g_console;

}  // namespace

MessageService* SetMessageService(MessageService* service) {
    MessageService* old = g_service;
    // A null service puts the console back, so g_service is never null.
    g_service = service ? service : &g_console;
    return old;
}

void ShowMessage(const std::string& text) { g_service->Show(MsgKind::Plain, text); }
void ShowWarning(const std::string& text) { g_service->Show(MsgKind::Warning, text); }
bool AskYesNo(const std::string& text) { return g_service->Show(MsgKind::YesNo, text) == MsgAnswer::Yes; }
bool AskYesAbort(const std::string& text) {
    return g_service->Show(MsgKind::YesAbort, text) == MsgAnswer::Yes;
}

MessageRecorder::MessageRecorder() : previous_(SetMessageService(this)) {}

MessageRecorder::~MessageRecorder() { SetMessageService(previous_); }

// Plain messages and warnings are answered Ok without using the script. A question takes the next
// scripted answer or the default, and an answer it cannot have is mapped: No becomes Abort for
// Yes/Abort, and Abort becomes No for Yes/No.
MsgAnswer MessageRecorder::Show(MsgKind kind, const std::string& text) {
    entries_.push_back({kind, text});
    if (kind == MsgKind::Plain || kind == MsgKind::Warning) return MsgAnswer::Ok;
    MsgAnswer a = default_;
    if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    }
    if (kind == MsgKind::YesAbort && a == MsgAnswer::No) a = MsgAnswer::Abort;
    if (kind == MsgKind::YesNo && a == MsgAnswer::Abort) a = MsgAnswer::No;
    return a;
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> r;
    for (const auto& e : entries_) r.push_back(e.text);
    return r;
}

}  // namespace kvd
