# Every library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ship neither a CMake package nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(deps_recast INTERFACE)
target_include_directories(deps_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(deps_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(deps::recast ALIAS deps_recast)

# The libraries the platform layer wraps: only a target that links one includes
# its headers, and game code never does.
frontline_wrapped_library(SDL2::SDL2 NAME SDL HEADERS "SDL.h" "SDL_*.h" "SDL2/*")
frontline_wrapped_library(PkgConfig::EPOXY NAME GL HEADERS "epoxy/*" "GL/*" "GLES*/*")
frontline_wrapped_library(PkgConfig::BULLET NAME Bullet
  HEADERS "bt*.h" "BulletCollision/*" "BulletDynamics/*" "BulletSoftBody/*" "LinearMath/*" "Bullet3*/*")
frontline_wrapped_library(deps::recast NAME Recast/Detour HEADERS "Recast*.h" "Detour*.h" "recastnavigation/*")
frontline_wrapped_library(PkgConfig::OPENAL NAME OpenAL HEADERS "AL/*")
frontline_wrapped_library(PkgConfig::IMGUI NAME ImGui HEADERS "imgui*.h" "backends/imgui_*" "imgui/*")

if(FRONTLINE_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(FRONTLINE_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
