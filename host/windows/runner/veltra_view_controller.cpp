/*
 * Wraps the engine's C interface in an owning object. The constructor fills a properties struct
 * from the project, creates the engine and then its view controller, and the other methods work
 * through that handle. A failed creation leaves the handle null, so a caller checks engine() and
 * view() before going on, as VeltraWindow does.
 */
#include "veltra_view_controller.h"

#include <iostream>
#include <string>
#include <vector>

VeltraViewController::VeltraViewController(int width, int height, const VeltraProject& project) {
  // These pointers borrow the project's strings, which stay unchanged through the
  // VeltraEngineCreate call.
  std::vector<const char*> arguments;
  for (const std::string& argument : project.entrypoint_arguments()) {
    arguments.push_back(argument.c_str());
  }
  VeltraEngineProperties properties = {};
  properties.assets_path = project.assets_path().c_str();
  properties.icu_data_path = project.icu_data_path().c_str();
  properties.aot_library_path = project.aot_library_path().c_str();
  properties.entrypoint = project.entrypoint().c_str();
  properties.entrypoint_argc = static_cast<int>(arguments.size());
  properties.entrypoint_argv = arguments.data();
  VeltraEngineRef engine = VeltraEngineCreate(&properties);
  controller_ = engine ? VeltraViewControllerCreate(width, height, engine) : nullptr;
  if (!controller_) {
    std::cerr << "Failed to create view controller." << std::endl;
  }
}

VeltraViewController::~VeltraViewController() {
  if (controller_) {
    VeltraViewControllerDestroy(controller_);
  }
}

HWND VeltraViewController::view_window() const {
  VeltraViewRef v = view();
  return v ? static_cast<HWND>(VeltraViewGetNativeWindow(v)) : nullptr;
}

std::optional<LRESULT> VeltraViewController::HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                                       LPARAM lparam) {
  intptr_t result = 0;
  if (VeltraViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam, lparam, &result)) {
    return static_cast<LRESULT>(result);
  }
  // An empty optional means the engine left the message alone. A result of 0 is still an answer,
  // so it could not serve as that sign.
  return std::nullopt;
}

void VeltraViewController::ReloadSystemFonts() {
  VeltraEngineReloadSystemFonts(engine());
}

void VeltraViewController::SetNextFrameCallback(VeltraNextFrameCallback callback, void* user_data) {
  VeltraEngineSetNextFrameCallback(engine(), callback, user_data);
}

void VeltraViewController::ForceRedraw() {
  VeltraViewControllerForceRedraw(controller_);
}
