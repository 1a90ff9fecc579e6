# Builds a plug-in's VST3 module from a patched copy of the installed JUCE's VST3 client sources.
#
# At configure time the client module (juce_audio_plugin_client) and the one header of
# juce_audio_processors that the patch changes are copied from the installed JUCE into the build
# tree, and the patch kept beside this file is applied to the copy. It must apply exactly (no
# fuzz, no offsets taken on trust): if JUCE's sources are not the ones it was written for, the
# configure stops here instead of building an unpatched module. Only the module's own target sees
# the copy; the shared code and our host keep the installed JUCE.

set(K562_JUCE_CLIENT_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-7.0.5-vst3-client.patch")

function(k562_use_patched_vst3_client plugin_target)
    set(client_target juce_audio_plugin_client_VST3)
    if(NOT TARGET ${client_target})
        message(FATAL_ERROR "JUCE's ${client_target} target is missing: call this after juce_add_plugin.")
    endif()

    # The installed module folder, found through the wrapper source JUCE's target compiles.
    get_target_property(client_sources ${client_target} INTERFACE_SOURCES)
    set(entry_source "")
    foreach(source IN LISTS client_sources)
        if(source MATCHES "/juce_audio_plugin_client_VST3\\.cpp$")
            set(entry_source "${source}")
        endif()
    endforeach()
    if(NOT entry_source)
        message(FATAL_ERROR "Cannot find JUCE's juce_audio_plugin_client_VST3.cpp among the sources of ${client_target}.")
    endif()

    get_filename_component(client_dir "${entry_source}" DIRECTORY)
    get_filename_component(modules_dir "${client_dir}" DIRECTORY)
    set(common_header "juce_audio_processors/format_types/juce_VST3Common.h")

    find_program(K562_PATCH_EXECUTABLE patch)
    if(NOT K562_PATCH_EXECUTABLE)
        message(FATAL_ERROR "The 'patch' program is needed to build the VST3 module (Debian package 'patch').")
    endif()

    # Patch a fresh copy in a staging folder, then move only changed files into place, so an
    # unchanged result does not make the module recompile.
    set(staging_dir "${CMAKE_BINARY_DIR}/juce-vst3-client-staging")
    set(patched_dir "${CMAKE_BINARY_DIR}/juce-vst3-client")
    file(REMOVE_RECURSE "${staging_dir}")
    file(COPY "${client_dir}" DESTINATION "${staging_dir}")
    file(COPY "${modules_dir}/${common_header}" DESTINATION "${staging_dir}/juce_audio_processors/format_types")

    execute_process(
        COMMAND "${K562_PATCH_EXECUTABLE}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                --reject-file=- --input "${K562_JUCE_CLIENT_PATCH}"
        WORKING_DIRECTORY "${staging_dir}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)

    if(NOT patch_result EQUAL 0 OR patch_output MATCHES "offset|fuzz|[Rr]eversed")
        message(FATAL_ERROR
            "The VST3 client patch does not apply to the JUCE sources in ${modules_dir}.\n"
            "It was written for JUCE 7.0.5; these sources differ. Review ${K562_JUCE_CLIENT_PATCH} "
            "against them (or drop it if this JUCE has both fixes) before building.\n"
            "patch said:\n${patch_output}")
    endif()

    file(GLOB_RECURSE staged_files RELATIVE "${staging_dir}" "${staging_dir}/*")
    foreach(file IN LISTS staged_files)
        get_filename_component(destination_dir "${patched_dir}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${destination_dir}")
        file(COPY_FILE "${staging_dir}/${file}" "${patched_dir}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${staging_dir}")

    # JUCE's client target lists its wrapper sources by absolute path: point them at the copy.
    set(patched_sources "")
    foreach(source IN LISTS client_sources)
        string(REPLACE "${client_dir}/" "${patched_dir}/juce_audio_plugin_client/" source "${source}")
        list(APPEND patched_sources "${source}")
    endforeach()
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${patched_sources}")

    # The wrapper includes the header as <juce_audio_processors/...>: the copy is searched first.
    target_include_directories(${plugin_target}_VST3 BEFORE PRIVATE "${patched_dir}")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${K562_JUCE_CLIENT_PATCH}" "${entry_source}" "${client_dir}/VST3/juce_VST3_Wrapper.cpp"
        "${modules_dir}/${common_header}")
endfunction()
