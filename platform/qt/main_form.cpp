#include "platform/qt/main_form.h"

#include "platform/qt/convert.h"
#include "platform/qt/fonts.h"
#include "platform/qt/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kvd::qt {

MainForm::MainForm(QWidget* parent)
    : QMainWindow(parent), pages_(new PageControl), panels_(new StatusPanels) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(FormFont());
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(pages_, 1);
    lay->addWidget(panels_, 0);
    setCentralWidget(central);
    qApp->installEventFilter(this);
}

MainForm::~MainForm() {
    if (qApp) qApp->removeEventFilter(this);
}

void MainForm::Refresh() { repaint(); }

void MainForm::SetCaption(const std::string& caption) { setWindowTitle(ToQ(caption)); }

void MainForm::Maximize() {
    // The restored window, centred in the work area, three quarters of it
    // (no smaller than the window's size when there is room): the margin
    // leaves space for the frame and title bar a window manager adds.
    if (QScreen* s = screen()) {
        const QRect work = s->availableGeometry();
        const QSize size = (work.size() * 3 / 4).expandedTo(this->size()).boundedTo(work.size());
        QRect normal(QPoint(0, 0), size);
        normal.moveCenter(work.center());
        setGeometry(normal);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

int MainForm::VirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    return qtKey;
}

void MainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void MainForm::closeEvent(QCloseEvent* e) {
    e->accept();
    RequestQuit();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // The same event travels up the parents; preview it once.
        const auto* k = static_cast<QKeyEvent*>(event);
        if (event != lastKey_ || k->timestamp() != lastStamp_ || k->key() != lastCode_) {
            lastKey_ = event;
            lastStamp_ = k->timestamp();
            lastCode_ = k->key();
            QTimer::singleShot(0, this, [this] { lastKey_ = nullptr; });
            FormKeyDown(VirtualKey(k->key()));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kvd::qt
