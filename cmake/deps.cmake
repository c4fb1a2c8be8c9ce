# Third-party code: Debian packages and the fetched Dear ImGui sources.
set(VIRTAK_IMGUI_DIR ${CMAKE_SOURCE_DIR}/third_party/imgui-1.90.1 CACHE PATH "Dear ImGui 1.90.1 sources")
if(NOT EXISTS ${VIRTAK_IMGUI_DIR}/imgui.cpp)
  message(FATAL_ERROR "Dear ImGui sources missing in ${VIRTAK_IMGUI_DIR}: run scripts/setup.sh")
endif()

# Header-only packages through a build-local folder, so the cross build never
# sees the Linux headers of /usr/include.
set(dep_include ${CMAKE_BINARY_DIR}/deps/include)
file(MAKE_DIRECTORY ${dep_include})
foreach(pair "nlohmann=/usr/include/nlohmann" "stb=/usr/include/stb")
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 target)
  if(NOT EXISTS ${target})
    message(FATAL_ERROR "${target} missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${dep_include}/${name})
    file(CREATE_LINK ${target} ${dep_include}/${name} SYMBOLIC)
  endif()
endforeach()
add_library(virtak_deps INTERFACE)
target_include_directories(virtak_deps SYSTEM INTERFACE ${dep_include})

# Dear ImGui core builds on both targets; the platform backends only for Windows.
set(imgui_sources
  ${VIRTAK_IMGUI_DIR}/imgui.cpp
  ${VIRTAK_IMGUI_DIR}/imgui_draw.cpp
  ${VIRTAK_IMGUI_DIR}/imgui_tables.cpp
  ${VIRTAK_IMGUI_DIR}/imgui_widgets.cpp
  ${VIRTAK_IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp)
if(WIN32)
  list(APPEND imgui_sources
    ${VIRTAK_IMGUI_DIR}/backends/imgui_impl_win32.cpp
    ${VIRTAK_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
    ${VIRTAK_IMGUI_DIR}/backends/imgui_impl_opengl2.cpp)
endif()
add_library(imgui STATIC ${imgui_sources})
target_include_directories(imgui SYSTEM PUBLIC ${VIRTAK_IMGUI_DIR} ${VIRTAK_IMGUI_DIR}/backends ${VIRTAK_IMGUI_DIR}/misc/cpp)
target_compile_definitions(imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
target_compile_options(imgui PRIVATE -w)
if(WIN32)
  target_link_libraries(imgui PUBLIC opengl32 gdi32 dwmapi imm32)
  # Neither window takes a gamepad. With gamepad support the Win32 backend
  # loads XInput and frees it when a window closes, and Wine's XInput leaves
  # its device thread running in the freed library: it faults as the
  # process ends, and the crash dialog then keeps the process alive.
  target_compile_definitions(imgui PRIVATE IMGUI_IMPL_WIN32_DISABLE_GAMEPAD)
endif()

# GoogleTest from Debian's sources, built for whichever target this tree is.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
