#ifndef RUNNER_WIN32_WINDOW_H_
#define RUNNER_WIN32_WINDOW_H_

#include <windows.h>

#include <string>

// Sets the dark caption and its colour on a window; failures are ignored.
void ApplyDarkTitleBar(HWND window);

// The native top-level window: a fixed-size, DPI-scaled window that hands its messages to
// HandleMessage and can hold one child content window that fills its client area.
class Win32Window {
 public:
  struct Point {
    unsigned int x;
    unsigned int y;
    Point(unsigned int x, unsigned int y) : x(x), y(y) {}
  };

  struct Size {
    unsigned int width;
    unsigned int height;
    Size(unsigned int width, unsigned int height) : width(width), height(height) {}
  };

  Win32Window();
  virtual ~Win32Window();

  // Creates the window hidden. True when it exists and OnWindowCreated succeeded.
  bool OpenWindow(const std::wstring& title, const Point& origin, const Size& size);

  // Runs the destroyed hook, destroys the native window, and unregisters the window class
  // once no window object is left.
  void DestroyNativeWindow();

  void AttachContent(HWND content);
  HWND GetHandle() const { return window_handle_; }
  void SetQuitWhenDestroyed(bool quit_when_destroyed);
  RECT ClientArea();

  // Shows the window normally; true when it was visible before.
  bool ShowNormal();

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept;
  virtual bool OnWindowCreated();
  virtual void OnWindowDestroyed();

 private:
  friend class WindowClassRegistry;

  static LRESULT CALLBACK StaticWindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                           LPARAM const lparam) noexcept;
  static Win32Window* GetThisFromHandle(HWND const window) noexcept;

  bool quit_when_destroyed_ = false;
  HWND window_handle_ = nullptr;
  HWND child_content_ = nullptr;
};

#endif  // RUNNER_WIN32_WINDOW_H_
