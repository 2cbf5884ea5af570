/*
 * Creates the native window and routes its messages to a Win32Window object. OpenWindow passes the
 * object to CreateWindowExW, StaticWindowProc stores it on WM_NCCREATE, and later messages find it
 * there and go to the virtual HandleMessage. DestroyNativeWindow and the WM_DESTROY handler call
 * into each other, so clearing window_handle_ is what stops a second destroy. A shared count of
 * live objects decides when the window class is unregistered.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "engine/include/veltra/embedder.h"
#include "resource.h"

namespace {

// Older SDK headers lack these.
#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif
#ifndef DWMWA_CAPTION_COLOR
#define DWMWA_CAPTION_COLOR 35
#endif
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// wWinMain looks for a running instance by this same class name, so the two strings must match.
constexpr const wchar_t kWindowClassName[] = L"VELTRA_RUNNER_WIN32_WINDOW";
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0x2A, green 0x2B and blue 0x47.
constexpr COLORREF kCaptionColor = 0x00472B2A;

// Window objects alive; the class is unregistered when it falls to 0.
int live_window_count = 0;

using EnableNonClientDpiScaling = BOOL __stdcall(HWND hwnd);

// Drops the fraction: 890 at 1.5 gives 1335, and 10 at 1.25 gives 12.
int Scale(int source, double scale_factor) {
  return static_cast<int>(source * scale_factor);
}

// Lets the frame and caption scale with the monitor's DPI on systems that offer it.
void EnableFullDpiSupportIfAvailable(HWND hwnd) {
  HMODULE user32_module = LoadLibraryA("User32.dll");
  if (!user32_module) {
    return;
  }
  // Looked up at run time, because a direct import would keep the program from starting on a
  // Windows without this function.
  auto enable_non_client_dpi_scaling = reinterpret_cast<EnableNonClientDpiScaling*>(
      reinterpret_cast<void*>(GetProcAddress(user32_module, "EnableNonClientDpiScaling")));
  if (enable_non_client_dpi_scaling != nullptr) {
    enable_non_client_dpi_scaling(hwnd);
  }
  FreeLibrary(user32_module);
}

}  // namespace

void ApplyDarkTitleBar(HWND window) {
  BOOL enable_dark_mode = TRUE;
  DwmSetWindowAttribute(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &enable_dark_mode, sizeof(enable_dark_mode));
  COLORREF caption_color = kCaptionColor;
  DwmSetWindowAttribute(window, DWMWA_CAPTION_COLOR, &caption_color, sizeof(caption_color));
}

// Registers the window class once, on first use; never freed.
class WindowClassRegistry {
 public:
  ~WindowClassRegistry() = default;

  static WindowClassRegistry* GetInstance() {
    if (!instance_) {
      instance_ = new WindowClassRegistry();
    }
    return instance_;
  }

  const wchar_t* GetWindowClass() {
    if (!class_registered_) {
      WNDCLASSW window_class{};
      window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      window_class.lpszClassName = kWindowClassName;
      window_class.style = CS_HREDRAW | CS_VREDRAW;
      window_class.cbClsExtra = 0;
      window_class.cbWndExtra = 0;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      // With no brush the system does not erase the client area, which the child content fills.
      window_class.hbrBackground = 0;
      window_class.lpszMenuName = nullptr;
      window_class.lpfnWndProc = Win32Window::StaticWindowProc;
      RegisterClassW(&window_class);  // a failure shows when the window is created
      class_registered_ = true;
    }
    return kWindowClassName;
  }

  void UnregisterWindowClass() {
    UnregisterClassW(kWindowClassName, nullptr);
    // Cleared so that a later GetWindowClass registers the class again.
    class_registered_ = false;
  }

 private:
  WindowClassRegistry() = default;

  static WindowClassRegistry* instance_;
  bool class_registered_ = false;
};

WindowClassRegistry* WindowClassRegistry::instance_ = nullptr;

Win32Window::Win32Window() {
  ++live_window_count;
}

Win32Window::~Win32Window() {
  // Lowered first, so that DestroyNativeWindow sees 0 for the last object and unregisters the
  // class.
  --live_window_count;
  DestroyNativeWindow();
}

bool Win32Window::OpenWindow(const std::wstring& title, const Point& origin, const Size& size) {
  DestroyNativeWindow();

  const wchar_t* window_class = WindowClassRegistry::GetInstance()->GetWindowClass();

  const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  // There is no window to ask yet, so the DPI comes from the monitor nearest the unscaled origin;
  // 144 gives a factor of 1.5.
  HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  UINT dpi = VeltraGetDpiForMonitor(monitor);
  double scale_factor = dpi / 96.0;

  // Without WS_THICKFRAME and WS_MAXIMIZEBOX the user cannot resize the window, and without
  // WS_VISIBLE it stays hidden until it is shown explicitly.
  HWND window = CreateWindowExW(0, window_class, title.c_str(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                Scale(origin.x, scale_factor), Scale(origin.y, scale_factor),
                                Scale(size.width, scale_factor), Scale(size.height, scale_factor), nullptr, nullptr,
                                GetModuleHandleW(nullptr), this);

  if (!window) {
    return false;
  }

  ApplyDarkTitleBar(window);

  return OnWindowCreated();
}

bool Win32Window::ShowNormal() {
  return ShowWindow(window_handle_, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                               LPARAM const lparam) noexcept {
  // WM_NCCREATE arrives before CreateWindowExW returns, so the handle is already set for later
  // messages sent during creation. The message still goes on to DefWindowProcW, whose answer lets
  // the creation continue.
  if (message == WM_NCCREATE) {
    auto window_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window_struct->lpCreateParams));

    auto that = static_cast<Win32Window*>(window_struct->lpCreateParams);
    EnableFullDpiSupportIfAvailable(window);
    that->window_handle_ = window;
  } else if (Win32Window* that = GetThisFromHandle(window)) {
    return that->HandleMessage(window, message, wparam, lparam);
  }

  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // Cleared before the call, so that DestroyNativeWindow does not destroy a window that is
      // already going.
      window_handle_ = nullptr;
      DestroyNativeWindow();
      if (quit_when_destroyed_) {
        PostQuitMessage(0);
      }
      return 0;

    case WM_DPICHANGED: {
      // lparam points to the rectangle Windows suggests for the new DPI, so nothing is scaled
      // here.
      auto new_rect_size = reinterpret_cast<RECT*>(lparam);
      LONG new_width = new_rect_size->right - new_rect_size->left;
      LONG new_height = new_rect_size->bottom - new_rect_size->top;

      SetWindowPos(hwnd, nullptr, new_rect_size->left, new_rect_size->top, new_width, new_height,
                   SWP_NOZORDER | SWP_NOACTIVATE);

      return 0;
    }
    case WM_SIZE: {
      RECT rect = ClientArea();
      if (child_content_ != nullptr) {
        MoveWindow(child_content_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
      }
      return 0;
    }

    case WM_ACTIVATE:
      // Hands the keyboard focus on, so that key presses reach the content and not the frame
      // around it.
      if (child_content_ != nullptr) {
        SetFocus(child_content_);
      }
      return 0;

    case WM_CLOSE:
      // Closing only hides the window; the process goes on.
      ShowWindow(hwnd, SW_HIDE);
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyDarkTitleBar(hwnd);
      return 0;
  }

  return DefWindowProcW(window_handle_, message, wparam, lparam);
}

void Win32Window::DestroyNativeWindow() {
  // Runs before DestroyWindow, so a derived class can release its child view while the parent
  // still exists.
  OnWindowDestroyed();

  if (window_handle_) {
    DestroyWindow(window_handle_);
    window_handle_ = nullptr;
  }
  if (live_window_count == 0) {
    WindowClassRegistry::GetInstance()->UnregisterWindowClass();
  }
}

Win32Window* Win32Window::GetThisFromHandle(HWND const window) noexcept {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::AttachContent(HWND content) {
  child_content_ = content;
  SetParent(content, window_handle_);
  RECT frame = ClientArea();

  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, true);

  SetFocus(child_content_);
}

// GetClientRect measures from the client area's own corner, so left and top are 0 and right and
// bottom are the size.
RECT Win32Window::ClientArea() {
  RECT frame;
  GetClientRect(window_handle_, &frame);
  return frame;
}

void Win32Window::SetQuitWhenDestroyed(bool quit_when_destroyed) {
  quit_when_destroyed_ = quit_when_destroyed;
}

// An override that returns false makes OpenWindow return false, though the native window has been
// created by then.
bool Win32Window::OnWindowCreated() {
  return true;
}

void Win32Window::OnWindowDestroyed() {}
