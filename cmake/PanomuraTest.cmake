# panomura_add_test(NAME SOURCES f.cpp ... LIBS lib ... [LABELS l ...] [ENV K=V ...])
# One Qt Test executable per test, run on the offscreen platform.
function(panomura_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/testsetupdir.cpp)
    set_target_properties(${name} PROPERTIES PANOMURA_TEST ON)
    target_link_libraries(${name} PRIVATE ${T_LIBS} panomura_test_support Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}"
        LABELS "${T_LABELS}"
        TIMEOUT 120)
endfunction()
