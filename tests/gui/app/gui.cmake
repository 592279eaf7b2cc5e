# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up dialog, the object dialogs, the main window and its commands, driven through their handlers with scripted dialogs.
add_executable(tavrel_app_gui_tests
  gui/app/MainFrameCommandsTest.cpp
  gui/app/MainFrameHistoryTest.cpp
  gui/app/MainFrameEditStepsTest.cpp
  gui/app/MainFrameMouldabilityTest.cpp
  gui/app/ObjectDialogsTest.cpp
  gui/app/StartupDialogTest.cpp
  gui/app/MainFrameLayoutTest.cpp
  gui/app/MainFrameParametersTest.cpp
  gui/app/MainFrameProjectTest.cpp
  gui/app/PrinterExportTest.cpp
  gui/app/ShrinkageCardTest.cpp
  gui/app/MainFrameTestSupport.cpp
  gui/app/MainFrameTestSupport.h
  gui/app/ModelFileDropTargetTest.cpp
  gui/app/WxFrameDialogsTest.cpp
  gui/gl/CanvasScenario.cpp
  gui/gl/CanvasScenario.h
)
target_link_libraries(tavrel_app_gui_tests PRIVATE tavrel_app tavrel_gui_test_main)
add_dependencies(tavrel_app_gui_tests tavrel_demo_fixture)
tavrel_add_gui_tests(tavrel_app_gui_tests)
