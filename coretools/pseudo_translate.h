// Pseudo-translation for testing a user interface without a real translation: vowels accented,
// the visible text bracketed and lengthened by characters that legacy multibyte handling finds
// hard. Placeholders, tags and the alternative text after "|||" stay as they are.
#pragma once

extern "C" {

// `size` counts the output's characters with the terminator; output and input may be the same
// buffer. 1 pseudo-translated (or only copied when there is no room for the brackets), 0 for a
// yes/no answer, which becomes "YES" or "NO".
int msg_pseudo_translate(char16_t* output, const char16_t* input, int size);
}
