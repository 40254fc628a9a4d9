#include "platform/qt/application.h"

#include "platform/qt/services.h"
#include "platform/qt/text_engine.h"

#include <QApplication>

namespace kvd::qt {

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) : impl_(new Impl(argc, argv)) {
    // The title names the message boxes; it is not appended to captions.
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    InstallQtServices();
    InstallQtTextEngine();
}

Application::~Application() { delete impl_; }

int Application::Run() { return impl_->app.exec(); }

}  // namespace kvd::qt
