# Installs the built bundle into a fresh prefix and checks where it went.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" --component vst3
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(module "${PREFIX}/lib/vst3/K562 Talven Drosk.vst3/Contents/x86_64-linux/K562 Talven Drosk.so")
if(NOT EXISTS "${module}")
    message(FATAL_ERROR "no module at ${module}")
endif()
file(GLOB stray "${PREFIX}/*")
if(NOT stray STREQUAL "${PREFIX}/lib")
    message(FATAL_ERROR "the install wrote beside lib/: ${stray}")
endif()
message(STATUS "installed: ${module}")
