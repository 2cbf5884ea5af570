/*
 * Gives the runner a console for its output and turns the process's UTF-16 command line into UTF-8
 * strings for the engine. CollectCommandLineArguments reads the command line from the system and
 * passes each argument through WideToUtf8.
 */
#include "utils.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>
#include <stdio.h>

#include <iostream>

#include "engine/include/veltra/embedder.h"

void AttachDebugConsole() {
  if (!::AllocConsole()) {
    return;
  }
  FILE* unused;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) {
    _dup2(_fileno(stdout), 1);
  }
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  VeltraEngineResyncOutputStreams();
}

std::vector<std::string> CollectCommandLineArguments() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr) {
    return std::vector<std::string>();
  }
  std::vector<std::string> command_line_arguments;
  // Index 0 is the program path.
  for (int i = 1; i < argc; i++) {
    // An argument that cannot be converted is kept as an empty string, so the later ones keep
    // their positions.
    command_line_arguments.push_back(WideToUtf8(argv[i]));
  }
  ::LocalFree(argv);
  return command_line_arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  // The length -1 makes the count include the terminating null, which the subtraction takes off:
  // "é" needs 3 bytes with it, so 2 remain. A failed conversion returns 0 and so gives -1, which
  // the check below turns into an empty string.
  int target_length =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr) - 1;
  int input_length = static_cast<int>(wcslen(text));
  std::string utf8_string;
  if (target_length <= 0 || static_cast<size_t>(target_length) > utf8_string.max_size()) {
    return utf8_string;
  }
  utf8_string.resize(target_length);
  int converted_length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, input_length,
                                               utf8_string.data(), target_length, nullptr, nullptr);
  if (converted_length == 0) {
    return std::string();
  }
  return utf8_string;
}
