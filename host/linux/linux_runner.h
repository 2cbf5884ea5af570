#pragma once

#include "engine/include/veltra/embedder.h"
#include "host/linux/single_instance.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

// The program on Linux: one instance per user, the fixed-size main window holding the engine's
// view, transparent until the engine's first frame. Unless a plugin answers the close, closing
// hides the window to the tray, or ends the program where the desktop has no tray to bring it back from.
class LinuxRunner : public QObject {
    Q_OBJECT
public:
    using TrayCheck = std::function<bool()>;

    // programFolder: where data/ lies; empty for the folder of the executable.
    // trayAvailable: whether the desktop shows tray icons; the system's answer by default.
    LinuxRunner(std::vector<std::string> arguments, QString programFolder = {}, TrayCheck trayAvailable = {});
    ~LinuxRunner() override;

    // An exit code when the program ends at once, else -1 and finished() follows.
    int start();

    QWindow* window() const { return m_window; }
    VeltraEngineRef engine() const;
    bool isRevealed() const { return m_revealed; }

signals:
    void revealed();
    void finished(int exitCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool offer(unsigned int message, uintptr_t wparam);
    void onFirstFrame();
    void bringToFront();
    void finish(int exitCode);

    std::vector<std::string> m_arguments;
    QString m_programFolder;
    TrayCheck m_trayAvailable;
    SingleInstance m_instance;
    VeltraViewControllerRef m_controller = nullptr;
    QPointer<QWindow> m_window;
    bool m_revealed = false;
    bool m_finishing = false;
};

// The arguments after the program path as UTF-8; one that is not valid UTF-8 becomes "".
std::vector<std::string> CollectCommandLineArguments(int argc, char** argv);
