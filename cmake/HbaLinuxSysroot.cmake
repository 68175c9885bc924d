# The real FC-HBA library libhbalinux for a 32-bit build. Debian's i386
# package cannot be installed beside the amd64 one (both own
# /usr/lib/libhbalinux.so.2), so the i386 packages of the library and of
# libpciaccess are downloaded with apt-get and unpacked into <build>/sim/sysroot,
# which the simulator lays over the real machine's files. A download that
# fails leaves no sysroot; the tests that need the library then say so.
function(fcfw_hbalinux_sysroot sysroot)
  if(EXISTS ${sysroot}/usr/lib/libhbalinux.so.2)
    return()
  endif()
  find_program(FCFW_APT_GET apt-get)
  find_program(FCFW_DPKG_DEB dpkg-deb)
  if(NOT FCFW_APT_GET OR NOT FCFW_DPKG_DEB)
    message(WARNING "apt-get and dpkg-deb are needed to fetch the 32-bit libhbalinux")
    return()
  endif()
  set(debs ${CMAKE_BINARY_DIR}/i386-debs)
  file(REMOVE_RECURSE ${debs})
  file(MAKE_DIRECTORY ${debs})
  execute_process(COMMAND ${FCFW_APT_GET} download libhbalinux2:i386 libpciaccess0:i386
                  WORKING_DIRECTORY ${debs} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(GLOB packages ${debs}/*.deb)
  list(LENGTH packages count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 2)
    message(WARNING "cannot download the 32-bit libhbalinux (is the i386 architecture enabled? "
                    "scripts/setup does it): ${errors}")
    return()
  endif()
  foreach(package ${packages})
    execute_process(COMMAND ${FCFW_DPKG_DEB} -x ${package} ${sysroot} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(WARNING "cannot unpack ${package}")
      file(REMOVE_RECURSE ${sysroot})
      return()
    endif()
  endforeach()
  message(STATUS "32-bit libhbalinux unpacked into ${sysroot}")
endfunction()
