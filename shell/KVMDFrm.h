#pragma once
// The main window: a page control with one sheet per processing step (X-T,
// F-K, X-F, Z-V) and the help sheet, and a status bar of six panels. The
// pages never call one another: they post page messages here, and the
// message methods below call the target pages.
//
// Dir0 is the start-up directory; Dir1 the processing pages' directory.
// Entering the help sheet (F1 or its tab) stores the current directory in
// Dir1 and makes Dir0 current; every user change to a processing sheet
// makes Dir1 current again.
#include "platform/core/post.h"
#include "platform/qt/main_form.h"
#include "viewer/Workspace.h"

#include <cstdint>
#include <string>

namespace kvd {

inline constexpr int kVkF1 = 112;  // the F1 key's code in FormKeyDown

class TXTMntForm;
class TFKMntForm;
class TLVMntForm;
class TZVMntForm;
class THlpForm;
class TKVDFT2D;
class TMapMntForm;
class TZVMntFormB;
class TZVMntFormC;

class TKVMForm : public qt::MainForm, public MessageTarget {
    Q_OBJECT
public:
    explicit TKVMForm(QWidget* parent = nullptr);
    ~TKVMForm() override;

    qt::StatusPanels* MStBar = nullptr;
    qt::PageControl* MPCtl = nullptr;
    // Sheet indices in MPCtl, in this order.
    static constexpr int XTSht = 0;
    static constexpr int FKSht = 1;
    static constexpr int LVSht = 2;
    static constexpr int ZVSht = 3;
    static constexpr int HlpSht = 4;
    std::string Dir0;  // start-up directory
    std::string Dir1;  // working directory of the processing pages

    Workspace Ws;  // the records the pages share

    // The five docked pages (children of the window).
    TXTMntForm* XTMntForm = nullptr;
    TFKMntForm* FKMntForm = nullptr;
    TLVMntForm* LVMntForm = nullptr;
    TZVMntForm* ZVMntForm = nullptr;
    THlpForm* HlpForm = nullptr;

    // Hands the modal pages made after the window (not owned) to the pages
    // that open them: the batch-of-records page to the X-T page, the batch
    // Z-V and comparison pages to the Z-V page.
    void SetModalPages(TMapMntForm* map, TZVMntFormB* zvb, TZVMntFormC* zvc);

    // Page messages, dispatched to the methods below.
    void HandleMessage(std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) override;
    void XTMsgdo(std::intptr_t wparam, std::intptr_t lparam);
    void FKMsgdo(std::intptr_t wparam, std::intptr_t lparam);
    void LVMsgdo(std::intptr_t wparam, std::intptr_t lparam);
    void ZVMsgdo(std::intptr_t wparam, std::intptr_t lparam);
    void HlpMsgdo(std::intptr_t wparam, std::intptr_t lparam);

    // Panel i gets `text` and its width on the window's canvas + 32 pixels;
    // the window is repainted at once.
    void WritePanel(int i, const std::string& text);
    // Panel i (0 .. 5) back to its start text and width.
    void ResetPanel(int i);

    // Key handler seen before the controls (key preview); `key` is the
    // system's key code (kVkF1 for F1).
    void FormKeyDown(int key) override;
    // The page control's change handler: runs only on a user's choice.
    void MPCtlChange();
    // Sizes every page once (first showing).
    void FormShow() override;

private:
    void CreatePages();
    // Changes the current directory; on failure shows one message naming
    // the folder and returns false (the caller ends its handler).
    bool ChangeDir(const std::string& dir);
    // The F-K page's transform when it holds the loaded record filtered to
    // the picked mode (what the dispersion curves are computed from), else
    // null.
    TKVDFT2D* FilteredTransform();
};

// The message shown when the current directory cannot be changed to `dir`.
std::string ChangeDirMessage(const std::string& dir);

}  // namespace kvd
