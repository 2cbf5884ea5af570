#ifndef RUNNER_UTILS_H_
#define RUNNER_UTILS_H_

#include <string>
#include <vector>

// A GUI program has no console: a debug run gets one so its log is visible.
void AttachDebugConsole();

// "" for text that cannot be converted, rather than a half-converted string.
std::string WideToUtf8(const wchar_t* text);

// Without the program path: the engine hands the module only the user's arguments.
std::vector<std::string> CollectCommandLineArguments();

#endif  // RUNNER_UTILS_H_
