# 32-bit build on a 64-bit Debian host (g++-multilib, libxml2-dev:i386,
# libsystemd-dev:i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The large-file interfaces come from the top-level CMakeLists, as for every
# 32-bit build.
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# pkg-config must describe the 32-bit libraries, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Some kernels run without 32-bit program support. Then the test programs
# (and the fcfw they start) run under user-mode emulation instead; the loader
# itself is the probe because it is a 32-bit program every i386 libc ships.
if(EXISTS /lib/ld-linux.so.2)
  execute_process(COMMAND /lib/ld-linux.so.2 --version
                  RESULT_VARIABLE _fcfw_native32 OUTPUT_QUIET ERROR_QUIET)
  if(NOT _fcfw_native32 EQUAL 0)
    find_program(FCFW_QEMU_I386 qemu-i386)
    if(FCFW_QEMU_I386)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${FCFW_QEMU_I386})
    endif()
  endif()
endif()
