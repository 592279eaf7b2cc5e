# Theme, owner-drawn controls, object dialogs, start-up dialog and the wx prompts.
add_executable(tavrel_ui_gui_tests
  app/ObjectDialogsTest.cpp
  app/OwnerDrawnButtonTest.cpp
  app/StartupDialogTest.cpp
  app/SvgIconTest.cpp
  app/ToolTileTest.cpp
  app/WxPromptsTest.cpp
)
target_link_libraries(tavrel_ui_gui_tests PRIVATE tavrel_ui tavrel_gui_test_main)
# The start-up dialog is photographed on the demo fixture beside the test binary.
add_dependencies(tavrel_ui_gui_tests tavrel_demo_fixture)
tavrel_add_gui_tests(tavrel_ui_gui_tests)

# The main window and its commands, driven through their handlers with scripted dialogs.
add_executable(tavrel_app_gui_tests
  app/MainFrameCommandsTest.cpp
  app/MainFrameHistoryTest.cpp
  app/MainFrameLayoutTest.cpp
  app/MainFrameParametersTest.cpp
  app/MainFrameProjectTest.cpp
  app/ShrinkageCardTest.cpp
  app/MainFrameTestSupport.cpp
  app/MainFrameTestSupport.h
  app/ModelFileDropTargetTest.cpp
  app/WxFrameDialogsTest.cpp
  viewport/CanvasScenario.cpp
)
target_link_libraries(tavrel_app_gui_tests PRIVATE tavrel_app tavrel_gui_test_main)
add_dependencies(tavrel_app_gui_tests tavrel_demo_fixture)
tavrel_add_gui_tests(tavrel_app_gui_tests)
