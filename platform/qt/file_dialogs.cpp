/*
 * Runs the program's file dialog requests through a non-native QFileDialog and turns the outcome
 * into a FileDialogAnswer. Each FileFilter becomes a Qt name filter whose patterns QtPattern
 * rewrites into letter classes, so matching ignores case. Run builds the dialog from the request,
 * runs it modally and maps the chosen filter back to its one-based index. InstallQtFileDialogs
 * registers one static service that lives as long as the program.
 */
#include "platform/qt/file_dialogs.h"

#include "platform/qt/convert.h"

#include <QApplication>
#include <QFileDialog>

namespace kvd::qt {

// Each letter becomes a class of both its cases, e.g. "*.txt" -> "*.[tT][xX][tT]"; characters
// without case stay as they are.
QString QtPattern(const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") return QStringLiteral("*");
    QString out;
    for (QChar c : ToQ(pattern)) {
        const QChar lo = c.toLower(), up = c.toUpper();
        if (lo != up) {
            out += QLatin1Char('[');
            out += lo;
            out += up;
            out += QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

QString QtNameFilter(const FileFilter& f) {
    QStringList pats;
    for (const std::string& p : f.patterns) pats << QtPattern(p);
    if (pats.isEmpty()) pats << QStringLiteral("*");
    // HideNameFilterDetails shows the name only; the bracket is Qt's.
    return ToQ(f.name) + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileDialogAnswer QtFileDialogService::Run(const FileDialogRequest& request) {
    QFileDialog dlg(QApplication::activeWindow(), ToQ(request.title));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setOption(QFileDialog::ReadOnly, false);
    if (request.kind == FileDialogKind::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << QtNameFilter(f);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int i = request.filterIndex;
        // filterIndex is one-based: 2 selects the second filter, while 0 or a value past the end
        // selects the first.
        dlg.selectNameFilter(filters.at(i >= 1 && i <= filters.size() ? i - 1 : 0));
    }
    if (!request.initialDir.empty()) dlg.setDirectory(ToQ(request.initialDir));
    if (!request.fileName.empty()) dlg.selectFile(ToQ(request.fileName));

    FileDialogAnswer a;
    if (dlg.exec() != QDialog::Accepted) return a;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return a;
    a.accepted = true;
    a.path = FromQ(files.first());
    // With the details hidden Qt may answer the shown name only.
    const QString sel = dlg.selectedNameFilter();
    // The answer's index is one-based too and is set only when the selected filter matches one of
    // the request's, by its full text or by its trimmed name.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (sel == filters.at(i) ||
            sel.trimmed() == ToQ(request.filters[static_cast<std::size_t>(i)].name).trimmed()) {
            a.filterIndex = static_cast<int>(i) + 1;
            break;
        }
    return a;
}

void InstallQtFileDialogs() {
    static QtFileDialogService service;
    SetFileDialogService(&service);
}

}  // namespace kvd::qt
