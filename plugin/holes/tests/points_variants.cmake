# The plug-in's axes and points handed back to their holes on a small part and assembly in kormo's
# session, and the customer variants' cell texts and note parameter.
ulmar_test(NAME plugin_holes_points_variants_test SOURCES tests/points_variants_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
