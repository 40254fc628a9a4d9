#pragma once
// Message boxes: the only way non-GUI code speaks to the user.
//
// The GUI installs a Qt implementation at start-up; tests install a
// MessageRecorder that captures the texts and scripts the answers. With
// nothing installed, messages go to standard error and questions are
// answered No / Abort, so nothing is overwritten by accident.
#include <deque>
#include <string>
#include <vector>

namespace kvd {

enum class MsgKind {
    Plain,     // a plain message with OK
    Warning,   // a warning with OK
    YesNo,     // a confirmation with Yes and No
    YesAbort,  // a confirmation with Yes and Abort
};

enum class MsgAnswer { Ok, Yes, No, Abort };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer Show(MsgKind kind, const std::string& text) = 0;
};

// Installs `service` (not owned; nullptr restores the default) and returns
// the one it replaces.
MessageService* SetMessageService(MessageService* service);

void ShowMessage(const std::string& text);  // plain, OK
void ShowWarning(const std::string& text);  // warning, OK
bool AskYesNo(const std::string& text);     // true on Yes
bool AskYesAbort(const std::string& text);  // true on Yes

// Test double: records every message and answers from a script (default
// answer when the script is empty: Yes for questions).
class MessageRecorder : public MessageService {
public:
    struct Entry {
        MsgKind kind;
        std::string text;
    };
    MessageRecorder();            // installs itself
    ~MessageRecorder() override;  // puts back the previous service
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    MsgAnswer Show(MsgKind kind, const std::string& text) override;

    void Script(MsgAnswer answer) { answers_.push_back(answer); }
    void SetDefaultAnswer(MsgAnswer a) { default_ = a; }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> texts() const;
    std::size_t count() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    MessageService* previous_;
    std::vector<Entry> entries_;
    std::deque<MsgAnswer> answers_;
    MsgAnswer default_ = MsgAnswer::Yes;
};

}  // namespace kvd
