#include "shell/HlpFrm.h"

#include "platform/core/filesys.h"
#include "platform/qt/controls.h"
#include "platform/qt/fonts.h"

namespace kvd {

namespace {

// One of the three lines: blue bold text, 465 x 28 at left 94.
QLineEdit* TextLine(QWidget* parent, int top, const char* text) {
    return qt::AddEdit(parent, 94, top, 465, 28, text, qt::MapFont("MS Sans Serif", -16, true), 0xFF0000);
}

}  // namespace

THlpForm::THlpForm(QWidget* owner) : qt::PageForm(owner) {
    setWindowTitle(QStringLiteral("VIRovor Help"));  // not shown while docked
    resize(567, 292);
    Edit8 = TextLine(this, 87, "2 软件安装目录下data的子目录中为地震面波记录。");
    Edit6 = TextLine(this, 127, "3 安装目录下example的子目录中为工程实例。");
    Edit5 = TextLine(this, 161, "4 说明书在安装目录下help的子目录中。");
    Mhwnd = nullptr;
    Fdata = FileExists(kHelpStartFile);  // the current directory is the start-up one
}

THlpForm::~THlpForm() = default;

void THlpForm::PutGuide(int n) { BckN = n < 5 ? n : 0; }

}  // namespace kvd
