# The Win32 host TavixVPN.exe, linked against an engine library and a plugin library.
# Used by a Windows build (the real engine) and by the mingw-w64 test build (the stub engine).
set(TAVIX_HOST_WINDOWS_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(tavix_host_program engine_target plugins_target repo_root)
  set(dir "${TAVIX_HOST_WINDOWS_DIR}")
  add_executable(TavixVPN WIN32
    "${dir}/runner/main.cpp"
    "${dir}/runner/utils.cpp"
    "${dir}/runner/win32_window.cpp"
    "${dir}/runner/veltra_window.cpp"
    "${dir}/runner/veltra_view_controller.cpp"
    "${dir}/runner/Runner.rc"
    "${dir}/../common/plugin_registrant.cpp")
  # The version block reads the project's version (set in the top-level project, or handed to the cross build).
  configure_file("${dir}/runner/runner_version.h.in" "${CMAKE_CURRENT_BINARY_DIR}/generated/runner_version.h" @ONLY)
  target_include_directories(TavixVPN PRIVATE "${dir}/runner" "${repo_root}" "${CMAKE_CURRENT_BINARY_DIR}/generated")
  target_compile_definitions(TavixVPN PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  target_link_libraries(TavixVPN PRIVATE ${engine_target} ${plugins_target} dwmapi ole32 shell32 user32)
  if(MINGW)
    target_link_options(TavixVPN PRIVATE -municode)
  endif()
  if(MSVC)
    target_compile_options(TavixVPN PRIVATE /W4)
  else()
    target_compile_options(TavixVPN PRIVATE -Wall -Wextra)
  endif()
endfunction()
