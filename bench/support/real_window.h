#pragma once

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace tavix::bench {

// The program's real window: without an X display (or on the offscreen platform, which draws with
// the software scene graph) the benchmark starts itself again on its own virtual X server.
inline void runInRealWindow(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform != nullptr && std::strcmp(platform, "offscreen") == 0;
    if ((std::getenv("DISPLAY") != nullptr && !offscreen) || std::getenv("TAVIX_BENCH_ON_XVFB") != nullptr) {
        return;
    }
    setenv("TAVIX_BENCH_ON_XVFB", "1", 1);
    std::vector<char*> args{const_cast<char*>(TAVIX_WITH_XVFB), argv[0]};
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execv(TAVIX_WITH_XVFB, args.data());
}

}  // namespace tavix::bench
