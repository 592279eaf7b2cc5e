# SPDX-License-Identifier: GPL-3.0-or-later
# Theme, owner-drawn controls, icons and the wx prompts.
add_executable(tavrel_widgets_gui_tests
  gui/widgets/OwnerDrawnButtonTest.cpp
  gui/widgets/SvgIconTest.cpp
  gui/widgets/ToolTileTest.cpp
  gui/widgets/WxPromptsTest.cpp
)
target_link_libraries(tavrel_widgets_gui_tests PRIVATE tavrel_widgets tavrel_gui_test_main)
tavrel_add_gui_tests(tavrel_widgets_gui_tests)
