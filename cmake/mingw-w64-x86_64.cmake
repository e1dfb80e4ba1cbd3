# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread
# variant, so that std::thread works): cmake -DCMAKE_TOOLCHAIN_FILE=this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORDOMEGA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORDOMEGA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORDOMEGA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORDOMEGA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORDOMEGA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the GCC runtime, the C++ library and the thread library
# inside, so that they run on a Windows without anything else installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# GCC cannot keep the stack 32-byte aligned on 64-bit Windows, so an aligned
# AVX move of a spilled value could fault; the assembler writes every aligned
# vector move as an unaligned one, which costs nothing on aligned data.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
