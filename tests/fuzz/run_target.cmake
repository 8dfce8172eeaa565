# Runs one fuzz target for SECONDS seconds from its seed corpus; fails on any finding.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${TARGET} -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK} ${CORPUS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} found a fault (status ${status}); the input is in ${WORK}")
endif()
