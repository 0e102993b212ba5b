add_bench(gui_scroll_bench SOURCES gui_scroll_bench.cpp LIBS gui_backend gui)
