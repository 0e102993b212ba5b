add_bench(bench_device_road
  SOURCES device_road_bench.cpp
  LIBS ir_glue common camera sim_devices sim_scene sim_board board thermal)
