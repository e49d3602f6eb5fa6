# tarv_check_engine_doors(<source dir>): the posting engine's inner headers are read only by the
# engine itself, the document protocol that drives it, their tests and the benchmarks. Every
# other module reaches balances and opening rows through foundation/posting/accounts.h, so the
# engine can change its steps without touching a form. Runs at configure time and as a test.
# The headers, by their path under foundation/; the rule a kind is booked by (documents/postingrule.h)
# is the engine's too: only the protocol calls it.
set(tarv_engine_private_headers posting/postingsteps.h posting/balances.h posting/rules_p.h documents/postingrule.h)
set(tarv_engine_allowed foundation/posting foundation/documents tests/foundation bench)

function(tarv_check_engine_doors source_dir)
  # The source folders are those with a CMakeLists.txt of their own; build folders have none.
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${source_dir} ${source_dir}/*)
  set(patterns)
  foreach(folder IN LISTS folders)
    if(EXISTS ${source_dir}/${folder}/CMakeLists.txt)
      list(APPEND patterns ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
    endif()
  endforeach()
  file(GLOB_RECURSE sources RELATIVE ${source_dir} ${patterns})
  list(JOIN tarv_engine_private_headers "|" names)
  string(REPLACE "." "\\." names "${names}")
  set(offenders)
  foreach(file IN LISTS sources)
    set(allowed FALSE)
    foreach(prefix IN LISTS tarv_engine_allowed)
      string(FIND "${file}" "${prefix}/" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    file(STRINGS ${source_dir}/${file} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]foundation/(${names})[\">]")
    if(hits)
      list(APPEND offenders ${file})
    endif()
  endforeach()
  if(offenders)
    list(JOIN offenders "\n  " text)
    list(JOIN tarv_engine_private_headers ", " inner)
    message(FATAL_ERROR "These files include an inner header of the posting engine "
      "(${inner}); include foundation/posting/accounts.h instead:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  tarv_check_engine_doors(${TARV_SOURCE_DIR})
endif()
