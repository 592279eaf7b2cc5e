# SPDX-License-Identifier: GPL-3.0-or-later
add_executable(tavrel_gl_gui_tests
  gui/gl/CanvasEventsTest.cpp
  gui/gl/CanvasPickingTest.cpp
  gui/gl/CanvasRenderingTest.cpp
  gui/gl/CanvasScaleTest.cpp
  gui/gl/CanvasScenario.cpp
  gui/gl/CanvasScenario.h
  gui/gl/GLContextTest.cpp
  gui/gl/GlResourcesTest.cpp
  gui/gl/PreviewCanvasTest.cpp
)
target_link_libraries(tavrel_gl_gui_tests PRIVATE tavrel_gui_test_main tavrel_gl)
# The screenshot test shows the generated demo fixture when it is there.
if(TARGET tavrel_demo_fixture)
  add_dependencies(tavrel_gl_gui_tests tavrel_demo_fixture)
endif()
tavrel_add_gui_tests(tavrel_gl_gui_tests)
# The same canvas on a display of content scale 2 (GTK honours GDK_SCALE under Xvfb too).
add_test(NAME CanvasScale.AtContentScaleTwo
         COMMAND tavrel_gl_gui_tests --gtest_filter=CanvasScale.*:CanvasPicking.ReturnsThePartAtItsProjectedCentreAndMinusOneOnBackground)
set_tests_properties(CanvasScale.AtContentScaleTwo PROPERTIES ENVIRONMENT GDK_SCALE=2 LABELS gui RESOURCE_LOCK display)
