# GUI test executables; included when KINLOOM_GUI is on. They run on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kinloom_test_folder(platform_tests platform kinloom_platform Qt6::Test)
kinloom_test_folder(app_tests app kinloom_gui Qt6::Test)

# Report, extract, web-site, preferences and merge commands of the desktop application. They act
# on MyDocument, whose code comes with kinloom_gui.
if(TARGET kinloom_exportgui AND TARGET kinloom_gui)
  kinloom_test_folder(exportgui_tests exportgui kinloom_exportgui kinloom_gui Qt6::Test)
endif()

# The record lists. Their document tests need MyDocument from kinloom_gui; without it they run
# with no document open.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/lists)
  if(TARGET kinloom_gui)
    kinloom_test_folder(lists_tests lists kinloom_lists kinloom_gui Qt6::Test)
    target_compile_definitions(lists_tests PRIVATE KINLOOM_LISTS_WITH_DOCUMENT)
  else()
    kinloom_test_folder(lists_tests lists kinloom_lists Qt6::Test)
    target_sources(lists_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lists/nodoc/NoDocument.cpp)
  endif()
  target_include_directories(lists_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
endif()
