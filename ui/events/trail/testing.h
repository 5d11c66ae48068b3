// For test programs only, which play many trails in one process: the product keeps its trail input
// started for good once opened, so that its input file cannot be named again.
#pragma once

// Closes the input of a trail still playing (without the steps of its end) and forgets that input
// had started, so that the next trail may name its input file. Called by the test fixture between
// trails, never by the product.
void _ui_trail_test_reset_input();
