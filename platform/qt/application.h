#pragma once
// The application object: Qt's, titled "VIRovor", with every Qt service of
// this folder installed (message boxes, posted messages, hourglass, timers,
// wait loop, file dialogs, text engine, printer).
namespace kvd::qt {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int Run();  // the message loop, until the main window closes

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace kvd::qt
