/*
 * Qt implementations of the core's services, each registered through a setter or hook: message
 * boxes, wake-ups for posted messages, the busy cursor, event pumping for wait loops, the screen
 * size and the quit flag. A posted message triggers the wake hook, which queues a custom event on
 * the single PostDispatcher; its event handler calls DeliverPostedMessages, so delivery comes from
 * the Qt event loop after the poster has returned. InstallQtServices needs an existing
 * QApplication. It installs every service and connects aboutToQuit to the quit flag only once.
 */
#include "platform/qt/services.h"

#include "platform/core/busy.h"
#include "platform/core/post.h"
#include "platform/core/waitloop.h"
#include "platform/draw/Screen.h"
#include "platform/qt/convert.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/printer.h"
#include "platform/qt/timers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>

namespace kvd::qt {

namespace {

// The title constant is read as Latin-1 text.
QString Caption() { return QString::fromLatin1(kAppTitle); }

// Receives one wake-up event per posted message and drains the queue.
class PostDispatcher : public QObject {
public:
    static QEvent::Type WakeType() {
        // The type is registered only once, through the function-local static, so every wake event
        // and the handler's check share one type; registering on each call would give each event a
        // type the handler never matches.
        static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    bool event(QEvent* e) override {
        if (e->type() == WakeType()) {
            DeliverPostedMessages();
            return true;
        }
        // Other event types go to QObject's own handling.
        return QObject::event(e);
    }
};

// QPointer turns null if the dispatcher object is deleted, so the wake hook then posts nothing
// instead of using a dangling pointer.
QPointer<PostDispatcher> g_dispatcher;

}  // namespace

MsgAnswer QtMessageService::Show(MsgKind kind, const std::string& text) {
    // The box is parented to the active window; with none it opens as a top-level window.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Caption());
    box.setText(ToQ(text));
    switch (kind) {
        case MsgKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgKind::YesNo:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // With Yes as the default button, Enter answers Yes.
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgKind::YesAbort:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::Abort);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    // A busy cursor must not hide the box's buttons.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // The arrow is pushed onto the override-cursor stack and popped after exec, so the busy cursor
    // returns when the box closes.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    // Any result other than Yes, such as closing the box with Escape, maps to No or Abort; Plain
    // and Warning boxes always answer Ok.
    switch (kind) {
        case MsgKind::YesNo: return r == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
        case MsgKind::YesAbort: return r == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::Abort;
        default: return MsgAnswer::Ok;
    }
}

void InstallPostDispatcher() {
    // Repeated installs reuse the existing dispatcher rather than creating a second one.
    if (!g_dispatcher) g_dispatcher = new PostDispatcher;  // lives as long as the program
    SetPostWakeHook([] {
        if (g_dispatcher)
            QCoreApplication::postEvent(g_dispatcher.data(), new QEvent(PostDispatcher::WakeType()));
    });
}

void InstallBusyCursor() {
    SetBusyCursorHook([](bool on) {
        // Each "on" pushes a wait cursor and each "off" pops one, so nested busy sections need
        // matched calls.
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

bool QuitRequested() { return ApplicationQuitting(); }

void RequestQuit() {
    // The flag is set before quit, so wait loops see it even before the event loop has returned.
    SetApplicationQuitting(true);
    QCoreApplication::quit();
}

void ClearQuitRequest() { SetApplicationQuitting(false); }

void InstallWaitLoop() {
    SetProcessMessagesHook([] {
        // Pending events only, as the system's message pump does; when there
        // were none, a short sleep keeps a waiting loop off the CPU.
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        // The dispatcher reports false when no events were processed. usleep counts microseconds,
        // so the pause is half a millisecond, and it also applies when the thread has no
        // dispatcher.
        if (!d || !d->processEvents(QEventLoop::AllEvents)) QThread::usleep(500);
    });
}

void InstallScreenSize() {
    // Without a primary screen the drivers' screen size is left unchanged.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        SetPrimaryScreenSize({s->size().width(), s->size().height()});
}

void InstallQtServices() {
    // The static keeps the registered pointer valid for the rest of the program.
    static QtMessageService messages;
    SetMessageService(&messages);
    InstallPostDispatcher();
    InstallBusyCursor();
    InstallWaitLoop();
    InstallQtTimers();
    InstallQtFileDialogs();
    InstallQtPrinter();
    InstallScreenSize();
    static bool connected = false;
    // The guard keeps repeated installs from connecting more handlers; with no qApp nothing is
    // connected, and a later call can still connect.
    if (!connected && qApp) {
        connected = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { SetApplicationQuitting(true); });
    }
}

}  // namespace kvd::qt
