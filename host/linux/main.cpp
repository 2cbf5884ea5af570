// TavixVPN on Linux.
#include "host/linux/linux_runner.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    LinuxRunner runner(CollectCommandLineArguments(argc, argv));
    const int exitCode = runner.start();
    if (exitCode >= 0) {
        return exitCode;
    }
    // exec() needs the application object, which does not exist until start() has created the
    // engine, so start() comes first.
    QObject::connect(&runner, &LinuxRunner::finished, [](int code) { QCoreApplication::exit(code); });
    return QCoreApplication::exec();
}
