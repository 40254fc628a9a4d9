#pragma once
// The numbered-file dialog: the user names the first file of a numbered
// series, the direction of counting, whether numbers keep a fixed width and
// how many files; while the count is raised each further file is checked to
// exist. One design serves two dialogs that differ only in the filter of
// their browse dialog: TXTOpenBthDlg (record files, owned by the
// batch-of-records page) and TOpenBthDlg (ZVF result files, owned by the
// batch Z-V page).
//
// Use: the owner creates its dialog once (the dialog keeps the last choice
// between showings), calls ShowModal() when its load button is pressed and,
// when that returns kMrOk, reads the series from Sbnm: BthN files named by
// BthFileName, each of which existed when the count was raised to include
// it. The count runs from 1 to 1024. A missing further file is shown for
// one second as "<name> not found !"; the dialog keeps processing messages
// meanwhile (the window paints) and ignores its controls, the start-file
// edit included (what is typed then is undone).
#include <string>

#include "platform/core/filedialog.h"
#include "platform/qt/controls.h"
#include "platform/qt/modal.h"
#include "platform/qt/up_down.h"
#include "records/BthName.h"

namespace kvd {

// Modal results.
inline constexpr int kMrOk = 1;
inline constexpr int kMrCancel = 2;
inline constexpr int kMrRetry = 4;  // OK without an existing first file

class TOpenBthBase : public QDialog {
    Q_OBJECT
public:
    // `filter`: the browse dialog's filter ("Name|*.A;*.B|...").
    TOpenBthBase(const std::string& filter, QWidget* owner);

    // Shows the dialog modally; the modal result (kMrOk, kMrCancel, kMrRetry).
    int ShowModal();

    std::string Snm;     // the first file's name
    bool Fsfnd = false;  // the first file exists (and names a usable series)
    bool Fallw = false;  // the last change of the count was accepted
    BthName Sbnm;        // the series

    static constexpr int kMaxFiles = 1024;
    static constexpr std::uint32_t kNoticeMs = 1000;

    // ---- controls (the owner's tests drive them) ----
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLabel* StaticText1;
    QLineEdit* SnmEdt;
    QPushButton* BrsBtn;
    QGroupBox* TypGBox;
    QRadioButton* IncRBtn;
    QRadioButton* DecRBtn;
    QCheckBox* FxdCBox;
    QLabel* StaticText2;
    QLineEdit* NflEdt;
    QLabel* StaticText3;
    QLineEdit* DnmEdt;
    qt::UpDown* NflUpDn;
    FileDialog BrsDlg;

public slots:
    void reject() override;  // Esc and the close box: Cancel

private:
    void SetBthCtls();
    void SetSeriesCtls(bool on);
    void SnmEdtChange();
    void BrsBtnClick();
    bool NflUpDnChanging(int pos, qt::UDBtn b);
    void DirClick(bool inc);
    void FxdCBoxClick();
    void OKBtnClick();
    // Shows "<name> not found !" and the count n for one second.
    void Notice(const std::string& path, std::int32_t n);
    void ShowLast();
    void ShowCount(std::int32_t n);
    // The series controls act: no notice is on and the series is usable.
    bool Idle() const { return !waiting_ && Fsfnd; }

    bool waiting_ = false;  // the one-second notice is on
};

// Record files (QTR, SEG-2 and the radar formats the filter offers).
class TXTOpenBthDlg : public TOpenBthBase {
    Q_OBJECT
public:
    explicit TXTOpenBthDlg(QWidget* owner = nullptr);
    static const char* const kFilter;
};

// ZVF result files.
class TOpenBthDlg : public TOpenBthBase {
    Q_OBJECT
public:
    explicit TOpenBthDlg(QWidget* owner = nullptr);
    static const char* const kFilter;
};

}  // namespace kvd
