# The screens (Qt Widgets) on top of the Qt layer, with the Public Sans files compiled in as
# resources (":/assets/fonts/<file>.ttf"), and the style sheet (":/assets/style/app.qss").
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*/*.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/*/*.cpp)
add_library(ledgerlint_ui STATIC ${ui_sources})
set_target_properties(ledgerlint_ui PROPERTIES AUTOMOC ON)
target_link_libraries(ledgerlint_ui PUBLIC ledgerlint_qt Qt6::Widgets)

file(GLOB font_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/*.ttf)
qt_add_resources(ledgerlint_ui fonts PREFIX "/" BASE ${PROJECT_SOURCE_DIR} FILES ${font_files})
qt_add_resources(ledgerlint_ui style PREFIX "/" BASE ${PROJECT_SOURCE_DIR}
  FILES ${PROJECT_SOURCE_DIR}/assets/style/app.qss)
