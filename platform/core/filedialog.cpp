/*
 * Splits "Name|patterns" filter strings into named pattern lists, matches file names against
 * case-insensitive '*'/'?' patterns, and runs file dialogs through the one service held in
 * g_service. FileDialog::Execute copies its fields into a request and asks the service for an
 * answer. It makes the answer's path absolute, adds the default extension, and on Save may ask
 * before overwriting, showing the dialog again on No. Only after acceptance does it write the path
 * and filter index back into the FileDialog and move the current directory. ScriptedFileDialogs
 * installs itself on construction and reinstalls the service it replaced on destruction, so nested
 * instances unwind in reverse order of creation.
 */
#include "platform/core/filedialog.h"

#include <utility>

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"

namespace kvd {

namespace {

FileDialogService* g_service = nullptr;

// Folds only ASCII 'A'..'Z'; any other byte, including UTF-8 sequences, compares as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Glob match with '*' and '?', iterative with one backtrack point.
bool Glob(const std::string& s, const std::string& p) {
    // star and mark record the last '*' and the name position it currently swallows up to; a
    // mismatch retries with the star taking one more character. For "a.sg2" against "*.SG2", '.'
    // fails against 'a', so the star takes "a" and the rest matches letter for letter.
    std::size_t si = 0, pi = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(s[si]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Trailing stars match nothing, so "abc" fits "abc*"; an empty pattern fits only an empty
    // name.
    return pi == p.size();
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    // A pattern of blanks alone becomes empty and is then dropped by the caller.
    if (b == std::string::npos) return std::string();
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Linux paths: the name is what follows the last '/'.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path ending in '/' yields an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto bar = filter.find('|', start);
        // "Bitmaps|*.BMP|All|*.*" gives four parts; an empty filter gives one empty part and so no
        // filters.
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<FileFilter> out;
    // Parts are taken in pairs; a last description with no pattern part after it is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f;
        f.name = parts[i];
        std::size_t s = 0;
        const std::string& pats = parts[i + 1];
        for (;;) {
            const auto semi = pats.find(';', s);
            // "*.A; *.B;" yields "*.A" and "*.B", the blank and the empty piece falling away.
            std::string one = Trim(pats.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
            if (!one.empty()) f.patterns.push_back(std::move(one));
            if (semi == std::string::npos) break;
            s = semi + 1;
        }
        out.push_back(std::move(f));
    }
    return out;
}

bool MatchesPattern(const std::string& fileName, const std::string& pattern) {
    // The system's "*.*" means every file, whether its name has a dot or not.
    if (pattern == "*.*" || pattern == "*") return true;
    return Glob(fileName, pattern);
}

bool MatchesFilter(const std::string& path, const std::vector<std::string>& patterns) {
    const std::string name = NameOf(path);
    for (const auto& p : patterns)
        if (MatchesPattern(name, p)) return true;
    return false;
}

FileDialogService* SetFileDialogService(FileDialogService* service) {
    // The previous service is returned so that a caller can put it back later.
    return std::exchange(g_service, service);
}

std::string OverwriteQuestion(const std::string& path) {
    return NameOf(path) + " already exists.\nDo you want to replace it?";
}

bool FileDialog::Execute() {
    // Without a service the dialog counts as cancelled and leaves every field unchanged.
    if (!g_service) return false;
    FileDialogRequest req;
    req.kind = kind;
    req.title = title;
    req.filters = ParseFileFilter(filter);
    req.filterIndex = filterIndex;
    req.initialDir = initialDir;
    req.fileName = fileName;
    req.defaultExt = defaultExt;
    req.fileMustExist = fileMustExist;
    req.hideReadOnly = hideReadOnly;
    for (;;) {
        const FileDialogAnswer ans = g_service->Run(req);
        // An accepted answer with an empty path is treated as a cancel, which also makes
        // path.front() below valid.
        if (!ans.accepted || ans.path.empty()) return false;
        std::string path = ans.path;
        if (path.front() != '/') {
            // Absolute before the current directory moves under it.
            std::string cwd = GetCurrentDir();
            if (!cwd.empty()) {
                // A cwd of "/home/u" turns "a.bmp" into "/home/u/a.bmp", and a cwd of "/" turns it
                // into "/a.bmp". If the directory cannot be read, the path stays relative.
                if (cwd != "/") cwd += '/';
                path.insert(0, cwd);
            }
        }
        const std::string name = NameOf(path);
        // Only the name part is checked for a dot, so "dir.v1/scan" becomes "dir.v1/scan.BMP"
        // while "scan.old" stays as it is.
        if (!defaultExt.empty() && !name.empty() && name.find('.') == std::string::npos)
            path += "." + defaultExt;
        // The chosen filter is kept in the request, so a dialog shown again after a No keeps it.
        if (ans.filterIndex > 0) req.filterIndex = ans.filterIndex;
        if (kind == FileDialogKind::Save && overwritePrompt && FileExists(path) &&
            !AskYesNo(OverwriteQuestion(path))) {
            req.fileName = path;  // show the dialog again, proposing the same name
            continue;
        }
        // The fields change only here, after acceptance, so a cancel keeps the last choice as the
        // next proposal.
        fileName = path;
        filterIndex = req.filterIndex;
        SetCurrentDir(FolderOf(path));
        return true;
    }
}

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(SetFileDialogService(this)) {}

ScriptedFileDialogs::~ScriptedFileDialogs() { SetFileDialogService(previous_); }

FileDialogAnswer ScriptedFileDialogs::Run(const FileDialogRequest& request) {
    requests_.push_back(request);
    // An answer built by default has accepted false, so it acts as a cancel.
    if (script_.empty()) return {};
    FileDialogAnswer a = script_.front();
    script_.pop_front();
    return a;
}

}  // namespace kvd
