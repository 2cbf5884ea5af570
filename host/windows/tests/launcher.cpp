// Starts TavixVPN.exe beside it with a command line that a shell cannot give: a quoted
// argument with a blank and one with an unpaired UTF-16 surrogate. Returns its exit code.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring program(path, length);
  program = program.substr(0, program.find_last_of(L'\\') + 1) + L"TavixVPN.exe";
  std::wstring command_line = L"\"" + program + L"\" plain \"with blank\" bad\xD800x \"\" last";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 100;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 101;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(exit_code);
}
