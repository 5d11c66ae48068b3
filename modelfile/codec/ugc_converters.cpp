/*
 * Decides which code page an open file's texts are in and which one the program uses, then opens
 * the converters needed to go between them. The outcome is kept in `file->conv`, whose `set_up`
 * flag makes later set-ups return at once until the converters are released.
 */
#include "modelfile/codec/ugc_converters.h"

#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"

#include <cstdlib>

namespace {

// Substitution modes of the converters: replace a character without a
// mapping, or stop at it.
constexpr int32_t kSubstitute = 26;
constexpr int32_t kStrict = 95;
// The single-byte code page that stands in for languages without their own.
constexpr int32_t kGenericSingleByte = 25;

int32_t native_kind() {
    if (btk_unicode_mode()) {
        return ENC_T_UTF8;
    }
    const int32_t row = btk_session_language_row();
    return row >= 1 ? btk_language_row_encoding(row) : btk_session_legacy_code;
}

// Without a row, languages 6 and 11 get the generic code page and others the native kind, so
// ugc_transcoding_wanted then sees two equal kinds.
int32_t language_kind(int32_t language, int32_t native) {
    const int32_t row = btk_language_code_row(language);
    if (row >= 1) {
        return btk_language_row_encoding(row);
    }
    return language == 6 || language == 11 ? kGenericSingleByte : native;
}

} // namespace

// Two different kinds that are both other than UTF-8 give 0, so such texts are not converted.
int ugc_transcoding_wanted(int32_t file_kind, int32_t native_kind, int always) {
    if (file_kind == native_kind) {
        return always != 0;
    }
    return file_kind == ENC_T_UTF8 || native_kind == ENC_T_UTF8;
}

void ugc_release_converters(ugc_file* file) {
    (void)btk_release_converter(&file->conv.file); // closing an empty slot only clears it
    (void)btk_release_converter(&file->conv.native);
    (void)btk_release_converter(&file->conv.wide);
    file->conv = {};
    // The string rows follow the converters.
    file->types_set_up = 0;
}

int32_t ugc_setup_converters(ugc_file* file, int32_t language, int32_t utf8, int32_t strict) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (file->conv.set_up != 0) {
        return 0;
    }
    // Must come before `set_up` is raised, since releasing clears the whole of `conv`.
    ugc_release_converters(file);
    static const bool always = std::getenv("UGC_ALWAYS_TRANSCODE") != nullptr;
    auto& conv = file->conv;
    conv.set_up = 1;
    conv.native_kind = native_kind();
    conv.file_kind = utf8 != 0 ? ENC_T_UTF8 : language_kind(language, conv.native_kind);
    conv.transcoding = ugc_transcoding_wanted(conv.file_kind, conv.native_kind, always);
    if (conv.transcoding == 0) {
        return 0;
    }
    const int32_t substitution = strict != 0 ? kStrict : kSubstitute;
    int32_t status = btk_open_converter(&conv.file, conv.file_kind, substitution);
    if (status == 0) {
        status = btk_open_converter(&conv.native, conv.native_kind, substitution);
    }
    if (status == 0 && btk_unicode_mode()) {
        status = btk_open_converter(&conv.wide, ENC_T_UTF16LE, substitution);
    }
    if (status != 0) {
        // This also lowers `set_up`, so the next call tries again instead of returning 0 early.
        ugc_release_converters(file);
    }
    return status;
}
