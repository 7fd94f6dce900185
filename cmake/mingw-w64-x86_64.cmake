# Cross-building for Windows x86-64 with MinGW-w64. The -posix compilers are
# the ones whose C++ library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ONDREL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ONDREL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ONDREL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ONDREL_MINGW_PREFIX}-windres)
# The binary tools by their MinGW names, over whatever a configure that ran
# before MinGW was installed left in the cache: the host's strip or objcopy
# would damage a Windows executable, and the package would carry it.
foreach(tool IN ITEMS STRIP OBJCOPY)
  string(TOLOWER ${tool} name)
  set(CMAKE_${tool} /usr/bin/${ONDREL_MINGW_PREFIX}-${name} CACHE FILEPATH "MinGW's ${name}" FORCE)
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${ONDREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable with no DLL beside it: libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

