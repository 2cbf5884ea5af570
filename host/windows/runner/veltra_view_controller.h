#ifndef RUNNER_VELTRA_VIEW_CONTROLLER_H_
#define RUNNER_VELTRA_VIEW_CONTROLLER_H_

#include <windows.h>

#include <optional>

#include "engine/include/veltra/embedder.h"
#include "veltra_project.h"

// Owns the engine's view controller; releasing it shuts the engine down.
class VeltraViewController {
 public:
  VeltraViewController(int width, int height, const VeltraProject& project);
  ~VeltraViewController();

  VeltraViewController(const VeltraViewController&) = delete;
  VeltraViewController& operator=(const VeltraViewController&) = delete;

  VeltraEngineRef engine() const { return controller_ ? VeltraViewControllerGetEngine(controller_) : nullptr; }
  VeltraViewRef view() const { return controller_ ? VeltraViewControllerGetView(controller_) : nullptr; }
  HWND view_window() const;

  // Plugins (the window manager's close interception) get the message before the window does.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void ReloadSystemFonts();
  void SetNextFrameCallback(VeltraNextFrameCallback callback, void* user_data);
  void ForceRedraw();

 private:
  VeltraViewControllerRef controller_ = nullptr;
};

#endif  // RUNNER_VELTRA_VIEW_CONTROLLER_H_
