# The channel window as a library of its own, for its tests and benchmark.
if(NOT TARGET vl_channels)
  file(GLOB VL_CHANNELS_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/editors/channels/*.cpp ${CMAKE_SOURCE_DIR}/src/editors/channels/*.h)
  add_library(vl_channels STATIC ${VL_CHANNELS_SOURCES})
  target_include_directories(vl_channels PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vl_channels PUBLIC vl_core Qt6::Widgets Qt6::Gui)
endif()
