# The browser build (emcmake cmake ... -DCHAINLY_WEB_DEPS=<prefix>): SDL2 and friends, libpng and
# Nettle come from scripts/web/build-deps.sh, which leaves ChainlyWebDeps.cmake in its prefix.
set(CHAINLY_WEB_DEPS "$ENV{CHAINLY_WEB_DEPS}" CACHE PATH "Prefix of the libraries built for the web")
if(NOT EXISTS "${CHAINLY_WEB_DEPS}/ChainlyWebDeps.cmake")
  message(FATAL_ERROR "No web libraries at '${CHAINLY_WEB_DEPS}': run scripts/web/build-deps.sh and pass its prefix as -DCHAINLY_WEB_DEPS")
endif()
include("${CHAINLY_WEB_DEPS}/ChainlyWebDeps.cmake")

set(CHAINLY_TESTS OFF CACHE BOOL "" FORCE)
set(CHAINLY_BENCH OFF CACHE BOOL "" FORCE)

# The game throws and catches (JSON parsing, the stores' readers); the web toolchain needs it said.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# nlohmann-json is header-only; the toolchain searches only its own sysroot, so the Debian headers are
# offered through a folder that holds nothing else (all of /usr/include would shadow the web libc).
set(json_root ${CMAKE_BINARY_DIR}/web-json)
file(REMOVE_RECURSE ${json_root})
file(MAKE_DIRECTORY ${json_root})
file(CREATE_LINK /usr/include/nlohmann ${json_root}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_root})

add_library(chainly_crypto INTERFACE)
target_link_libraries(chainly_crypto INTERFACE Nettle::Nettle)
target_compile_definitions(chainly_crypto INTERFACE CHAINLY_CRYPTO_NETTLE)

# The page's packed files (assets, settings, fonts) sit under this folder of its virtual file system.
set(CHAINLY_RESOURCE_ROOT /chainly)
