# Targets of the tree. Every target lists its files; a target sees only the
# headers of the targets it links, spelt from the project root
# ("records/QTRFile.h"). The listed headers of a target are made reachable by
# symbolic links in a staging folder of its own,
#   <build>/include/<target>/<folder>/<header> -> <source>/<folder>/<header>,
# which is the target's include directory. There is no include directory for
# the project root, so an include of a layer the target does not link is
# refused by the compiler ("No such file or directory").

set(KVD_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# _kvd_stage_headers(TARGET OUT_DIR FILES...): links the .h files among FILES
# (paths relative to the current source folder) into the target's staging
# folder and returns that folder in OUT_DIR. The folder is made afresh on every
# configure, so a header dropped from the list is no longer reachable.
function(_kvd_stage_headers target out_dir)
  set(stage ${KVD_INCLUDE_ROOT}/${target})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(f ${ARGN})
    if(NOT f MATCHES "\\.h$")
      continue()
    endif()
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    if(NOT EXISTS ${src})
      message(FATAL_ERROR "${target}: listed header ${folder}/${f} does not exist")
    endif()
    set(link ${stage}/${folder}/${f})
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${src} ${link} SYMBOLIC)
  endforeach()
  set(${out_dir} ${stage} PARENT_SCOPE)
endfunction()

# _kvd_check_sources(TARGET FILES...): every listed file must exist.
function(_kvd_check_sources target)
  foreach(f ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      message(FATAL_ERROR "${target}: listed file ${folder}/${f} does not exist")
    endif()
  endforeach()
endfunction()

# kvd_library(NAME [QT] [DEPS targets...] [PRIVATE_DEPS targets...] [FILES files...])
# A static library of the current source folder, made of FILES (its .cpp and
# .h files, relative to the folder). Its headers are public: they are reached
# by every target that links NAME. DEPS are linked PUBLIC (their headers are
# seen by NAME's headers, hence by NAME's users), PRIVATE_DEPS only by NAME's
# own .cpp files. QT turns on moc and leaves the target out of the fuzz build.
# A library without .cpp files yet is an INTERFACE library, so dependants still
# link it.
function(kvd_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;PRIVATE_DEPS;FILES" ${ARGN})
  if(KVD_FUZZ AND ARG_QT)
    return()
  endif()
  _kvd_check_sources(${name} ${ARG_FILES})
  _kvd_stage_headers(${name} stage ${ARG_FILES})
  set(cpps ${ARG_FILES})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${ARG_FILES})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${stage}>)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE ${ARG_FILES})
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${stage}>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kvd_executable(NAME [QT] [DEPS targets...] [FILES files...])
# A program of the current source folder. It sees the headers of what it links
# and its own listed headers (spelt from the project root like any other).
function(kvd_executable name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;FILES" ${ARGN})
  _kvd_check_sources(${name} ${ARG_FILES})
  _kvd_stage_headers(${name} stage ${ARG_FILES})
  add_executable(${name} ${ARG_FILES})
  target_include_directories(${name} PRIVATE ${stage})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()
