# tarv_library(<folder> SOURCES ... LINK ...): one static library per module folder.
function(tarv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(tarv_${name} STATIC ${ARG_SOURCES})
  target_include_directories(tarv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tarv_${name} PUBLIC ${ARG_LINK})
  tarv_warnings(tarv_${name})
  tarv_pch(tarv_${name})
endfunction()

function(tarv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The Qt headers nearly every file includes, compiled once per target.
function(tarv_pch target)
  target_precompile_headers(${target} PRIVATE
    <QString> <QStringList> <QVariant> <QList> <QHash> <QDate> <QDateTime> <QObject>
    <memory> <vector> <string> <functional> <optional> <stdexcept>)
endfunction()
