# tarv_library(<folder> SOURCES ... LINK ...): one static library per module folder.
function(tarv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(tarv_${name} STATIC ${ARG_SOURCES})
  target_include_directories(tarv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tarv_${name} PUBLIC ${ARG_LINK})
  tarv_warnings(tarv_${name})
  tarv_pch(tarv_${name})
  tarv_unity(tarv_${name})
endfunction()

# TARV_UNITY_ONLY (a list of targets) compiles only those in batches, to find one module's clashes
# at a time; unset, CMAKE_UNITY_BUILD decides for every target.
function(tarv_unity target)
  if(DEFINED TARV_UNITY_ONLY)
    if(target IN_LIST TARV_UNITY_ONLY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    else()
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endif()
endfunction()

function(tarv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The Qt headers nearly every file includes, compiled once for the whole build: one precompiled
# header weighs some 140 MB, too much to repeat for each of twenty targets on a small build machine.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tarv_pch.cpp CONTENT "")
add_library(tarv_pch OBJECT ${PROJECT_BINARY_DIR}/tarv_pch.cpp)
target_link_libraries(tarv_pch PRIVATE Qt6::Core)
tarv_warnings(tarv_pch)
target_precompile_headers(tarv_pch PRIVATE
  <QString> <QStringList> <QVariant> <QList> <QHash> <QDate> <QDateTime> <QObject>
  <memory> <vector> <string> <functional> <optional> <stdexcept>)

function(tarv_pch target)
  target_precompile_headers(${target} REUSE_FROM tarv_pch)
endfunction()
