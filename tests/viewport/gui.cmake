add_executable(tavrel_viewport_gui_tests
  viewport/CanvasEventsTest.cpp
  viewport/CanvasPickingTest.cpp
  viewport/CanvasRenderingTest.cpp
  viewport/CanvasScaleTest.cpp
  viewport/CanvasScenario.cpp
  viewport/CanvasScenario.h
  viewport/GLContextTest.cpp
  viewport/GlResourcesTest.cpp
  viewport/PreviewCanvasTest.cpp
)
target_link_libraries(tavrel_viewport_gui_tests PRIVATE tavrel_gui_test_main tavrel_gl)
# The screenshot test shows the generated demo fixture when it is there.
if(TARGET tavrel_demo_fixture)
  add_dependencies(tavrel_viewport_gui_tests tavrel_demo_fixture)
endif()
tavrel_add_gui_tests(tavrel_viewport_gui_tests)
# The same canvas on a display of content scale 2 (GTK honours GDK_SCALE under Xvfb too).
add_test(NAME CanvasScale.AtContentScaleTwo
         COMMAND tavrel_viewport_gui_tests --gtest_filter=CanvasScale.*:CanvasPicking.ReturnsThePartAtItsProjectedCentreAndMinusOneOnBackground)
set_tests_properties(CanvasScale.AtContentScaleTwo PROPERTIES ENVIRONMENT GDK_SCALE=2 LABELS gui RESOURCE_LOCK display)
