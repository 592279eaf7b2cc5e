# SPDX-License-Identifier: GPL-3.0-or-later
# The user guide's pictures: a check that each one the guide names is there and not blank,
# run with the GUI tests.
add_executable(tavrel_docs_gui_tests
  gui/docs/GuideImagesTest.cpp
)
target_link_libraries(tavrel_docs_gui_tests PRIVATE tavrel_gui_test_main)
tavrel_add_gui_tests(tavrel_docs_gui_tests)

# The program that takes them, the real windows driven as the GUI tests drive them. It writes
# into $TAVREL_DOCS_IMAGES; scripts/docs runs it, ctest does not.
add_executable(tavrel_docs_shots
  gui/docs/GuidePagesShots.cpp
  gui/docs/GuideShots.cpp
  gui/docs/GuideShots.h
  gui/docs/GuideWalkShots.cpp
  gui/app/MainFrameTestSupport.cpp
  gui/app/MainFrameTestSupport.h
)
target_link_libraries(tavrel_docs_shots PRIVATE tavrel_app tavrel_gui_test_main)
add_dependencies(tavrel_docs_shots tavrel_demo_fixture)
