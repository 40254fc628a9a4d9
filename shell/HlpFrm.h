#pragma once
// The help page: three fixed lines on where the program's data, examples
// and manual lie; it also tells the main window whether the help start
// file "KVDHlp00.htm" is in the start-up directory (exact name: Linux file
// names are case-sensitive).
#include "platform/qt/page.h"

class QLineEdit;

namespace kvd {

class THlpForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit THlpForm(QWidget* owner = nullptr);
    ~THlpForm() override;

    int BckN = 0;  // page that asked for help: 1 X-T, 2 F-K, 3 X-F, 4 Z-V; 0 none

    // n: 1..4 from F1 on a processing page, 0 from the help tab.
    void PutGuide(int n);

    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit5 = nullptr;
};

inline constexpr const char* kHelpStartFile = "KVDHlp00.htm";

}  // namespace kvd
