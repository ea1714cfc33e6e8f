# Read by CTest after the content tool's discovered tests: the tests that start from the shared
# stage of the shipped tree (ContentToolTests.cpp) need the one test that makes it to have run.
# Without this, the first of them to start makes the stage while the others started beside it each
# hold a slot, waiting for its lock.
set(content_stage_users ${ContentTool_tests_TESTS})
list(FILTER content_stage_users INCLUDE REGEX "^ContentTool(LintFault)?Test\\.")
if(content_stage_users)
  set_tests_properties(${content_stage_users} PROPERTIES FIXTURES_REQUIRED ContentToolShippedStage)
  # Started among the first, as it holds up the others.
  set_tests_properties(ContentToolShippedStage.TheShippedTreeIsStagedForTheTests
                       PROPERTIES FIXTURES_SETUP ContentToolShippedStage COST 1000)
endif()
