#pragma once
// Qt implementations of the core services, installed once by main() after
// the QApplication exists (and by GUI tests that want the real thing).
//
// Message boxes take their caption from the application title; posted page
// messages are delivered from the Qt event loop, in posting order, after
// the poster has returned; the hourglass is Qt's override cursor.
#include "platform/core/dialogs.h"

#include <QObject>

namespace kvd::qt {

// The program's title: the caption of every message box.
constexpr const char* kAppTitle = "VIRovor";

// Installs every Qt service below (and the others of this folder).
void InstallQtServices();

// Message boxes of the four kinds through QMessageBox.
class QtMessageService : public MessageService {
public:
    MsgAnswer Show(MsgKind kind, const std::string& text) override;
};

// Makes PostMessage wake the Qt loop: every post queues one event on a
// dispatcher object whose handler calls DeliverPostedMessages.
void InstallPostDispatcher();

// The hourglass cursor through QApplication::setOverrideCursor.
void InstallBusyCursor();

// The primary display's size for the drivers (platform/draw/Screen.h).
void InstallScreenSize();

// ProcessMessages runs the Qt loop's pending events.
void InstallWaitLoop();

// True once the program has been asked to end (the main window closed or
// QCoreApplication::quit): the core's ApplicationQuitting flag, which
// ends every wait loop.
bool QuitRequested();
void RequestQuit();
void ClearQuitRequest();  // tests only: a fresh start

}  // namespace kvd::qt
