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

# Precompiled headers: "core" (QtCore and the standard library) paid best on a two-core clean build;
# "wide" adds the Widgets headers the forms use, which costs more to build than it saves there.
set(TARV_PCH core CACHE STRING "core, wide or none")
set(tarv_pch_core <QString> <QStringList> <QVariant> <QList> <QHash> <QDate> <QDateTime> <QObject>
  <memory> <vector> <string> <functional> <optional> <stdexcept>)
set(tarv_pch_wide ${tarv_pch_core} <QDir> <QFile> <QFileInfo> <QPointer>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QFormLayout> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPushButton> <QShowEvent>
  <QTabWidget> <QTableView> <QVBoxLayout> <QWidget> <algorithm> <array> <cmath>)

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tarv_pch.cpp CONTENT "")
add_library(tarv_pch OBJECT ${PROJECT_BINARY_DIR}/tarv_pch.cpp)
# Only Widgets: a module macro (QT_SQL_LIB) defined here but not in a target that reuses the header
# would make the compiler pass it over.
target_link_libraries(tarv_pch PRIVATE Qt6::Widgets)
set_target_properties(tarv_pch PROPERTIES AUTOMOC OFF)
tarv_warnings(tarv_pch)
if(TARV_PCH STREQUAL "core")
  target_precompile_headers(tarv_pch PRIVATE ${tarv_pch_core})
else()
  target_precompile_headers(tarv_pch PRIVATE ${tarv_pch_wide})
endif()

function(tarv_pch target)
  if(NOT TARV_PCH STREQUAL "none")
    target_precompile_headers(${target} REUSE_FROM tarv_pch)
  endif()
endfunction()
