# GUI test executables; included when KINLOOM_GUI is on. They run on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kinloom_test_folder(platform_tests platform kinloom_platform Qt6::Test)
kinloom_test_folder(app_tests app kinloom_gui Qt6::Test)
set_source_files_properties(app/HelpMenuTest.cpp PROPERTIES
  COMPILE_DEFINITIONS KINLOOM_VERSION="${PROJECT_VERSION}")

# Report, extract, web-site, preferences and merge commands, driven on the application's document.
kinloom_test_folder(exportgui_tests exportgui kinloom_exportgui kinloom_gui Qt6::Test)

# The record lists, alone and in a real document's window.
kinloom_test_folder(lists_tests lists kinloom_lists kinloom_gui Qt6::Test)
target_include_directories(lists_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)

# The record panels, driven in real documents' windows; the chooser lists' threads on their own
# (the test that runs under ThreadSanitizer).
kinloom_test_folder(panels_tests panels kinloom_panels kinloom_gui Qt6::Test)
kinloom_test_folder(panel_threads_tests panelthreads kinloom_panels Qt6::Test)

# kinloom-cli writes charts' PDF through the GUI's chart painter in this build.
if(TARGET cli_tests)
  target_compile_definitions(cli_tests PRIVATE KINLOOM_CLI_PDF=1)
endif()
