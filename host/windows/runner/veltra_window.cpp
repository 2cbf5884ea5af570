/*
 * Puts the engine's view into the native window and ties the engine's life to it. OpenWindow in
 * the base class calls OnWindowCreated, which builds the controller, registers the plugins,
 * attaches the view and asks for a frame, whose callback shows the window. Destroying the window
 * releases the controller, and messages after that go straight to the base class.
 */
#include "veltra_window.h"

#include <optional>

#include "host/common/plugin_registrant.h"

VeltraWindow::VeltraWindow(const VeltraProject& project) : project_(project) {}

VeltraWindow::~VeltraWindow() {
  // During ~Win32Window a virtual call reaches the base hook, not this class's, so the controller
  // is released here.
  view_controller_.reset();
}

bool VeltraWindow::OnWindowCreated() {
  if (!Win32Window::OnWindowCreated()) {
    return false;
  }

  RECT frame = ClientArea();
  view_controller_.reset();
  view_controller_ = std::make_unique<VeltraViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
  if (!view_controller_->engine() || !view_controller_->view()) {
    return false;
  }
  RegisterAllPlugins(view_controller_->engine());
  AttachContent(view_controller_->view_window());

  // Shown only once the engine has drawn something.
  view_controller_->SetNextFrameCallback([](void* window) { static_cast<VeltraWindow*>(window)->ShowNormal(); }, this);
  // Asked for after the callback is set, so the frame it brings can run it.
  view_controller_->ForceRedraw();

  return true;
}

void VeltraWindow::OnWindowDestroyed() {
  // The hook can run more than once, and also before a window exists, since OpenWindow starts with
  // DestroyNativeWindow.
  if (view_controller_) {
    view_controller_ = nullptr;
  }

  Win32Window::OnWindowDestroyed();
}

LRESULT VeltraWindow::HandleMessage(HWND hwnd, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept {
  // The engine and its plugins answer first: this is how the window manager takes over close.
  if (view_controller_) {
    std::optional<LRESULT> result = view_controller_->HandleTopLevelWindowProc(hwnd, message, wparam, lparam);
    if (result) {
      return *result;
    }
  }

  switch (message) {
    case WM_FONTCHANGE:
      if (view_controller_) {
        view_controller_->ReloadSystemFonts();
      }
      break;
  }

  return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}
