# Fonts and scripts that Debian does not package come from the npm registry, pinned in
# third_party/package-lock.json, installed into the build tree at configure time and embedded
# as Qt resources. Nothing is fetched at run time.
set(TAVORA_NPM_DIR "${CMAKE_BINARY_DIR}/npm")
set(_npm_src "${CMAKE_SOURCE_DIR}/third_party")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${_npm_src}/package.json" "${_npm_src}/package-lock.json")

file(SHA256 "${_npm_src}/package-lock.json" _lock_hash)
set(_stamp "${TAVORA_NPM_DIR}/.installed-${_lock_hash}")
if(NOT EXISTS "${_stamp}")
  find_program(NPM_PROGRAM npm REQUIRED)
  file(REMOVE_RECURSE "${TAVORA_NPM_DIR}")
  file(MAKE_DIRECTORY "${TAVORA_NPM_DIR}")
  file(COPY "${_npm_src}/package.json" "${_npm_src}/package-lock.json" DESTINATION "${TAVORA_NPM_DIR}")
  message(STATUS "Installing bundled assets from the npm registry")
  execute_process(
    COMMAND "${NPM_PROGRAM}" ci --no-audit --no-fund --ignore-scripts --loglevel=error
    WORKING_DIRECTORY "${TAVORA_NPM_DIR}"
    RESULT_VARIABLE _npm_result)
  if(NOT _npm_result EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${TAVORA_NPM_DIR}")
  endif()
  file(TOUCH "${_stamp}")
endif()
set(TAVORA_NODE_MODULES "${TAVORA_NPM_DIR}/node_modules")
