# The fuzz targets and what each links against. Read by fuzz/CMakeLists.txt
# (libFuzzer builds) and tests/reliability/CMakeLists.txt (replay of the
# corpora and regression inputs in the ordinary builds).
# Each target <name> has its source fuzz/<name>.cpp, its seed corpus
# fuzz/corpus/<name>/ and its regression inputs fuzz/regressions/<name>/.
# Targets in FCFW_FUZZ_PRIVATE_HOST build a component, which writes the fixed
# log path: they run only in a private mount namespace.
set(FCFW_FUZZ_TARGETS regex_narrow regex_wide command_line reference_file hba_conf_line version_helpers emulex_query)
set(FCFW_FUZZ_PRIVATE_HOST command_line version_helpers emulex_query)
set(FCFW_FUZZ_LIBS_regex_narrow fcfw_regex)
set(FCFW_FUZZ_LIBS_regex_wide fcfw_regex)
set(FCFW_FUZZ_LIBS_command_line fcfw_component)
set(FCFW_FUZZ_LIBS_reference_file fcfw_component)
set(FCFW_FUZZ_LIBS_hba_conf_line fcfw_hba)
set(FCFW_FUZZ_LIBS_version_helpers fcfw_qlogic fcfw_brocade fcfw_emulex)
set(FCFW_FUZZ_LIBS_emulex_query fcfw_emulex)

# The targets whose libraries this build has (a partial checkout may lack a
# vendor library).
function(fcfw_available_fuzz_targets out)
  set(available)
  foreach(name ${FCFW_FUZZ_TARGETS})
    set(ok TRUE)
    foreach(lib ${FCFW_FUZZ_LIBS_${name}})
      if(NOT TARGET ${lib})
        set(ok FALSE)
      endif()
    endforeach()
    if(ok)
      list(APPEND available ${name})
    endif()
  endforeach()
  set(${out} ${available} PARENT_SCOPE)
endfunction()
