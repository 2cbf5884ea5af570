// A stand-in for the engine library, for testing the Windows host under Wine: a plain Win32
// child window as the view, a log of what the host asked for, and scripted window actions.
//
// Environment: VELTRA_STUB_LOG (log file), VELTRA_STUB_DPI (the monitor's DPI, default 96),
// VELTRA_STUB_REFUSE_VIEW=1 (no view controller), VELTRA_STUB_SCENARIO (what to do once shown:
// report, close, fontchange, dpichange, second, second-minimized).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/include/veltra/embedder.h"

namespace {

// Posted to the view to stand for a drawn frame; the range from WM_APP is meant for an
// application's own messages.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT_PTR kScenarioTimer = 1;

// Unset, empty and too long all give "". GetEnvironmentVariableA returns the length without the
// null when the value fits and the size it needs when it does not, so a value of 1023 characters
// is returned and one of 1024 is not.
std::string Env(const char* name) {
  char buffer[1024];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
  return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

void Log(const char* format, ...) {
  static const std::string path = Env("VELTRA_STUB_LOG");
  if (path.empty()) {
    return;
  }
  // Opened and closed for each line, so what was logged is kept if the process ends abruptly, and
  // a second instance can append to the same file.
  FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) {
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fputc('\n', file);
  std::fclose(file);
}

struct StubEngine {
  VeltraNextFrameCallback frame_callback = nullptr;
  void* frame_user_data = nullptr;
  std::deque<std::string> registrars;  // stable addresses: each is a registrar handle
};

// Owns its engine and its view, which VeltraViewControllerDestroy frees. step counts the timer
// ticks handled, and second holds the handles of the process that the second scenarios start.
struct StubController {
  StubEngine* engine = nullptr;
  HWND view = nullptr;
  int step = 0;
  PROCESS_INFORMATION second = {};
};

// ViewProc gets only a window handle and finds the controller here. Null until the view has been
// created, and again once destruction starts.
StubController* g_controller = nullptr;

HWND Root(HWND view) {
  return GetAncestor(view, GA_ROOT);
}

// The last two numbers of rect are width and height: a window from 30,40 to 1365,1039 is logged as
// 30,40,1335,999. A window already gone leaves the zeros set here.
void ReportWindow(const char* label, HWND root) {
  RECT rect = {};
  GetWindowRect(root, &rect);
  Log("%s alive=%d visible=%d iconic=%d rect=%ld,%ld,%ld,%ld style=0x%08lx exstyle=0x%08lx", label,
      IsWindow(root) ? 1 : 0, IsWindowVisible(root) ? 1 : 0, IsIconic(root) ? 1 : 0, rect.left, rect.top,
      rect.right - rect.left, rect.bottom - rect.top, static_cast<unsigned long>(GetWindowLongW(root, GWL_STYLE)),
      static_cast<unsigned long>(GetWindowLongW(root, GWL_EXSTYLE)));
}

void StartSecondInstance(StubController* controller) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command_line = L"\"" + std::wstring(path) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(path, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &controller->second)) {
    Log("second start failed %lu", GetLastError());
  }
}

