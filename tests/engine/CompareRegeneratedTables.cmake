# Regenerates tables with SCRIPT into OUTPUT and fails if any of TABLES (a
# comma-separated list) differs by a byte from the committed one in COMMITTED.
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed: ${status}")
endif()

string(REPLACE "," ";" tables "${TABLES}")
set(differing "")
foreach(table IN LISTS tables)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
        "${COMMITTED}/${table}" "${OUTPUT}/${table}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(APPEND differing ${table})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "Regenerated tables differ from the committed ones: ${differing}")
endif()
