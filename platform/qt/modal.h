#pragma once
// Modal windows: shown with ExecModal, which returns the window's modal
// result (what it passed to done(); 0 when it was closed otherwise).
//
// Tests script modal windows as they script file dialogs: a ModalScripts
// object queues scripts; each ExecModal takes the next one, shows the
// window, runs the script on it instead of a nested loop (the script drives
// the window's controls and usually ends with OK or Cancel) and returns the
// result the window was left with. An empty queue closes the window at
// once with result 0.
#include <QDialog>

#include <deque>
#include <functional>

namespace kvd::qt {

int ExecModal(QDialog& dlg);

class ModalScripts {
public:
    using Script = std::function<void(QDialog&)>;
    ModalScripts();  // installs itself
    ~ModalScripts();
    ModalScripts(const ModalScripts&) = delete;
    ModalScripts& operator=(const ModalScripts&) = delete;

    void Add(Script s) { scripts_.push_back(std::move(s)); }
    int Shown() const { return shown_; }  // windows shown so far

private:
    friend int ExecModal(QDialog& dlg);
    ModalScripts* previous_;
    std::deque<Script> scripts_;
    int shown_ = 0;
};

}  // namespace kvd::qt
