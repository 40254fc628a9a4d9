#include "inversion/ui/ZVMntFrmC.h"

#include <algorithm>

#include "inversion/drivers/ZVCmpDrv.h"
#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/fonts.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"

namespace kvd {

namespace {

constexpr int kPanel1H = 41;  // the names' panel under the plot
constexpr std::array<int, kCmpSlots> kLblLeft{24, 197, 360, 520, 687};

void SetTextColour(QLabel* l, ColorRef c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, qt::ToQColor(c));
    l->setPalette(pal);
}

ZVPageConfig CmpConfig() {
    ZVPageConfig c;
    c.Files = &CBKVDFile;
    c.Texts.Caption = "频散曲线对比操作（ZVF文件数大于等于2，且小于等于5个）";
    c.Texts.Sheets = {"文件操作", "调整显示", "手动拟合", "自动拟合", "存盘/打印"};
    c.ShowFitSheets = false;
    return c;
}

}  // namespace

TZVMntFormC::TZVMntFormC(QWidget* owner) : qt::PageDialog(owner), ZVPageCore(CmpConfig()) {
    resize(1000, 720);
    Panel1 = new QWidget(this);
    const QFont lblFont = qt::MapFont("MS Sans Serif", -16);
    for (int j = 0; j < kCmpSlots; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const int w = (uj + 1 < kLblLeft.size() ? kLblLeft[uj + 1] : kLblLeft[uj] + 170) - kLblLeft[uj] - 8;
        QLabel* l = qt::AddLabel(Panel1, kLblLeft[uj], 10, w, 22, "");
        l->setFont(lblFont);
        // A long path shows its end, the file's own name.
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetTextColour(l, kCmpCol[static_cast<std::size_t>(j)]);
        l->hide();
        SlotLbl[static_cast<std::size_t>(j)] = l;
    }
    BuildPage(this);

    // File sheet: the number of files and the load button in place of the
    // Z-V page's three buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{LdFBtn, LdCFBtn, LdBFBtn}) w->hide();
    QWidget* fil = MPCtl->Sheet(FilSht);
    const int top = FilCBox->y();
    Label1 = qt::AddLabel(fil, 8, top + 4, 76, 16, "输入文件数：");
    SetTextColour(Label1, 0x0000FF);
    Edit1 = qt::AddEdit(fil, 86, top, 32, FilCBox->height(), "2", qt::FormFont(), 0x0000FF);
    Edit1->setAlignment(Qt::AlignCenter);
    LdFCBtn = qt::AddButton(fil, 126, LdFBtn->y(), 130, LdFBtn->height(), "调入待比较 ZVF文件");
    FilCBox->move(264, top);
    FLyrCBox->move(264 + FilCBox->width() + 8, top);
    QObject::connect(LdFCBtn, &QPushButton::clicked, this, [this] { LdFCBtnClick(); });

    // Display sheet: the scale buttons only.
    for (QWidget* w :
         std::initializer_list<QWidget*>{MNewBtn, CsrLbl, CsrEdt, CsrUpDn, MLyrBtn, MFitBtn, TFtBtn})
        w->hide();
    // Saving sheet: the picture only.
    for (QWidget* w : std::initializer_list<QWidget*>{MTFBtn, SvFilBtn, SvGBox}) w->hide();
    SvPicBtn->move(112, SvPicBtn->y());
    PrtPicBtn->move(112 + SvPicBtn->width() + 8, PrtPicBtn->y());
    PlaceControls();
}

TZVMntFormC::~TZVMntFormC() = default;

std::unique_ptr<TZVMntDrv> TZVMntFormC::MakeDriver(ImageControl* img) {
    return std::make_unique<TZVCmpDrv>(img);
}

TZVCmpDrv& TZVMntFormC::CmpDrv() const { return static_cast<TZVCmpDrv&>(*Mdrv); }

void TZVMntFormC::PlaceControls() {
    if (!MPCtl || !Panel1) return;
    const int dspH = PlaceSheets();
    const int imgH = std::max(0, dspH - kPanel1H);
    DspImg->setGeometry(0, 0, width(), imgH);
    Panel1->setGeometry(0, imgH, width(), std::min(kPanel1H, dspH));
}

void TZVMntFormC::FormResize() { ResizePage(); }

void TZVMntFormC::ClearData() { ClearPage(); }

// ---- loading ------------------------------------------------------------------------

void TZVMntFormC::LdFCBtnClick() {  // NOLINT(bugprone-virtual-near-miss)
    ZVCmpState& cmp = CmpDrv().Cmp;
    cmp.FCmpNew = true;
    std::int32_t n = 0;
    const std::string text = qt::EditText(Edit1);
    switch (ParseCmpCount(text, n)) {
        case CmpCount::NotInteger: ShowMessage(NotIntegerText(text)); return;
        case CmpCount::Corrected:
            ShowMessage(CmpCountText());
            qt::SetEditText(Edit1, n == kCmpMaxFiles ? "5" : "2");
            break;
        case CmpCount::Ok: break;
    }
    cmp.CmpZVFlm = n;
    const auto un = static_cast<std::size_t>(n);
    SzvfNmArr.resize(un);  // names chosen before stay
    MfilArr.resize(un);

    // One dialog per slot; a cancelled one keeps the slot's name.
    for (std::size_t i = 0; i < un; ++i)
        if (LdFDlg.Execute()) SzvfNmArr[i] = LdFDlg.fileName;
    for (std::size_t j = 0; j < SlotLbl.size(); ++j) {
        if (j < un) qt::SetLabelText(SlotLbl[j], SzvfNmArr[j]);
        SlotLbl[j]->setVisible(j < un);
    }
    {
        BusyCursor busy;
        SzvfArr = ReadEntries(CBKVDFile, SzvfNmArr);
    }
    if (SzvfArr.back().Read) {
        JointoData(SzvfArr.front().Rec);
    } else {
        // Nothing is drawn: the previous comparison must not stand under
        // the new names.
        Mdrv->ClearData();
        FreeFit();
        Fdata = false;
    }
}

void TZVMntFormC::JointoData(ZVFilRcd& Fil) {
    ZVCmpState& cmp = CmpDrv().Cmp;
    cmp.CmpZVFN = 0;
    const std::size_t n = std::min(SzvfArr.size(), MfilArr.size());
    if (Fil.FVlm < kZVMinPoints || n == 0) {
        Mdrv->ClearData();
        FreeFit();
        Fdata = false;
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        CopyZVF(SzvfArr[i].Rec, MfilArr[i]);
        FillLists(MfilArr[i]);
    }
    // Each join stores its curve in slot CmpZVFN; a missing or empty one
    // empties its slot. The last join shows every slot.
    for (std::size_t i = 0; i < n; ++i) {
        CmpDrv().JointoData(MfilArr[i]);
        ++cmp.CmpZVFN;
    }
    Fmtf = true;
    Fmdlbk = false;
    Fdata = true;
}

void TZVMntFormC::ScaleBtnClick(ScaleStep s, bool saveSheet) {
    // Redraw the stored curves; store nothing.
    CmpDrv().Cmp.FCmpNew = false;
    ZVPageCore::ScaleBtnClick(s, saveSheet);
}

}  // namespace kvd
