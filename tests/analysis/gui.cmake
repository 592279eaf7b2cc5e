# The Preview page on generated designs: bodies, checks, overlays and labels.
add_executable(tavrel_preview_gui_tests
  analysis/PreviewPanelTest.cpp
  analysis/PreviewScenario.cpp
  analysis/PreviewScenario.h
  analysis/PreviewSimulationsTest.cpp
  viewport/CanvasScenario.cpp
  viewport/CanvasScenario.h
  viewport/SceneScenario.cpp
  viewport/SceneScenario.h
)
target_link_libraries(tavrel_preview_gui_tests PRIVATE tavrel_preview tavrel_gui_test_main)
tavrel_add_gui_tests(tavrel_preview_gui_tests)
