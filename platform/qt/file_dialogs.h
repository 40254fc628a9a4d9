#pragma once
// The file dialog service on QFileDialog (Qt's own dialog, not the
// desktop's, so that filters behave the same everywhere).
//
// The dialog never asks before overwriting (FileDialog::Execute asks where
// the caller wants it). Patterns match without regard to letter case, and
// "*.*" matches every file, also names without a dot.
#include "platform/core/filedialog.h"

#include <QString>
#include <QStringList>

namespace kvd::qt {

class QtFileDialogService : public FileDialogService {
public:
    FileDialogAnswer Run(const FileDialogRequest& request) override;
};

// One Qt name filter for `f`: its name with the patterns in brackets, each
// letter written as a [xX] class; "*.*" becomes "*".
QString QtNameFilter(const FileFilter& f);
QString QtPattern(const std::string& pattern);

void InstallQtFileDialogs();

}  // namespace kvd::qt
