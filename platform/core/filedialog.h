#pragma once
// File open and save dialogs.
//
// Filters are written in the system's form "Name|*.EXT|Name2|*.A;*.B|...":
// pairs of a description and its patterns separated by ';' (empty patterns,
// as left by a trailing ';', are ignored). Patterns match file names (not
// folders) without regard to letter case, '*' standing for any run of
// characters and '?' for one; "*.*" matches every name, also one without a
// dot, and so does "*".
//
// FileDialog::Execute runs the installed FileDialogService and then does
// what every backend must do alike: makes the chosen path absolute, adds the
// default extension to a name typed without one, asks before overwriting
// when overwritePrompt is set (No shows the dialog again), and, once
// accepted, makes the chosen file's folder the current directory. A backend
// must not ask about overwriting itself. With no service installed every
// dialog is cancelled.
#include <deque>
#include <string>
#include <vector>

namespace kvd {

struct FileFilter {
    std::string name;                   // description shown to the user
    std::vector<std::string> patterns;  // e.g. "*.SG2"
};

std::vector<FileFilter> ParseFileFilter(const std::string& filter);

bool MatchesPattern(const std::string& fileName, const std::string& pattern);
// True when the name part of `path` matches any of `patterns`.
bool MatchesFilter(const std::string& path, const std::vector<std::string>& patterns);

enum class FileDialogKind { Open, Save };

// What a backend is asked to show.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 1;     // 1-based, into filters
    std::string initialDir;  // empty: the current directory
    std::string fileName;    // proposed name (may hold a folder)
    std::string defaultExt;  // without the dot; may be empty
    bool fileMustExist = false;
    bool hideReadOnly = false;
};

// What the user did.
struct FileDialogAnswer {
    bool accepted = false;
    std::string path;     // the chosen file
    int filterIndex = 0;  // filter in use at the end (0: unchanged)
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogAnswer Run(const FileDialogRequest& request) = 0;
};

// Installs `service` (not owned; nullptr: none) and returns the previous one.
FileDialogService* SetFileDialogService(FileDialogService* service);

// One dialog of a page. The fields persist between showings, so the dialog
// proposes the last file chosen.
class FileDialog {
public:
    explicit FileDialog(FileDialogKind kind = FileDialogKind::Open) : kind(kind) {}

    FileDialogKind kind;
    std::string title;
    std::string filter;      // "Name|*.EXT|..."
    int filterIndex = 1;     // 1-based
    std::string defaultExt;  // without the dot, e.g. "BMP"
    std::string initialDir;
    std::string fileName;  // after Execute: the full path of the chosen file
    bool overwritePrompt = false;
    bool fileMustExist = false;
    bool hideReadOnly = false;

    // Shows the dialog; true when a file was chosen.
    bool Execute();
};

// The question asked before overwriting `path`.
std::string OverwriteQuestion(const std::string& path);

// Test double: answers dialogs from a script (an empty script cancels) and
// records every request. Installs itself; the destructor restores the
// previous service.
class ScriptedFileDialogs : public FileDialogService {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void Accept(const std::string& path, int filterIndex = 0) {
        script_.push_back({true, path, filterIndex});
    }
    void Cancel() { script_.push_back({}); }

    FileDialogAnswer Run(const FileDialogRequest& request) override;
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

private:
    FileDialogService* previous_;
    std::deque<FileDialogAnswer> script_;
    std::vector<FileDialogRequest> requests_;
};

}  // namespace kvd
