# GUI test executables; included when KINLOOM_GUI is on. They run on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kinloom_test_folder(platform_tests platform kinloom_platform Qt6::Test)
kinloom_test_folder(app_tests app kinloom_gui)

# Report, extract, web-site, preferences and merge commands of the desktop application. They act
# on MyDocument, whose code comes with kinloom_gui.
if(TARGET kinloom_exportgui AND TARGET kinloom_gui)
  kinloom_test_folder(exportgui_tests exportgui kinloom_exportgui kinloom_gui Qt6::Test)
endif()
