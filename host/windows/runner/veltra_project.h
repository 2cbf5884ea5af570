/*
 * Builds the engine's file paths from one folder name and carries the arguments for the
 * application module. VeltraWindow copies the whole object when it is constructed, so wWinMain
 * sets the arguments before that.
 */
#ifndef RUNNER_VELTRA_PROJECT_H_
#define RUNNER_VELTRA_PROJECT_H_

#include <string>
#include <vector>

// Where the engine finds the application module and its assets, relative to the executable's folder.
class VeltraProject {
 public:
  // With the folder "data" the paths become data\veltra_assets, data\icudtl.dat and data\app.so.
  explicit VeltraProject(const std::wstring& folder)
      : assets_path_(folder + L"\\veltra_assets"),
        icu_data_path_(folder + L"\\icudtl.dat"),
        aot_library_path_(folder + L"\\app.so") {}

  void set_entrypoint_arguments(std::vector<std::string> arguments) { entrypoint_arguments_ = std::move(arguments); }

  // The getters return references into this object, and VeltraViewController takes C pointers from
  // them, so the project must outlive that use.
  const std::wstring& assets_path() const { return assets_path_; }
  const std::wstring& icu_data_path() const { return icu_data_path_; }
  const std::wstring& aot_library_path() const { return aot_library_path_; }
  const std::string& entrypoint() const { return entrypoint_; }
  const std::vector<std::string>& entrypoint_arguments() const { return entrypoint_arguments_; }

 private:
  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string entrypoint_;  // empty: the module's default entry
  std::vector<std::string> entrypoint_arguments_;
};

#endif  // RUNNER_VELTRA_PROJECT_H_
