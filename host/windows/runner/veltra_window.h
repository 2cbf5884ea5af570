#ifndef RUNNER_VELTRA_WINDOW_H_
#define RUNNER_VELTRA_WINDOW_H_

#include <memory>

#include "veltra_project.h"
#include "veltra_view_controller.h"
#include "win32_window.h"

// The main window: holds the engine's view and lets the engine and its plugins see every
// window message before the base window does.
class VeltraWindow : public Win32Window {
 public:
  explicit VeltraWindow(const VeltraProject& project);
  virtual ~VeltraWindow();

 protected:
  bool OnWindowCreated() override;
  void OnWindowDestroyed() override;
  LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept override;

 private:
  VeltraProject project_;
  std::unique_ptr<VeltraViewController> view_controller_;
};

#endif  // RUNNER_VELTRA_WINDOW_H_
