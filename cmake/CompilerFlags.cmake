# Warning and sanitizer flags for every target of this project, chosen per compiler.
if(MSVC)
    add_compile_options(/W4)
    if(GLYPHORN_WERROR)
        add_compile_options(/WX)
    endif()
else()
    add_compile_options(-Wall -Wextra)
    if(GLYPHORN_WERROR)
        add_compile_options(-Werror)
    endif()
endif()

if(GLYPHORN_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "GLYPHORN_SANITIZE needs gcc or clang")
    endif()
    # Any undefined behaviour ends the program, so a test cannot pass over it.
    set(GLYPHORN_SANITIZER_FLAGS
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${GLYPHORN_SANITIZER_FLAGS})
    add_link_options(${GLYPHORN_SANITIZER_FLAGS})
endif()

if(GLYPHORN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "GLYPHORN_FUZZ needs clang's libFuzzer (CXX=clang++)")
    endif()
    # Every library is instrumented, so the fuzzer sees coverage of all the code an input
    # reaches; any undefined behaviour ends the run as a finding.
    set(GLYPHORN_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${GLYPHORN_FUZZ_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()
