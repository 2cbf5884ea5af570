#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "utils.h"
#include "veltra_project.h"
#include "veltra_window.h"

int APIENTRY wWinMain(_In_ HINSTANCE instance, _In_opt_ HINSTANCE prev, _In_ wchar_t* command_line, _In_ int show_command) {
  (void)instance;
  (void)prev;
  (void)command_line;
  (void)show_command;

  // One instance per logon; a later start brings the first one's window forward and ends.
  HANDLE instance_mutex = CreateMutexW(nullptr, FALSE, L"Local\\TavixVPN.SingleInstance");
  if (instance_mutex == nullptr) {
    return 1;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND existing = FindWindowW(L"VELTRA_RUNNER_WIN32_WINDOW", L"TavixVPN");
    if (existing != nullptr) {
      ShowWindow(existing, IsIconic(existing) ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow(existing);
    }
    CloseHandle(instance_mutex);
    return 0;
  }

  // A console of the parent (a start from a terminal), or a new one under a debugger.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
    AttachDebugConsole();
  }

  // COM for the plugins that need it.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  VeltraProject project(L"data");
  project.set_entrypoint_arguments(CollectCommandLineArguments());

  auto window = std::make_unique<VeltraWindow>(project);
  Win32Window::Point origin(10, 10);
  Win32Window::Size size(890, 666);
  if (!window->OpenWindow(L"TavixVPN", origin, size)) {
    window.reset();
    return 1;
  }
  window->SetQuitWhenDestroyed(true);

  ::MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }

  ::CoUninitialize();
  CloseHandle(instance_mutex);
  window.reset();
  return EXIT_SUCCESS;
}
