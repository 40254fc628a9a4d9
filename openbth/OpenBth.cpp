/*
 * Builds the numbered-file dialog and runs its handlers. SetBthCtls derives the series Sbnm from
 * the start name Snm each time that name changes, whether typed or browsed, and decides which
 * controls act from whether the first file exists. The count arrows, direction buttons and width
 * box then edit Sbnm in place and check further files with FileExists. A missing file raises
 * Notice, which sets waiting_ for kNoticeMs while messages are still processed, so every handler
 * first tests waiting_ (or Idle) and either returns or restores its control. OK closes with kMrOk
 * only when Fsfnd holds.
 */
#include "openbth/OpenBth.h"

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/text.h"
#include "platform/core/waitloop.h"
#include "platform/qt/fonts.h"

namespace kvd {

// Entries are name|patterns pairs separated by '|': the first offers every format at once, the
// next ones one format each, and the last all files.
const char* const TXTOpenBthDlg::kFilter =
    "Data "
    "files(*.DAT;*.QTR;*.SG2;*.DZT;*.RAD;*.RD3;*.HD;*.DT1)|*.DAT;*.QTR;*.SG2;*.DZT;*.RAD;*.RD3;*.HD;*.DT1;"
    "|QTR data files(*.DAT;*.QTR)|*.DAT;*.QTR;"
    "|SEG-2 data files(*.DAT;*.SG2)|*.DAT;*.SG2;"
    "|McSeis-170 data files(*.DAT)|*.DAT;"
    "|SIR-10 data files(*.DAT;*.DZT)|*.DAT;*.DZT;"
    "|RAMAC-2 data files(*.RAD;*.RD3)|*.RAD;*.RD3;"
    "|pEKKO data files(*.HD;*.DT1) |*.HD;*.DT1;"
    "|All files(*.*)|*.*;";

const char* const TOpenBthDlg::kFilter = "ZVF data files(*.ZVF)|*.ZVF;|All files(*.*)|*.*;";

TXTOpenBthDlg::TXTOpenBthDlg(QWidget* owner) : TOpenBthBase(kFilter, owner) {}

TOpenBthDlg::TOpenBthDlg(QWidget* owner) : TOpenBthBase(kFilter, owner) {}

// Every control sits at fixed pixels in a fixed 370 by 194 dialog; the constructor ends by
// clearing Snm and running SetBthCtls, so the controls start from an empty start name.
TOpenBthBase::TOpenBthBase(const std::string& filter, QWidget* owner) : QDialog(owner) {
    setFont(qt::FormFont());
    setWindowTitle(QString::fromUtf8(" Open Ordinal Data Files "));
    setFixedSize(370, 194);
    setModal(true);

    StaticText1 = qt::AddLabel(this, 8, 8, 120, 16, "Start from File :");
    SnmEdt = qt::AddEdit(this, 8, 26, 282, 21, "", font(), 0x000000);
    BrsBtn = qt::AddButton(this, 296, 25, 66, 24, "Browse");
    TypGBox = qt::AddGroup(this, 8, 56, 170, 90, "Ordinal NumberType");
    IncRBtn = qt::AddRadio(TypGBox, 10, 22, 70, 20, "Inc.");
    DecRBtn = qt::AddRadio(TypGBox, 88, 22, 70, 20, "Dec.");
    FxdCBox = qt::AddCheck(TypGBox, 10, 54, 150, 20, "Fixed width number");
    StaticText2 = qt::AddLabel(this, 190, 60, 100, 16, "Total files");
    NflEdt = qt::AddEdit(this, 190, 78, 60, 21, " 0", font(), 0x000000);
    NflEdt->setReadOnly(true);
    NflUpDn = new qt::UpDown(Qt::Horizontal, this);
    NflUpDn->setGeometry(252, 78, 33, 21);
    NflUpDn->SetRange(0, kMaxFiles);
    StaticText3 = qt::AddLabel(this, 190, 106, 100, 16, "to File :");
    DnmEdt = qt::AddEdit(this, 190, 124, 172, 21, "", font(), 0x000000);
    DnmEdt->setReadOnly(true);
    OKBtn = qt::AddButton(this, 206, 162, 75, 25, "OK");
    OKBtn->setDefault(true);
    CancelBtn = qt::AddButton(this, 287, 162, 75, 25, "Cancel");
    IncRBtn->setChecked(true);

    BrsDlg.title = "Data file Start from";
    BrsDlg.filter = filter;
    BrsDlg.hideReadOnly = true;
    BrsDlg.fileMustExist = true;

    connect(SnmEdt, &QLineEdit::textEdited, this, [this] { SnmEdtChange(); });
    connect(BrsBtn, &QPushButton::clicked, this, [this] { BrsBtnClick(); });
    connect(IncRBtn, &QRadioButton::clicked, this, [this] { DirClick(IncRBtn->isChecked()); });
    // Both radio buttons hand DirClick whether counting goes up, so a click that checks Dec.
    // passes false.
    connect(DecRBtn, &QRadioButton::clicked, this, [this] { DirClick(!DecRBtn->isChecked()); });
    connect(FxdCBox, &QCheckBox::clicked, this, [this] { FxdCBoxClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    // The count arrows ask NflUpDnChanging before moving, and its return decides whether the step
    // is taken.
    NflUpDn->SetOnChanging([this](int pos, qt::UDBtn b) { return NflUpDnChanging(pos, b); });

    Snm.clear();
    qt::SetEditText(SnmEdt, "");
    SetBthCtls();
}

int TOpenBthBase::ShowModal() { return qt::ExecModal(*this); }

void TOpenBthBase::SetSeriesCtls(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(TypGBox), static_cast<QWidget*>(IncRBtn), static_cast<QWidget*>(DecRBtn),
          static_cast<QWidget*>(FxdCBox), static_cast<QWidget*>(NflUpDn)})
        w->setEnabled(on);
}

void TOpenBthBase::SetBthCtls() {
    // A bare name that exists in the current folder, such as a.dat while in /data, becomes
    // /data/a.dat and is written back into the edit.
    const bool found = !Snm.empty() && FileExists(Snm);
    if (found && FileNamePart(Snm) == Snm) {
        Snm = GetCurrentDir() + "/" + Snm;
        qt::SetEditText(SnmEdt, Snm);
    }
    std::string err;
    if (!SetBthName(Sbnm, Snm, &err)) {
        // A number beyond 32 bits: the series is unusable, the controls
        // stay as they were.
        Fsfnd = false;
        ShowMessage(err);
        return;
    }
    Fsfnd = found;
    // A new series always starts counting up; the direction and width controls act only when
    // Sbnm.Ford is set.
    IncRBtn->setChecked(true);
    if (Fsfnd) {
        OKBtn->setEnabled(true);
        // With a first file found the count starts at 1, since that file counts itself; without
        // one it stays at 0.
        NflUpDn->SetMin(1);
        NflUpDn->SetPosition(1);
        FxdCBox->setChecked(Sbnm.Ford && Sbnm.Dfxd != 0);
        SetSeriesCtls(Sbnm.Ford);
    } else {
        OKBtn->setEnabled(false);
        NflUpDn->SetMin(0);
        NflUpDn->SetPosition(0);
        FxdCBox->setChecked(false);
        SetSeriesCtls(false);
    }
    // DnmEdt shows the series' last file, or nothing without a first file; NflEdt gets the arrows'
    // position, for example " 1".
    qt::SetEditText(DnmEdt, Fsfnd ? BthLastName(Sbnm) : std::string());
    ShowCount(NflUpDn->Position());
}

void TOpenBthBase::SnmEdtChange() {
    if (waiting_) {
        // The notice's step works on the series it began with: typing
        // meanwhile is undone, as clicks are ignored.
        qt::SetEditText(SnmEdt, Snm);
        return;
    }
    Snm = qt::EditText(SnmEdt);
    SetBthCtls();
}

void TOpenBthBase::BrsBtnClick() {
    // Nothing happens while the notice is on or when the browse dialog is cancelled.
    if (waiting_ || !BrsDlg.Execute()) return;
    Snm = BrsDlg.fileName;
    qt::SetEditText(SnmEdt, Snm);
    SetBthCtls();
}

void TOpenBthBase::ShowLast() {
    qt::SetEditText(DnmEdt, BthLastName(Sbnm));
    DnmEdt->repaint();
}

void TOpenBthBase::ShowCount(std::int32_t n) {
    std::string t = " ";
    t += std::to_string(n);
    qt::SetEditText(NflEdt, t);
}

void TOpenBthBase::Notice(const std::string& path, std::int32_t n) {
    // repaint paints both edits now, before the wait begins.
    qt::SetEditText(DnmEdt, FileNamePart(path) + " not found !");
    ShowCount(n);
    DnmEdt->repaint();
    NflEdt->repaint();
    // waiting_ spans the wait, so handlers run by messages processed during it see the notice and
    // do nothing or undo their change.
    waiting_ = true;
    WaitTicksProcessing(kNoticeMs);
    waiting_ = false;
}

bool TOpenBthBase::NflUpDnChanging(int pos, qt::UDBtn b) {
    if (!Idle()) return false;
    std::int32_t n = Sbnm.BthN;
    // At an end of the range (1 .. 1024) the step is refused.
    Fallw = false;
    // An upward step raises BthN first so that BthFileName names the next file: with BthN 3 it
    // checks file 4 and keeps 4 when that exists, otherwise it shows the notice with count 4 and
    // drops back to 3.
    if (pos != NflUpDn->Position() && b == qt::UDBtn::Next) {
        ++n;
        Sbnm.BthN = n;
        const std::string name = BthFileName(Sbnm, n);
        if (FileExists(name)) {
            Fallw = true;
        } else {
            Notice(name, n);
            Sbnm.BthN = --n;
        }
    } else if (pos != NflUpDn->Position() && n > 1) {
        Sbnm.BthN = --n;
        Fallw = true;
    }
    // The last name and the count are shown on every call, refused steps included.
    ShowLast();
    ShowCount(n);
    return Fallw;
}

void TOpenBthBase::DirClick(bool inc) {
    if (!Idle()) {
        // Ignored: the radio buttons show the direction in use.
        IncRBtn->setChecked(Sbnm.Finc);
        DecRBtn->setChecked(!Sbnm.Finc);
        return;
    }
    Sbnm.Finc = inc;
    // Reversing the direction renames files 2 to BthN, so each is checked again; at the first
    // missing one the notice shows the old count and the series falls back to one file.
    for (std::int32_t i = 2; i <= Sbnm.BthN; ++i) {
        const std::string name = BthFileName(Sbnm, i);
        if (FileExists(name)) continue;
        Notice(name, Sbnm.BthN);
        Sbnm.BthN = 1;
        NflUpDn->SetPosition(1);
        ShowCount(1);
        break;
    }
    ShowLast();
}

void TOpenBthBase::FxdCBoxClick() {
    if (!Idle()) {
        FxdCBox->setChecked(Sbnm.Dfxd != 0);
        return;
    }
    // Ticking restores the start name's width Orgfxd and unticking sets Dfxd to 0; DnmEdt is
    // refreshed only when the series has more than one file.
    Sbnm.Dfxd = FxdCBox->isChecked() ? Sbnm.Orgfxd : 0;
    if (Sbnm.BthN > 1) ShowLast();
}

void TOpenBthBase::OKBtnClick() {
    if (waiting_) return;
    // kMrRetry means OK was taken without an existing first file.
    done(Fsfnd ? kMrOk : kMrRetry);
}

// Esc and the close box arrive here; during the notice the dialog stays open.
void TOpenBthBase::reject() {
    if (waiting_) return;
    done(kMrCancel);
}

}  // namespace kvd
