# The visits a toolkit application's collectors run (axes, surfaces, quilts, dimensions, the window, the
# kinds of item the models do not hold), the edge and contour reads of their tests and animations.
ulmar_test(NAME host_collect_visits_test SOURCES tests/collect_visits_test.cpp LIBS kormo_host)
