# The text tables: every area keeps its texts in one table file (<area>.texts, the format is
# described at the top of cmake/textTable.py), from which the build writes the C++ headers the
# code includes ("MicroStation/Batch/batchTexts.h", "dsnkeeperTexts.h", ...). The headers live
# only in the build tree, under build/<tree>/texts/<root>/<include path>:
#
#   table under          root                 seen by
#   MicroStation/<Area>  area_<group>         the area's group and the groups above, and what
#                                             sees every area (qv_headers_plugin)
#   platform/, host/,    platform, host,      the layer and the layers above (qv_include_root
#   base/, QVLIB/        base, toolkit        adds the folder to qv_headers_<layer>)
#   anywhere else        target_<target>      the target (PUBLIC), e.g. a program's core library
#
# so a generated header is reached by the same include path and under the same layer rules as
# the hand-written header it replaces.
#
#   qv_text_table(<target> <table.texts> ...)
#     Writes the table's headers when the tree is configured (so that every target that includes
#     one finds it on its first build) and again whenever the table changes; <target> (and, for
#     the plug-in's areas, the object library of the area's group) builds after them. Tables of
#     the plug-in's areas name the target MicroStation.

find_program(QV_PYTHON3 python3 REQUIRED)
set(QV_TEXT_TABLE_TOOL ${CMAKE_SOURCE_DIR}/cmake/textTable.py)

# The root folder a table's headers go to (see above).
function(qv_text_root out relative target)
  if(relative MATCHES "^MicroStation/([^/]+)/")
    set(_area ${CMAKE_MATCH_1})
    get_property(_groups GLOBAL PROPERTY QV_AREA_GROUPS)
    foreach(_row IN LISTS _groups)
      string(REPLACE "|" ";" _f "${_row}")
      list(GET _f 0 _group)
      list(GET _f 1 _areas)
      string(REPLACE " " ";" _areas "${_areas}")
      if(_area IN_LIST _areas)
        set(${out} area_${_group} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    message(FATAL_ERROR "${relative}: the area ${_area} is in no area group")
  elseif(relative MATCHES "^(platform|host|base)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(relative MATCHES "^QVLIB/")
    set(${out} toolkit PARENT_SCOPE)
  else()
    set(${out} target_${target} PARENT_SCOPE)
  endif()
endfunction()

function(qv_text_table target)
  foreach(_table IN LISTS ARGN)
    get_filename_component(_abs ${_table} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
    qv_text_root(_root ${_rel} ${target})
    set(_dir ${CMAKE_BINARY_DIR}/texts/${_root})
    execute_process(COMMAND ${QV_PYTHON3} ${QV_TEXT_TABLE_TOOL} --list ${_abs}
                    OUTPUT_VARIABLE _list ERROR_VARIABLE _error RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR "${_error}")
    endif()
    execute_process(COMMAND ${QV_PYTHON3} ${QV_TEXT_TABLE_TOOL} ${_abs} ${_dir} ${_rel}
                    ERROR_VARIABLE _error RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR "${_error}")
    endif()
    # A changed list of headers needs a new configure.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_abs} ${QV_TEXT_TABLE_TOOL})
    string(STRIP "${_list}" _list)
    string(REPLACE "\n" ";" _list "${_list}")
    set(_outputs)
    foreach(_header IN LISTS _list)
      list(APPEND _outputs ${_dir}/${_header})
      set_property(GLOBAL APPEND PROPERTY QV_TEXT_HEADERS "${_root}|${_header}")
    endforeach()
    add_custom_command(OUTPUT ${_outputs}
      COMMAND ${QV_PYTHON3} ${QV_TEXT_TABLE_TOOL} ${_abs} ${_dir} ${_rel}
      DEPENDS ${_abs} ${QV_TEXT_TABLE_TOOL}
      COMMENT "Writing the text headers of ${_rel}"
      VERBATIM)
    string(MAKE_C_IDENTIFIER "texts_${_rel}" _step)
    add_custom_target(${_step} DEPENDS ${_outputs})
    set_property(GLOBAL APPEND PROPERTY QV_TEXT_TARGETS ${_step})
    if(_root MATCHES "^area_")
      # The group's object library exists once every area has added itself (qv_settle_areas).
      set_property(GLOBAL APPEND PROPERTY QV_TEXT_TARGETS_${_root} ${_step})
    else()
      add_dependencies(${target} ${_step})
    endif()
    if(_root MATCHES "^target_")
      target_include_directories(${target} PUBLIC ${_dir})
    endif()
  endforeach()
endfunction()

# Called once every folder has added itself: a header left in build/<tree>/texts by a table line
# that has since gone (a renamed or removed header) is deleted, so that no include finds it.
function(qv_text_tables_prune)
  get_property(_rows GLOBAL PROPERTY QV_TEXT_HEADERS)
  set(_known)
  foreach(_row IN LISTS _rows)
    string(REPLACE "|" "/" _path "${_row}")
    list(APPEND _known ${CMAKE_BINARY_DIR}/texts/${_path})
  endforeach()
  file(GLOB_RECURSE _written ${CMAKE_BINARY_DIR}/texts/*)
  foreach(_file IN LISTS _written)
    if(NOT _file IN_LIST _known)
      file(REMOVE ${_file})
    endif()
  endforeach()
endfunction()
