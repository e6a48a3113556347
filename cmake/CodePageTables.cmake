# The code page tables: built when the build is configured by a small program compiled for and run
# on the build machine (a cross build's compiler makes programs this machine cannot run), from
# every name its iconv lists. glyphorn_code_page_tables(<out>) writes the source and sets <out> to
# its path; the source is rewritten only when the tables change, so a reconfigure rebuilds nothing.
function(glyphorn_code_page_tables out)
    set(generator_source ${PROJECT_SOURCE_DIR}/graphics/code_page_generator_posix.cpp)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/code_pages)
    file(MAKE_DIRECTORY ${dir})
    if(CMAKE_CROSSCOMPILING)
        find_program(GLYPHORN_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
            DOC "The build machine's C++ compiler, for the code page generator")
        if(NOT GLYPHORN_HOST_CXX)
            message(FATAL_ERROR "No C++ compiler for the build machine: set GLYPHORN_HOST_CXX")
        endif()
        set(host_cxx ${GLYPHORN_HOST_CXX})
    else()
        set(host_cxx ${CMAKE_CXX_COMPILER})
    endif()
    find_program(GLYPHORN_ICONV iconv NO_CMAKE_FIND_ROOT_PATH REQUIRED)

    set(generator ${dir}/code_page_generator)
    if(NOT EXISTS ${generator} OR ${generator_source} IS_NEWER_THAN ${generator})
        execute_process(COMMAND ${host_cxx} -std=c++17 -O1 -Wall -Wextra -Werror
                ${generator_source} -o ${generator}
            RESULT_VARIABLE result ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Cannot build the code page generator:\n${error}")
        endif()
    endif()
    execute_process(COMMAND ${GLYPHORN_ICONV} -l OUTPUT_FILE ${dir}/names.txt
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${GLYPHORN_ICONV} -l failed")
    endif()
    execute_process(COMMAND ${generator} ${dir}/names.txt ${dir}/code_page_tables.cpp.new
        RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The code page generator failed:\n${error}")
    endif()
    file(COPY_FILE ${dir}/code_page_tables.cpp.new ${dir}/code_page_tables.cpp ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator_source})
    set(${out} ${dir}/code_page_tables.cpp PARENT_SCOPE)
endfunction()
