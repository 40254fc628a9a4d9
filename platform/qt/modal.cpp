/*
 * ExecModal answers to the newest ModalScripts object, which stacks on the one made before it.
 */
#include "platform/qt/modal.h"

namespace kvd::qt {

namespace {
ModalScripts* g_scripts = nullptr;
}  // namespace

ModalScripts::ModalScripts() : previous_(g_scripts) { g_scripts = this; }

ModalScripts::~ModalScripts() { g_scripts = previous_; }

int ExecModal(QDialog& dlg) {
    if (!g_scripts) return dlg.exec();
    ModalScripts& s = *g_scripts;
    ++s.shown_;
    dlg.setResult(0);
    // With no script left the window is never shown and the call returns 0.
    if (s.scripts_.empty()) return 0;
    ModalScripts::Script script = std::move(s.scripts_.front());
    s.scripts_.pop_front();
    dlg.show();
    script(dlg);
    if (dlg.isVisible()) dlg.hide();
    return dlg.result();
}

}  // namespace kvd::qt
