#ifndef RUNNER_UTILS_H_
#define RUNNER_UTILS_H_

#include <string>
#include <vector>

// Allocates a console and points the standard output and error at it.
void AttachDebugConsole();

// The UTF-8 form of one NUL-terminated UTF-16 text; "" when it cannot be converted.
std::string WideToUtf8(const wchar_t* text);

// The command-line arguments after the program path, as UTF-8.
std::vector<std::string> CollectCommandLineArguments();

#endif  // RUNNER_UTILS_H_
