# Read by CTest after the harness's discovered tests. The drawn match of MatchFrames (one process,
# some 500 processor seconds under the sanitizers) and the arsenal's 66-turn match, checked and
# drawn (some 500), took about the single test's 600 s of wall on two busy cores, so a correct
# run failed there and ran again alone. They may take 1500 s; their matches keep their own bounds
# (MatchWaitBound, the game minutes, the turn player's), so a hung game still ends the run.
set(match_long_runs ${MatchHarness_tests_TESTS})
list(FILTER match_long_runs INCLUDE REGEX "^(MatchFrames\\.ADrawnMatch|MatchRun\\.TheArsenals)")
if(match_long_runs)
  set_tests_properties(${match_long_runs} PROPERTIES TIMEOUT 1500)
endif()
