# SPDX-License-Identifier: GPL-3.0-or-later
# The Preview page on generated designs: bodies, checks, overlays and labels.
add_executable(tavrel_preview_gui_tests
  gui/preview/PreviewMillabilityTest.cpp
  gui/preview/PreviewPanelTest.cpp
  gui/preview/PreviewScenario.cpp
  gui/preview/PreviewScenario.h
  gui/preview/PreviewSimulationsTest.cpp
  gui/gl/CanvasScenario.cpp
  gui/gl/CanvasScenario.h
  core/scene/SceneScenario.cpp
  core/scene/SceneScenario.h
)
target_link_libraries(tavrel_preview_gui_tests PRIVATE tavrel_preview tavrel_gui_test_main)
tavrel_add_gui_tests(tavrel_preview_gui_tests)
