# Helpers shared by every package.

# Warnings for our own code only (generated code and third-party headers are left alone).
function(tavix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Precompiled headers: the Qt, QCoro and standard headers nearly every file includes, parsed once per
# target instead of once per file. GCC's .gch files differ from build to build, so with ccache every
# fresh build folder would miss the cache; they are on by default only where no ccache is in use.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(tavix_pch_default OFF)
else()
  set(tavix_pch_default ON)
endif()
option(TAVIX_PRECOMPILED_HEADERS "Precompile the heavy Qt, QCoro, gRPC and GoogleTest headers" ${tavix_pch_default})

set(TAVIX_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QHash> <QtCore/QList>
  <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonValue> <QtCore/QJsonDocument> <QtCore/QDateTime>
  <QtCore/QPointer> <QtCore/QTimer> <QCoro/QCoroTask>
  <chrono> <functional> <memory> <optional> <string> <vector>)

# tavix_precompile(<target> [<header>...]): the common set plus the given headers.
function(tavix_precompile target)
  if(TAVIX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${TAVIX_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# tavix_library(<name> [SHARED] DIRS <dir>... LIBS <lib>...)
# One library per package; sources are the .cpp/.h files under the given folders.
function(tavix_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/.." "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  tavix_warnings(${name})
  tavix_precompile(${name})
endfunction()

# tavix_test(<package> [DIR <dir>] LIBS <lib>...)
# One GoogleTest binary per package from <package folder>/tests, labelled by package.
function(tavix_test package)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;ENV" ${ARGN})
  if(NOT TAVIX_BUILD_TESTS)
    return()
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h")
  set(target ${package}_tests)
  string(REPLACE "/" "_" target "${target}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock tavix_test_main)
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}")
  # Readable Qt values in failure messages: in every file, through the precompiled header when there is one.
  set(printers "${PROJECT_SOURCE_DIR}/shared/testing/support/qt_printers.h")
  if(TAVIX_PRECOMPILED_HEADERS)
    tavix_precompile(${target} <gtest/gtest.h> <gmock/gmock.h> "${printers}")
  else()
    target_compile_options(${target} PRIVATE -include "${printers}")
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  tavix_warnings(${target})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    LABELS "${package}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}"
    TIMEOUT 600)
endfunction()

# tavix_standin_daemon_beside(<target>)
# The program finds its engine daemon in its own folder: for a test or benchmark that runs the program
# in-process, that is the target's folder, where the stand-in daemon appears as a link (it follows
# every rebuild).
function(tavix_standin_daemon_beside target)
  add_dependencies(${target} veltra-singbox-daemon)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
    "$<TARGET_FILE:veltra-singbox-daemon>" "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:veltra-singbox-daemon>")
endfunction()
