add_bench(gui_refresh_bench SOURCES gui_refresh_bench.cpp LIBS gui_backend gui)
