# The five stages with a NEON twin, plain and NEON side by side on the device's
# frames (on a host without NEON the twins run through SIMDe).
add_bench(neon_stages_bench SOURCES neon_stages_bench.cpp ../tests/thermal/isp/picture_stage_fixture.cpp
          LIBS thermal_isp)