// One step of the scenario per timer tick, so the host's loop runs between them.
void RunScenarioStep(StubController* controller) {
  static const std::string scenario = Env("VELTRA_STUB_SCENARIO");
  HWND root = Root(controller->view);
  // The first tick is step 0. A branch that returns keeps the timer running and waits for the next
  // tick; one that falls through ends the scenario by destroying the window.
  const int step = controller->step++;
  if (scenario == "close") {
    if (step == 0) {
      // Posted, so the host's own loop handles it before a later tick reports the result.
      PostMessageW(root, WM_CLOSE, 0, 0);
      return;
    }
    ReportWindow("after-close", root);
  } else if (scenario == "fontchange") {
    SendMessageW(root, WM_FONTCHANGE, 0, 0);
  } else if (scenario == "dpichange") {
    // The host's 890 by 666 window at 144 DPI: 144 / 96 is 1.5, which gives 1335 by 999.
    RECT suggested = {30, 40, 30 + 1335, 40 + 999};
    SendMessageW(root, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ReportWindow("after-dpichange", root);
  } else if (scenario == "second" || scenario == "second-minimized") {
    if (step == 0) {
      // The two cases lead the second instance to different calls: SW_SHOW for a hidden window,
      // SW_RESTORE for a minimized one.
      ShowWindow(root, scenario == "second" ? SW_HIDE : SW_MINIMIZE);
      ReportWindow("before-second", root);
      StartSecondInstance(controller);
      return;
    }
    // A zero timeout only polls. Blocking here would stop this thread's message loop, which the
    // second instance needs when it calls ShowWindow on this window.
    if (controller->second.hProcess && WaitForSingleObject(controller->second.hProcess, 0) != WAIT_OBJECT_0) {
      return;  // still running
    }
    // Stays 999 in the log if the exit code cannot be read; an instance that finds the first one
    // running ends with 0.
    DWORD exit_code = 999;
    GetExitCodeProcess(controller->second.hProcess, &exit_code);
    Log("second exit=%lu", exit_code);
    ReportWindow("after-second", root);
    CloseHandle(controller->second.hProcess);
    CloseHandle(controller->second.hThread);
  } else {
    // Also taken for an empty or unknown scenario name.
    ReportWindow("shown", root);
  }
  KillTimer(controller->view, kScenarioTimer);
  Log("destroying window");
  // Must stay last: the host's WM_DESTROY handling releases its view controller, which deletes
  // this controller before the call returns. The timer is stopped first for the same reason.
  DestroyWindow(root);
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(RGB(0x05, 0x05, 0x0B));
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case kFrameMessage:
      if (g_controller && g_controller->engine->frame_callback) {
        Log("frame visible-before=%d", IsWindowVisible(Root(window)) ? 1 : 0);
        // Taken out before the call, so it runs once and a callback that sets a new one does not
        // lose it.
        VeltraNextFrameCallback callback = g_controller->engine->frame_callback;
        g_controller->engine->frame_callback = nullptr;
        callback(g_controller->engine->frame_user_data);
        // Starts after the host's callback has shown the window, and repeats every 50 ms until the
        // scenario ends.
        SetTimer(window, kScenarioTimer, 50, nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wparam == kScenarioTimer && g_controller) {
        RunScenarioStep(g_controller);
      }
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateView(int width, int height) {
  WNDCLASSW view_class = {};
  view_class.lpfnWndProc = ViewProc;
  view_class.hInstance = GetModuleHandleW(nullptr);
  view_class.lpszClassName = L"VELTRA_STUB_VIEW";
  view_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&view_class);
  // Parked under a hidden window until the host takes it in.
  static HWND parking = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
  // A WS_CHILD window needs a parent at creation. It is marked visible but appears only once the
  // host moves it under a visible window.
  return CreateWindowExW(0, L"VELTRA_STUB_VIEW", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parking, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::string Narrow(const wchar_t* text) {
  std::string result;
  for (; text && *text; ++text) {
    // Characters outside ASCII become '?', so a path such as dåta\app.so is logged as d?ta\app.so.
    result.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  }
  return result;
}

}  // namespace

extern "C" {

// Reads the properties during the call and keeps none of them, so the caller's strings may go
// afterwards.
VeltraEngineRef VeltraEngineCreate(const VeltraEngineProperties* properties) {
  Log("engine assets=%s icu=%s module=%s entrypoint=%s", Narrow(properties->assets_path).c_str(),
      Narrow(properties->icu_data_path).c_str(), Narrow(properties->aot_library_path).c_str(),
      properties->entrypoint ? properties->entrypoint : "(null)");
  Log("argc=%d", properties->entrypoint_argc);
  for (int i = 0; i < properties->entrypoint_argc; ++i) {
    Log("arg[%d]=<%s>", i, properties->entrypoint_argv[i]);
  }
  return reinterpret_cast<VeltraEngineRef>(new StubEngine());
}

bool VeltraEngineDestroy(VeltraEngineRef engine) {
  delete reinterpret_cast<StubEngine*>(engine);
  return true;
}

VeltraViewControllerRef VeltraViewControllerCreate(int width, int height, VeltraEngineRef engine) {
  Log("view controller %dx%d", width, height);
  // The engine is destroyed on refusal too, so the caller gives it up whichever way this ends.
  if (Env("VELTRA_STUB_REFUSE_VIEW") == "1") {
    VeltraEngineDestroy(engine);
    return nullptr;
  }
  auto* controller = new StubController();
  controller->engine = reinterpret_cast<StubEngine*>(engine);
  controller->view = CreateView(width, height);
  g_controller = controller;
  return reinterpret_cast<VeltraViewControllerRef>(controller);
}

void VeltraViewControllerDestroy(VeltraViewControllerRef ref) {
  auto* controller = reinterpret_cast<StubController*>(ref);
  Log("view controller destroyed");
  // Cleared before the view is destroyed, so that messages sent during DestroyWindow find no
  // controller. The engine goes after the view.
  if (g_controller == controller) {
    g_controller = nullptr;
  }
  DestroyWindow(controller->view);
  delete controller->engine;
  delete controller;
}

VeltraEngineRef VeltraViewControllerGetEngine(VeltraViewControllerRef ref) {
  return reinterpret_cast<VeltraEngineRef>(reinterpret_cast<StubController*>(ref)->engine);
}

VeltraViewRef VeltraViewControllerGetView(VeltraViewControllerRef ref) {
  return reinterpret_cast<VeltraViewRef>(reinterpret_cast<StubController*>(ref)->view);
}

VeltraNativeWindow VeltraViewGetNativeWindow(VeltraViewRef view) {
  return reinterpret_cast<VeltraNativeWindow>(view);
}

bool VeltraViewControllerHandleTopLevelWindowProc(VeltraViewControllerRef, VeltraNativeWindow, unsigned int message,
                                                  uintptr_t, intptr_t, intptr_t*) {
  // Logs what the host offered, such as 0x0010 for WM_CLOSE. Every message is then declined, so
  // the host's own handling follows.
  if (message == WM_CLOSE || message == WM_FONTCHANGE) {
    Log("offered 0x%04x", message);
  }
  return false;
}

void VeltraEngineReloadSystemFonts(VeltraEngineRef) {
  Log("fonts reloaded");
}

unsigned int VeltraGetDpiForMonitor(void*) {
  const std::string dpi = Env("VELTRA_STUB_DPI");
  return dpi.empty() ? 96u : static_cast<unsigned int>(std::atoi(dpi.c_str()));
}

void VeltraEngineSetNextFrameCallback(VeltraEngineRef engine, VeltraNextFrameCallback callback, void* user_data) {
  auto* stub = reinterpret_cast<StubEngine*>(engine);
  stub->frame_callback = callback;
  stub->frame_user_data = user_data;
}

void VeltraViewControllerForceRedraw(VeltraViewControllerRef ref) {
  // A frame is drawn on the next turn of the loop, whether or not the window is visible yet.
  auto* controller = reinterpret_cast<StubController*>(ref);
  Log("redraw");
  InvalidateRect(controller->view, nullptr, FALSE);
  // Posted rather than called, so the callback runs from the host's message loop, after OpenWindow
  // has returned.
  PostMessageW(controller->view, kFrameMessage, 0, 0);
}

VeltraPluginRegistrarRef VeltraEngineGetPluginRegistrar(VeltraEngineRef engine, const char* plugin_name) {
  auto* stub = reinterpret_cast<StubEngine*>(engine);
  stub->registrars.push_back(plugin_name);
  Log("registrar %s", plugin_name);
  return reinterpret_cast<VeltraPluginRegistrarRef>(&stub->registrars.back());
}

void VeltraEngineResyncOutputStreams(void) {}

// Defines a registration function that logs its own name, through #name, and whether it was given
// a registrar handle or null.
#define STUB_PLUGIN(name)                                          \
  void name(VeltraPluginRegistrarRef registrar) {                  \
    Log("register %s with %s", #name, registrar ? "registrar" : "null"); \
  }
STUB_PLUGIN(VeltraConnectivityPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraFirebaseCorePluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraSecureStoragePluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraSingboxClientPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraPermissionsPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraScreenInfoPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraCrashReportingPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraSystemTrayPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraUrlLauncherPluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraSharePluginRegisterWithRegistrar)
STUB_PLUGIN(VeltraWindowManagerPluginRegisterWithRegistrar)

}  // extern "C"
