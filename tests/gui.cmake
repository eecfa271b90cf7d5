# GUI test executables; included when KINLOOM_GUI is on. They run on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kinloom_test_folder(platform_tests platform kinloom_platform Qt6::Test)
