# Collects the texts of SOURCES into copies of TS_FILES (both comma-separated)
# in OUTPUT, as `update_translations` would, and fails if a copy differs from
# its committed file (a text of the sources missing, or one they no longer
# hold) or if a committed file holds a text without its translation.
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "," ";" committed "${TS_FILES}")
set(copies "")
foreach(ts IN LISTS committed)
    get_filename_component(name "${ts}" NAME)
    file(COPY_FILE "${ts}" "${OUTPUT}/${name}")
    list(APPEND copies "${OUTPUT}/${name}")
endforeach()
execute_process(COMMAND "${LUPDATE}" -silent -no-obsolete -locations none ${sources} -ts ${copies}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${status}")
endif()

set(problems "")
foreach(ts IN LISTS committed)
    get_filename_component(name "${ts}" NAME)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${ts}" "${OUTPUT}/${name}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(APPEND problems "\n${name} does not follow the sources: "
               "run `cmake --build build --target update_translations` and translate")
    endif()
    file(READ "${ts}" text)
    # A semicolon would split the texts told below.
    string(REPLACE ";" "," text "${text}")
    string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\""
           untranslated "${text}")
    foreach(entry IN LISTS untranslated)
        string(REGEX REPLACE "<source>([^<]*)</source>.*" "\\1" english "${entry}")
        string(APPEND problems "\n${name} has no translation of: ${english}")
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
