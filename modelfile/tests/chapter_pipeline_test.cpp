// The chapter pipeline for the six chapter kinds: chapters are coded as a
// writer would store them (zlib bound by name here, as the host binds it),
// written into a model file with the test's own writer, read back through the
// file's table of contents and decoded to the very bytes written. The deflate
// chapter is checked once more with Python's zlib.
#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "chapter_coding.h"
#include "coretools/bind.h"
#include "model_writer.h"
#include "modelfile/codec/internal/ugc_records.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "pfa/pfa_file.h"
#include "reports.h"
#include "rights_hooks.h"
#include "testing/files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using modelfile_test::Bytes;
using modelfile_test::payload_of;
using modelfile_test::write_chapter;
using modelfile_test::Written;

// zlib behind the three functions the library calls by name.
struct Deflating {
    // Value-initialised, so zlib's allocator fields are null and deflateInit takes its default
    // allocator.
    z_stream stream{};
    Bytes out;
};

// Compresses one block per call with a stream kept in *state: the first call, with a null state,
// creates it, and zlib_compress_finish frees it. The output pointer leads into the state's own
// buffer, so it holds until the next call with that state. Returns 0 on success and 1 on failure.
int zlib_compress(const uint8_t* data, int32_t length, void** state, int32_t, int32_t* produced,
                  char** output, void*) {
    if (*state == nullptr) {
        auto* made = new Deflating;
        deflateInit(&made->stream, 1);
        *state = made;
    }
    auto* d = static_cast<Deflating*>(*state);
    // deflateBound covers a single finishing call. The 64 bytes on top leave room for the marker a
    // sync flush appends, so one deflate call can take the whole input and still have output space
    // left.
    d->out.resize(deflateBound(&d->stream, uLong(length)) + 64);
    d->stream.next_in = const_cast<Bytef*>(data);
    d->stream.avail_in = uInt(length);
    d->stream.next_out = d->out.data();
    d->stream.avail_out = uInt(d->out.size());
    // Each block's output comes out whole, so the first block shows whether compressing pays.
    if (deflate(&d->stream, Z_SYNC_FLUSH) != Z_OK) {
        return 1;
    }
    *produced = int32_t(d->out.size() - d->stream.avail_out);
    *output = reinterpret_cast<char*>(d->out.data());
    return 0;
}

// Ends the stream that zlib_compress began: it adds no input, collects what deflate still holds,
// and frees the state. It reports success only if zlib came to Z_STREAM_END.
int zlib_compress_finish(void** state, int32_t, int32_t* produced, char** output) {
    auto* d = static_cast<Deflating*>(*state);
    // Static because the state and its buffer are deleted before the return, while the caller
    // still has to read the output. The bytes stay valid until the next finishing call.
    static Bytes last;
    last.clear();
    int status = Z_OK;
    // With Z_FINISH, deflate returns Z_OK while it has more to put out than there was room for,
    // and Z_STREAM_END once the trailer is written. Any other status ends the loop as a failure.
    while (status == Z_OK) {
        d->out.resize(1 << 16);
        d->stream.avail_in = 0;
        d->stream.next_out = d->out.data();
        d->stream.avail_out = uInt(d->out.size());
        status = deflate(&d->stream, Z_FINISH);
        // Keeps just the part deflate filled: with 65536 bytes of room and avail_out at 65530, 6
        // bytes are appended.
        last.insert(last.end(), d->out.begin(), d->out.end() - long(d->stream.avail_out));
    }
    *produced = int32_t(last.size());
    *output = reinterpret_cast<char*>(last.data());
    // deflateEnd releases zlib's own memory, which deleting the record would not do. The null
    // state then makes a later zlib_compress start a new stream.
    deflateEnd(&d->stream);
    delete d;
    *state = nullptr;
    return status == Z_STREAM_END ? 0 : 1;
}

// Inflates as much as fits into the output and reports how much was produced and how much input
// was consumed, so the caller can come back with the rest. A call with finishing set decodes
// nothing and just frees the stream.
int zlib_uncompress(const uint8_t* data, int32_t length, uint8_t* output, int32_t size, int32_t* produced,
                    int32_t* consumed, int, int finishing, void** state, void*) {
    auto* stream = static_cast<z_stream*>(*state);
    if (finishing != 0) {
        // The stream is made on the first decoding call, so a finishing call with nothing decoded
        // before it finds a null state.
        if (stream != nullptr) {
            inflateEnd(stream);
            delete stream;
            *state = nullptr;
        }
        return 0;
    }
    if (stream == nullptr) {
        stream = new z_stream{};
        inflateInit(stream);
        *state = stream;
    }
    stream->next_in = const_cast<Bytef*>(data);
    stream->avail_in = uInt(length);
    stream->next_out = output;
    stream->avail_out = uInt(size);
    const int status = inflate(stream, Z_NO_FLUSH);
    *produced = int32_t(uInt(size) - stream->avail_out);
    *consumed = int32_t(uInt(length) - stream->avail_in);
    // Z_BUF_ERROR means that no progress was possible, for lack of input or of room, and the
    // stream can go on afterwards. It therefore counts as success, while damaged data gives 1.
    return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR ? 0 : 1;
}

// Tests of this fixture may code and decode chapters of the compressed kinds, since the zlib
// functions are bound before the first of them runs. The suites further down that use plain TEST
// do not get this binding.
class ChapterPipeline : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The casts drop the signatures, so the compiler does not notice when a parameter list
        // above no longer agrees with what the library calls. The names must match the library's
        // exactly.
        ozm_bind("ozm_zlib_compress", reinterpret_cast<ozm_bound_fn>(zlib_compress));
        ozm_bind("ozm_zlib_compress_finish", reinterpret_cast<ozm_bound_fn>(zlib_compress_finish));
        ozm_bind("ozm_zlib_uncompress", reinterpret_cast<ozm_bound_fn>(zlib_uncompress));
    }
};

// Text that compresses well: lines of 19 or 20 bytes that differ in two small numbers. The same
// size and seed give the same bytes, so a failure can be repeated.
Bytes text_of(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string t;
    while (t.size() < size) {
        t += std::to_string(random() % 9) + " hole_" + std::to_string(random() % 40) + " 12.5,NULL\n";
    }
    // The loop stops at or past the wanted size, so this only cuts, often in the middle of a line.
    t.resize(size);
    return Bytes(t.begin(), t.end());
}

// Noise that compression cannot shorten, used where a chapter has to fall back to its uncompressed
// form. It too is repeatable from the seed.
Bytes random_of(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b(size);
    for (uint8_t& x : b) {
        // The cast keeps the low 8 bits of each 32-bit draw.
        x = static_cast<uint8_t>(random());
    }
    return b;
}

// Decodes stored records, given without the chapter's tag line, in one call. The coding must name
// the kind that was really stored, which may differ from the kind asked for.
Bytes read_chapter(const ugc_chapter_coding& coding, const Bytes& stored) {
    ugc_out_area plain{};
    EXPECT_EQ(ugc_read_pipeline(&coding, stored.data(), int64_t(stored.size()), &plain), 0);
    // The copy comes before the free, as the area's bytes are gone after it.
    Bytes bytes(plain.bytes, plain.bytes + plain.length);
    ugc_out_area_free(&plain);
    return bytes;
}

// Builds the coding for one chapter. The enciphering kinds 3, 4 and 6 get a fresh random key,
// which also goes into the strongbox under the tag; for the others the key stays zero and the
// strongbox is not touched.
ugc_chapter_coding coding_for(int32_t kind, int32_t continuous, ugc_sbox** sbox, const char16_t* tag) {
    ugc_chapter_coding coding{};
    coding.kind = kind;
    coding.continuous = continuous;
    if (kind == 3 || kind == 4 || kind == 6) {
        // 128 bits are four 32-bit words, the 16 bytes copied into the key.
        uint32_t words[4];
        EXPECT_EQ(ugc_random_key_fill(128, words), 1);
        std::memcpy(coding.key, words, 16);
        coding.key_bytes = 16;
        // Both 0 and UGC_SBOX_KEY_REPLACED are fine here, because some tests ask for a key under
        // the same tag several times.
        EXPECT_NE(ugc_sbox_set_key(sbox, tag, coding.key), UGC_BAD_ARGS);
    }
    return coding;
}

TEST_F(ChapterPipeline, SixKindsThroughAModelFileReadBackIdentical) {
    struct Case {
        const char* tag;
        int32_t kind;
        int32_t continuous;
        Bytes plain;
    };
    const Case cases[] = {
        {"RawPlain", 1, 0, text_of(70000, 1)},    {"RawLzw", 2, 0, text_of(600000, 2)},
        {"RawCipher", 3, 0, text_of(300000, 3)},  {"RawLzwCipher", 4, 1, text_of(400000, 4)},
        {"RawDeflate", 5, 0, text_of(500000, 5)}, {"RawDeflateCipher", 6, 1, text_of(131080, 6)},
    };
    ugc_sbox* sbox = nullptr;
    modelfile_test::ModelFile model;
    model.slots = 8;
    // Kept in the order of the cases, so that the reading loop can take up the kind and the
    // continuous flag by index.
    std::vector<ugc_chapter_coding> codings;
    for (const Case& c : cases) {
        // The tags are ASCII, so widening them byte by byte gives the same text in UTF-16.
        const std::u16string tag(c.tag, c.tag + std::strlen(c.tag));
        codings.push_back(coding_for(c.kind, c.continuous, &sbox, tag.c_str()));
        const Written w = write_chapter(codings.back(), c.plain);
        // The text compresses well enough that the pipeline keeps the kind asked for. Falling back
        // to an uncompressed kind would show here.
        EXPECT_EQ(w.kind, c.kind) << c.tag;
        model.chapters.push_back(
            {c.tag, "#" + std::string(c.tag) + "\n" + std::string(w.stored.begin(), w.stored.end())});
    }
    modelfile_test::write("kinds.prt", model.text());

    // The kind-5 chapter without its header line and record prefixes is one zlib stream.
    const std::string& deflated = model.chapters[4].bytes;
    // The first newline ends the tag line, so for "#RawDeflate\n" the records begin at byte 12. A
    // later newline in the coded bytes does not matter, as find stops at the first.
    const size_t body = deflated.find('\n') + 1;
    const Bytes records =
        payload_of(reinterpret_cast<const uint8_t*>(deflated.data()) + body, deflated.size() - body);
    const std::string payload(records.begin(), records.end());
    // Both files have plain relative names, so the Python process has to run in the same working
    // directory, which std::system gives it.
    modelfile_test::write("kind5.z", payload);
    ASSERT_EQ(
        std::system("python3 -c \"import sys,zlib; "
                    "sys.stdout.buffer.write(zlib.decompress(open('kind5.z','rb').read()))\" > kind5.out"),
        0);
    EXPECT_EQ(ulmar::test::read_file("kind5.out"), std::string(cases[4].plain.begin(), cases[4].plain.end()));

    pfa* stream = pfa_fopen_name("kinds.prt", "rb", 0);
    ASSERT_NE(stream, nullptr);
    ugc_file* file = ugc_file_new(stream, u"kinds.prt");
    // Zero means that the header failed. It has to be read before a chapter can be looked up by
    // its tag.
    ASSERT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::u16string tag(cases[i].tag, cases[i].tag + std::strlen(cases[i].tag));
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, tag.c_str());
        ASSERT_NE(entry, nullptr) << cases[i].tag;
        std::vector<char> stored(size_t(entry->bytes) + 1);
        ASSERT_EQ(ugc_toc_read_stored(file, entry, stored.data()), 0) << cases[i].tag;
        // The '#' and the newline around the tag: 10 bytes for "RawPlain". The entry's byte count
        // includes this line.
        const size_t header = tag.size() + 2;
        ASSERT_EQ(std::string(stored.data(), header), "#" + std::string(cases[i].tag) + "\n");
        ugc_chapter_coding reading = codings[i];
        // The reader takes the key from the strongbox, not from the writer's record.
        std::memset(reading.key, 0, sizeof reading.key);
        // key_bytes is set for the enciphering kinds alone; the others have no key in the
        // strongbox, so the lookup would fail for them.
        if (reading.key_bytes != 0) {
            ASSERT_EQ(ugc_sbox_get_key(sbox, tag.c_str(), reading.key), 1);
        }
        // Ends at the entry's byte count, which leaves out the one spare byte of the read buffer.
        const Bytes body(stored.begin() + long(header), stored.begin() + entry->bytes);
        EXPECT_TRUE(read_chapter(reading, body) == cases[i].plain) << cases[i].tag;
    }
    ugc_dispose(&file);
    ugc_sbox_free(&sbox);
}

// The model file written under that name, opened for update; null when its header fails.
ugc_file* open_for_update(const char* name, const modelfile_test::ModelFile& model) {
    modelfile_test::write(name, model.text());
    std::u16string wide(name, name + std::strlen(name));
    ugc_file* file = ugc_file_new(pfa_fopen_name(name, "rb+", 0), wide.c_str());
    // The mode is set on the record as well, since ugc_file_new is handed the stream and the name
    // but not how the stream was opened.
    file->mode = "rb+";
    if (ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr) == 0) {
        // Nothing here assigns null, so the null result for a failed header depends on ugc_dispose
        // clearing the pointer it is given.
        ugc_dispose(&file);
    }
    return file;
}

// The library writes each chapter where the end line stood, records its entry
// line in a free slot and the end line behind it: the file reopened reads every
// chapter back, as does a copy laid out by the test's own writer.
TEST_F(ChapterPipeline, ChaptersWrittenByTheLibraryReadBackAfterReopening) {
    struct Case {
        const char* tag;
        int32_t tag_flags;
        int32_t kind;
        Bytes plain;
    };
    // The flags choose the kind: none gives 1, compress 2, encrypt 3, both 4. With deflate turned
    // on the compressing ones become 5 and 6. The noise asks for compression and is still expected
    // as kind 1, because compressing does not pay.
    const Case cases[] = {
        {"WPlain", 0, 1, text_of(70000, 21)},
        {"WLzw", UGC_TAG_COMPRESS, 2, text_of(600000, 22)},
        {"WCipher", UGC_TAG_ENCRYPT, 3, text_of(300000, 23)},
        {"WLzwCipher", UGC_TAG_COMPRESS | UGC_TAG_ENCRYPT | UGC_TAG_CONTINUOUS, 4, text_of(400000, 24)},
        // Deflated by the process's setting, which this test turns on for them.
        {"WDeflate", UGC_TAG_COMPRESS, 5, text_of(500000, 25)},
        {"WDeflateCipher", UGC_TAG_COMPRESS | UGC_TAG_ENCRYPT | UGC_TAG_CONTINUOUS, 6, text_of(131080, 26)},
        {"WNoise", UGC_TAG_COMPRESS, 1, random_of(200000, 27)},
    };
    modelfile_test::ModelFile model;
    model.slots = 8;
    ugc_file* file = open_for_update("written.prt", model);
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases) {
        const std::u16string tag(c.tag, c.tag + std::strlen(c.tag));
        (void)ugc_deflate_mode_set(c.kind == 5 || c.kind == 6 ? 1 : 0); // the previous setting is known
        if (c.kind == 2) {
            // In portions, as a writer of a long chapter hands it.
            const auto third = int32_t(c.plain.size() / 3);
            ASSERT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), c.plain.data(), third, UGC_PORTION_FIRST,
                                               c.tag_flags),
                      0);
            ASSERT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), c.plain.data() + third, third,
                                               UGC_PORTION_MIDDLE, c.tag_flags),
                      0);
            ASSERT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), c.plain.data() + 2 * third,
                                               int32_t(c.plain.size()) - 2 * third, UGC_PORTION_LAST,
                                               c.tag_flags),
                      0);
        } else {
            ASSERT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), c.plain.data(), int32_t(c.plain.size()),
                                               UGC_PORTION_WHOLE, c.tag_flags),
                      0)
                << c.tag;
        }
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, tag.c_str());
        ASSERT_NE(entry, nullptr) << c.tag;
        EXPECT_EQ(entry->format & UGC_FORMAT_KIND, c.kind) << c.tag;
        EXPECT_NE(entry->format & UGC_FORMAT_RAW, 0) << c.tag;
        EXPECT_EQ(entry->datlen, int32_t(c.plain.size())) << c.tag;
        // A ratio of -1 marks a chapter stored without compression, which holds for kinds 1 and 3,
        // the noise among them.
        EXPECT_EQ(entry->ratio == -1, c.kind == 1 || c.kind == 3) << c.tag;
        // Readable at once from the file that wrote it.
        Bytes back(c.plain.size() + 1);
        // The buffer has one byte more than the chapter, so a returned count equal to the plain
        // length is the chapter's own length and not just the buffer's size.
        EXPECT_EQ(ugc_read_binary_tagstruct_low(file, tag.c_str(), reinterpret_cast<char*>(back.data()),
                                                int32_t(back.size()), UGC_PORTION_WHOLE),
                  int32_t(c.plain.size()))
            << c.tag;
        // Drops the spare byte, since comparing vectors also compares their sizes.
        back.resize(c.plain.size());
        EXPECT_TRUE(back == c.plain) << c.tag;
    }
    const ugc_toc_entry* const* entries = nullptr;
    const int32_t count = ugc_toc_get_entries(file, &entries);
    ASSERT_EQ(count, int32_t(std::size(cases)));
    // Copies of the entries themselves: the list holds pointers into the file's record, which is
    // disposed of before the checks below.
    std::vector<ugc_toc_entry> written;
    for (int32_t i = 0; i < count; ++i) {
        written.push_back(*entries[i]);
    }
    EXPECT_NE(file->flags & UGC_FLAG_TOC_MODIFIED, 0u);
    // The keys of the enciphered chapters go with the strongbox the host would store.
    ugc_sbox* keys = file->sbox;
    // Detached so that disposing of the file does not take the strongbox with it. From here the
    // test owns the keys, lends them to both readers below and frees them at the end.
    file->sbox = nullptr;
    ugc_dispose(&file);

    // Each chapter lies where the one before ended, its sums those of its bytes;
    // the end line follows the last.
    const std::string bytes = ulmar::test::read_file("written.prt");
    const std::string end_line = "#END_OF_UGC\n";
    // The model has no chapters yet, so its text ends with the 12-byte end line. The first chapter
    // written must start where that line stood.
    const size_t first = model.text().size() - end_line.size();
    const size_t total = [&] {
        size_t sum = 0;
        for (const ugc_toc_entry& e : written) {
            sum += size_t(e.bytes);
        }
        return sum;
    }();
    // Chapters and end line account for the whole file: an entry recorded in a free slot must not
    // make the table of contents longer.
    EXPECT_EQ(bytes.size(), first + total + end_line.size());
    EXPECT_EQ(bytes.substr(first + total), end_line);
    modelfile_test::ModelFile reopened = model;
    size_t at = first;
    for (const ugc_toc_entry& e : written) {
        const size_t banner = model.header().size();
        // Entry offsets count from the end of the header, not from the start of the file, so the
        // header's size is added before comparing with the absolute position.
        ASSERT_EQ(size_t(e.offset) + banner, at);
        const std::string slice = bytes.substr(at, size_t(e.bytes));
        int32_t check1 = 0;
        int32_t check2 = 0;
        // The sums run over the whole slice, tag line included, as stored rather than as decoded.
        modelfile_test::sums(slice, &check1, &check2);
        EXPECT_EQ(e.check1, check1);
        EXPECT_EQ(e.check2, check2);
        const std::u16string tag16(e.tag);
        // The format goes along because it carries the kind, without which the reader could not
        // choose how to decode the slice.
        reopened.chapters.push_back({std::string(tag16.begin(), tag16.end()), slice, e.format});
        at += size_t(e.bytes);
    }
    // The file as written, and as a writer of its own table of contents would lay it out.
    modelfile_test::write("reopened.prt", reopened.text());
    for (const char* path : {"written.prt", "reopened.prt"}) {
        SCOPED_TRACE(path);
        file = ugc_file_new(pfa_fopen_name(path, "rb", 0), u"reopened.prt");
        ASSERT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
        file->sbox = keys;
        for (const Case& c : cases) {
            const std::u16string tag(c.tag, c.tag + std::strlen(c.tag));
            Bytes back(c.plain.size());
            EXPECT_EQ(ugc_read_binary_tagstruct_low(file, tag.c_str(), reinterpret_cast<char*>(back.data()),
                                                    int32_t(back.size()), UGC_PORTION_WHOLE),
                      int32_t(c.plain.size()))
                << c.tag;
            EXPECT_TRUE(back == c.plain) << c.tag;
        }
        // Taken back before the file is disposed of, so that the second path can still use the
        // keys.
        file->sbox = nullptr;
        ugc_dispose(&file);
    }
    ugc_sbox_free(&keys);
}

// A rights-managed chapter started while a plain record of a read is still held is reported.
TEST_F(ChapterPipeline, RightsChapterStartedOverAHeldPlainRecordIsReported) {
    // Four bytes are held up to read_end. At position 1 three of them are unread and a report is
    // due; at position 4 they are used up and there must be none.
    for (const int32_t read_pos : {1, 4}) {
        ugc_file* file = open_for_update("leftover.prt", modelfile_test::ModelFile{});
        ASSERT_NE(file, nullptr);
        file->rights_flag = 1;
        file->rights = new ugcd_info;
        char held[4] = {'a', 'b', 'c', 'd'};
        file->rights->plain = held;
        file->rights->read_pos = read_pos;
        file->rights->read_end = 4;
        const std::string reports = modelfile_test::reports_of(
            [&] { (void)ugc_start_write_tagstruct(u"Managed", file, UGC_TAG_RAW); });
        EXPECT_EQ(reports.find("leftover bytes?") != std::string::npos, read_pos < 4) << reports;
        // The chapter was started but is not finished, so its writing state is released by hand.
        ugc_chapter_writing_free(file);
        // The pointer leads to an array on the stack, which disposal must not try to free.
        file->rights->plain = nullptr;
        ugc_dispose(&file);
    }
}

// A rights-managed chapter is compressed (or, when that does not pay, left plain) and each piece the
// pipeline stores is one record of the rights module: its prefix counts the piece, not a prefix of the
// pipeline's inside it. The chapter reads back through the hooks.
TEST_F(ChapterPipeline, RightsManagedChaptersAreOneRecordPerStoredPiece) {
    ugcd_hooks hooks{};
    hooks.encode = modelfile_test::rights_encode;
    hooks.decode = modelfile_test::rights_decode;
    hooks.free_buffer = modelfile_test::rights_free;
    // Set before the first chapter is written and kept until both have been read back. The record
    // is a local one, so the hooks are unset before the test ends.
    ugcd_set_hooks(&hooks);
    struct Case {
        const char* tag;
        Bytes plain;
        int32_t kind;
    };
    const Case cases[] = {{"Managed", text_of(300000, 41), 2}, {"Noise", random_of(200000, 42), 1}};
    ugc_file* file = open_for_update("rights.prt", modelfile_test::ModelFile{});
    ASSERT_NE(file, nullptr);
    file->rights_flag = 1;
    file->rights = new ugcd_info;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::u16string tag(c.tag, c.tag + std::strlen(c.tag));
        std::string reports = modelfile_test::reports_of([&] {
            EXPECT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), c.plain.data(), int32_t(c.plain.size()),
                                               UGC_PORTION_WHOLE, UGC_TAG_RAW),
                      0);
        });
        // Writing must go through without a report containing "expecting"; the whole text is shown
        // if one turns up.
        EXPECT_EQ(reports.find("expecting"), std::string::npos) << reports;
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, tag.c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->format & UGC_FORMAT_KIND, c.kind);
        EXPECT_NE(entry->format & UGC_FORMAT_RIGHTS, 0);
        (void)ugc_flush_buffer(file, 0);
        // The file is opened a second time by name, so the writer's buffered bytes have to be
        // flushed first or the end of the chapter could be missing.
        const std::string bytes = ulmar::test::read_file("rights.prt");
        const std::string head = "#" + std::string(c.tag) + "\n";
        const size_t start = size_t(ugc_toc_absolute_offset(file, entry));
        // substr shortens a range that runs past the end without complaint, so the bounds are
        // checked first.
        ASSERT_LE(start + size_t(entry->bytes), bytes.size());
        const std::string chapter = bytes.substr(start, size_t(entry->bytes));
        ASSERT_EQ(chapter.substr(0, head.size()), head);
        // The records one after the other up to the chapter's end; the last one marked.
        Bytes pieces;
        size_t at = head.size();
        int records = 0;
        bool last = false;
        // Walks the records by their 9-byte prefixes: one byte for the type, then the plain and
        // the stored length in little-endian order. Both the prefix and the body are checked
        // against the chapter's end before they are read.
        while (at < chapter.size()) {
            ASSERT_FALSE(last) << "nothing behind the last record";
            ASSERT_LE(at + 9, chapter.size());
            const auto* prefix = reinterpret_cast<const uint8_t*>(chapter.data() + at);
            const uint32_t plain_length = ugc_records::get_le32(prefix + 1);
            const uint32_t stored_length = ugc_records::get_le32(prefix + 5);
            last = prefix[0] == 0x99;
            EXPECT_TRUE(prefix[0] == 0x91 || last) << int(prefix[0]);
            // The test's encoder adds one byte to a record, so the two lengths in the prefix
            // differ and mixing them up would show.
            EXPECT_EQ(stored_length, plain_length + 1);
            ASSERT_LE(at + 9 + stored_length, chapter.size());
            // XOR with the same mask undoes the test's encoding. Stopping at the plain length
            // leaves out the byte that was added.
            for (uint32_t i = 0; i < plain_length; ++i) {
                pieces.push_back(uint8_t(chapter[at + 9 + i] ^ modelfile_test::kRightsMask));
            }
            // The step uses the stored length; with the plain length the next prefix would be
            // looked for one byte too early.
            at += 9 + stored_length;
            ++records;
        }
        EXPECT_TRUE(last);
        // 200000 bytes of noise do not fit into one buffer of 0x20000, that is 131072 bytes, so at
        // least two records are due.
        EXPECT_GE(records, 2) << "one record a write buffer";
        if (c.kind == 1) {
            EXPECT_TRUE(pieces == c.plain) << "the records hold the plain bytes themselves";
        } else {
            // The records' bytes are the compressed stream itself.
            ugc_out_area out{};
            // Carries the decompressor's state from the first call to the finishing one and is
            // released after both.
            ugc_coder coder{};
            EXPECT_GE(ugc_zlib_uncompress(file, 1, pieces.data(), int32_t(pieces.size()), &out, 0, &coder), 0);
            EXPECT_GE(ugc_zlib_uncompress_finish(file, &out, 0, &coder), 0);
            ugc_coder_release(&coder);
            EXPECT_TRUE(Bytes(out.bytes, out.bytes + out.length) == c.plain);
            ugc_out_area_free(&out);
        }
        Bytes back(c.plain.size() + 1);
        EXPECT_EQ(ugc_read_binary_tagstruct_low(file, tag.c_str(), reinterpret_cast<char*>(back.data()),
                                                int32_t(back.size()), UGC_PORTION_WHOLE),
                  int32_t(c.plain.size()));
        back.resize(c.plain.size());
        EXPECT_TRUE(back == c.plain);
    }
    // Unset here so that later tests do not write through these hooks.
    ugcd_set_hooks(nullptr);
    ugc_dispose(&file);
}

// Coded raw chapters are decoded record by record as portions are read,
// on the reader thread when there is more than one worker; a chapter whose
// stored bytes do not give its entry's sums fails at its last record.
TEST_F(ChapterPipeline, CodedChaptersDecodedInTheReadStepPortionByPortion) {
    thr_threading_enable();
    const Bytes plain = text_of(900000, 31);
    modelfile_test::ModelFile model;
    model.slots = 4;
    ugc_file* file = open_for_update("portions.prt", model);
    ASSERT_NE(file, nullptr);
    // Enciphered, not compressed: several records, so the reader thread has something to read ahead.
    ASSERT_EQ(ugc_write_binary_tag_low(file, u"Long", plain.data(), int32_t(plain.size()), UGC_PORTION_WHOLE,
                                       UGC_TAG_ENCRYPT),
              0);
    for (const int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        btk_worker_count_override(workers);
        Bytes back;
        bool threaded = false;
        // A size that does not divide the chapter, so that portions straddle the records. Of
        // 900000 bytes, 128 full pieces take 896128 and the next read brings 3872.
        std::vector<char> piece(7001);
        // Runs until a portion was read as the last. A full piece is followed by a middle portion;
        // the short one makes the next read the last, which has nothing left to add and closes the
        // chapter.
        for (int32_t portion = UGC_PORTION_FIRST;;) {
            const int32_t got =
                ugc_read_binary_tagstruct_low(file, u"Long", piece.data(), int32_t(piece.size()), portion);
            ASSERT_GE(got, 0);
            // Remembered once seen, because the reader thread may be done before the later
            // portions are read.
            threaded = threaded || file->thread_state == 2;
            back.insert(back.end(), piece.begin(), piece.begin() + got);
            if (portion == UGC_PORTION_LAST) {
                break;
            }
            EXPECT_NE(file->decoding, nullptr) << "decoded as it is read, not whole";
            // The plain length and 1600 bytes of slack, in the same way that CodedReadSize expects
            // 1001600 for 1000000.
            EXPECT_EQ(file->read_size, 900000 + 1600) << "the whole chapter fits the buffer";
            EXPECT_NE(file->pipeline, nullptr);
            EXPECT_EQ(file->compressing, 1);
            portion = got < int32_t(piece.size()) ? UGC_PORTION_LAST : UGC_PORTION_MIDDLE;
        }
        EXPECT_EQ(file->decoding, nullptr);
        EXPECT_EQ(file->pipeline, nullptr) << "the coding state goes with the chapter";
        // Closing the chapter puts the read size back to the default, so the large one does not
        // carry over to the next chapter.
        EXPECT_EQ(file->read_size, 0x20000);
        EXPECT_TRUE(back == plain);
        EXPECT_EQ(threaded, workers > 1);
    }
    // Ends the override, so that the counts forced above do not reach other tests.
    btk_worker_count_override(0);

    // The same chapter with one stored byte changed.
    const ugc_toc_entry* entry = ugc_find_tag_entry(file, u"Long");
    ASSERT_NE(entry, nullptr);
    // A copy, as the entry belongs to the file that is disposed of two lines on.
    ugc_toc_entry written = *entry;
    // The third byte from the chapter's end lies in the last record's body, not in a prefix, so
    // the record structure stays readable.
    const int64_t spoiled_at = ugc_toc_absolute_offset(file, entry) + entry->bytes - 3;
    ugc_dispose(&file);
    std::string bytes = ulmar::test::read_file("portions.prt");
    // Flips the lowest bit without changing the length. An enciphered byte decodes to something
    // whatever its value, so just the entry's sums can reveal the change.
    bytes[size_t(spoiled_at)] = char(bytes[size_t(spoiled_at)] ^ 0x01);
    modelfile_test::write("portions.prt", bytes);
    file = ugc_file_new(pfa_fopen_name("portions.prt", "rb", 0), u"portions.prt");
    ASSERT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(ugc_write_toc_entry(file, &written), 0); // the host keeps entries the library wrote
    Bytes whole(plain.size() + 1);
    // The read fails as a whole although the records before the last one decode properly.
    EXPECT_EQ(ugc_read_binary_tagstruct_low(file, u"Long", reinterpret_cast<char*>(whole.data()),
                                            int32_t(whole.size()), UGC_PORTION_WHOLE),
              -1);
    // The failed read must also have released its decoding state.
    EXPECT_EQ(file->decoding, nullptr);
    ugc_dispose(&file);
}

// A decoded record larger than the read size left for it, which the buffer holds, comes in one piece: the
// read size is raised to it and told.
TEST_F(ChapterPipeline, ARecordLargerThanTheReadSizeRaisesIt) {
    // One worker keeps the reading on this thread, so the buffer is filled by the call made below
    // and not ahead of it.
    btk_worker_count_override(1);
    const Bytes plain = text_of(300000, 51);
    ugc_file* file = open_for_update("adjusted.prt", modelfile_test::ModelFile{});
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(ugc_write_binary_tag_low(file, u"Packed", plain.data(), int32_t(plain.size()), UGC_PORTION_WHOLE,
                                       UGC_TAG_COMPRESS),
              0);
    const ugc_toc_entry* entry = nullptr;
    int32_t coded = 0;
    ASSERT_EQ(ugc_tagstruct_begin_read(u"Packed", file, &entry, &coded), 0);
    ASSERT_EQ(coded, 1);
    ASSERT_NE(file->decoding, nullptr);
    int32_t lowered = 0;
    int32_t old_size = 0;
    // Far below the size of a decoded record, so the next read has to go beyond the limit. The old
    // size is handed back but not needed, as the file is disposed of afterwards.
    ugc_limit_read_size(file, 1000, &lowered, &old_size);
    ASSERT_EQ(file->read_size, 1000);
    int32_t got = 0;
    const std::string reports = modelfile_test::reports_of([&] { got = ugc_read_next_buffer(file, nullptr, 0); });
    // The first record holds about one write buffer's bytes.
    ASSERT_GT(got, 100000);
    EXPECT_EQ(file->read_size, got);
    EXPECT_NE(reports.find("adjusted buff_size to " + std::to_string(got)), std::string::npos) << reports;
    // The buffer can be longer than what was read, so only its first part is compared.
    EXPECT_TRUE(Bytes(file->buffer.begin(), file->buffer.begin() + got) ==
                Bytes(plain.begin(), plain.begin() + got));
    // The chapter is left with most of its 300000 bytes unread, and the read still has to be ended
    // before the file goes.
    ugc_tagstruct_end_read(file);
    btk_worker_count_override(0);
    ugc_dispose(&file);
}

// A compressed chapter whose stream does not decode is reported and gives no plain bytes.
TEST_F(ChapterPipeline, ACompressedChapterThatDoesNotDecodeIsReportedAsTrouble) {
    // Kind 5 takes no key, so coding_for leaves this null.
    ugc_sbox* sbox = nullptr;
    const ugc_chapter_coding coding = coding_for(5, 0, &sbox, u"Spoiled");
    Written w = write_chapter(coding, text_of(50000, 7));
    ASSERT_EQ(w.kind, 5);
    ASSERT_GT(w.stored.size(), size_t(UGCD_PREFIX_SIZE + 2));
    // The first byte after the record prefix is the start of the zlib header, whose low four bits
    // must be 8 for deflate. With 0 inflate gives a data error, and zlib_uncompress above returns
    // 1.
    w.stored[UGCD_PREFIX_SIZE] = 0x00; // no zlib header
    ugc_out_area plain{};
    int32_t result = 0;
    const std::string reports = modelfile_test::reports_of(
        [&] { result = ugc_read_pipeline(&coding, w.stored.data(), int64_t(w.stored.size()), &plain); });
    EXPECT_EQ(result, UGC_FAILURE);
    EXPECT_NE(reports.find("trouble"), std::string::npos) << reports;
    ugc_out_area_free(&plain);
    ugc_sbox_free(&sbox);
}

// Checks which bytes of a kind-3 chapter are enciphered, which merely scrambled and which left
// plain, by comparing the stored payload with the plain data and with a scrambled copy.
TEST_F(ChapterPipeline, EncipheredSpansAndTails) {
    const Bytes plain = random_of(300000, 9);
    struct Case {
        const char* name;
        int32_t continuous;
        size_t length;
    };
    const Case cases[] = {
        {"continuous, an 8-byte tail past whole blocks", 1, 131080},
        {"only the first 131,072 bytes enciphered", 0, 300000},
        {"continuous, 20 bytes", 1, 20},
    };
    ugc_sbox* sbox = nullptr;
    for (const Case& c : cases) {
        const Bytes data(plain.begin(), plain.begin() + long(c.length));
        // The tag is the same in each round, so the key in the strongbox is replaced; reading uses
        // the key held in the coding itself.
        const ugc_chapter_coding coding = coding_for(3, c.continuous, &sbox, u"Tail");
        const Written w = write_chapter(coding, data);
        ASSERT_GT(w.stored.size(), size_t(9)) << c.name;
        const Bytes body = payload_of(w.stored.data(), w.stored.size());
        // The whole chapter scrambled without a cipher. Where the stored bytes agree with this
        // copy at the same position, they were scrambled and not enciphered.
        Bytes scrambled = data;
        ugc_xor_scramble(scrambled.data(), int32_t(scrambled.size()), 4);
        // The first 4 bytes stay plain; the tail after the last whole block is scrambled.
        EXPECT_TRUE(std::equal(body.begin(), body.begin() + 4, data.begin())) << c.name;
        if (c.continuous != 0) {
            // Whole 16-byte blocks are counted after the first 4 bytes: 131080 leaves 131076 % 16
            // = 4 bytes of tail. 20 bytes are exactly one block past the 4, which leaves no tail.
            const size_t tail = (c.length - 4) % 16;
            EXPECT_TRUE(std::equal(body.end() - long(tail), body.end(), scrambled.end() - long(tail)))
                << c.name;
        } else {
            // Without the continuous flag the cipher stops at byte 131072, so the other 168928 of
            // the 300000 bytes must match the scrambled copy.
            EXPECT_TRUE(std::equal(body.begin() + 131072, body.end(), scrambled.begin() + 131072)) << c.name;
            // The counterpart: before that limit the bytes must differ from the scrambled copy, or
            // the cipher was not applied.
            EXPECT_FALSE(std::equal(body.begin() + 4, body.begin() + 131072, scrambled.begin() + 4))
                << c.name;
        }
        EXPECT_TRUE(read_chapter(coding, w.stored) == data) << c.name;
    }
    ugc_sbox_free(&sbox);
}

TEST_F(ChapterPipeline, IncompressibleFirstBufferIsStoredUncompressed) {
    const Bytes noise = random_of(200000, 12);
    ugc_sbox* sbox = nullptr;
    struct Case {
        int32_t kind;
        int32_t stored_kind;
    };
    // Falling back drops the compression but keeps the cipher: 2 and 5 become 1, while 4 and 6
    // become 3 and stay enciphered.
    for (const Case c : {Case{2, 1}, Case{5, 1}, Case{4, 3}, Case{6, 3}}) {
        ugc_chapter_coding coding = coding_for(c.kind, 0, &sbox, u"Noise");
        const Written w = write_chapter(coding, noise);
        EXPECT_EQ(w.kind, c.stored_kind) << c.kind;
        // The reader must be told the kind that was stored. With the kind asked for, it would try
        // to decompress bytes that were not compressed.
        coding.kind = w.kind;
        EXPECT_TRUE(read_chapter(coding, w.stored) == noise) << c.kind;
    }
    ugc_sbox_free(&sbox);
}

TEST(Strongbox, KeysByTagAsTheTableOfContentsComparesThem) {
    ugc_sbox* sbox = nullptr;
    // The three keys differ in their first byte, so key[0] is enough to tell below which one came
    // back.
    const uint8_t first[16] = {1};
    const uint8_t second[16] = {2};
    const uint8_t third[16] = {3};
    EXPECT_EQ(ugc_sbox_set_key(&sbox, u"Foo", first), 0);
    EXPECT_EQ(ugc_sbox_set_key(&sbox, u"FOO", second), 0) << "another tag, another key";
    EXPECT_EQ(ugc_sbox_set_key(&sbox, u"Foo", third), UGC_SBOX_KEY_REPLACED);
    // 34 characters are the longest tag taken; 35 are refused and nothing is stored.
    EXPECT_EQ(ugc_sbox_set_key(&sbox, std::u16string(35, u'x').c_str(), first), UGC_BAD_ARGS);
    EXPECT_EQ(ugc_sbox_set_key(&sbox, std::u16string(34, u'x').c_str(), first), 0);
    // Added out of order, so that the order found below comes from the strongbox and not from the
    // calls.
    for (const char16_t* tag : {u"Zeta", u"Alpha", u"Mid", u"Beta", u"Omega"}) {
        EXPECT_EQ(ugc_sbox_set_key(&sbox, tag, first), 0);
    }
    uint8_t key[16];
    ASSERT_EQ(ugc_sbox_get_key(sbox, u"Foo", key), 1);
    EXPECT_EQ(key[0], 3);
    ASSERT_EQ(ugc_sbox_get_key(sbox, u"FOO", key), 1);
    EXPECT_EQ(key[0], 2);
    // Tags are compared with their case, so "foo" matches neither "Foo" nor "FOO".
    EXPECT_EQ(ugc_sbox_get_key(sbox, u"foo", key), 0);
    // "Foo", "FOO", the tag of 34 characters and the five names make eight. The replaced key and
    // the refused tag add none.
    ASSERT_EQ(sbox->count, 8);
    // The members stay in strictly ascending order of their UTF-16 units, so capitals come first:
    // "FOO" before "Foo", and the tag of x's last.
    for (int32_t i = 1; i < sbox->count; ++i) {
        EXPECT_LT(std::u16string(sbox->members[i - 1].tag), std::u16string(sbox->members[i].tag));
    }
    EXPECT_EQ(ugc_sbox_tamper_state(sbox), 0);
    // Set by hand to show that the state is read from this field.
    sbox->stud = UGC_SBOX_TAMPERED;
    EXPECT_EQ(ugc_sbox_tamper_state(sbox), UGC_SBOX_TAMPERED);
    ugc_sbox_free(&sbox);
    EXPECT_EQ(sbox, nullptr);
}

TEST(Strongbox, FreshKeysDifferAndTheStrongboxKeyIsStable) {
    uint32_t a[4] = {};
    uint32_t b[4] = {};
    ASSERT_EQ(ugc_random_key_fill(128, a), 1);
    ASSERT_EQ(ugc_random_key_fill(128, b), 1);
    // Two random 128-bit keys agree by chance once in 2^128 tries, so equality means that the
    // source repeats itself.
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    uint8_t k1[32];
    uint8_t k2[32];
    uint8_t k3[32];
    // The same arguments must give the same 32 bytes again, or a strongbox could not be opened
    // later; changing just the first argument must give another key.
    ugc_make_sbox_key(1883, 0, k1);
    ugc_make_sbox_key(1883, 0, k2);
    ugc_make_sbox_key(1884, 0, k3);
    EXPECT_EQ(std::memcmp(k1, k2, 32), 0);
    EXPECT_NE(std::memcmp(k1, k3, 32), 0);
}

TEST(OpenFiles, RemovingTwiceReportsNotFound) {
    // A local record, so the first removal also keeps the list from pointing at it after the test.
    ugc_file file;
    ASSERT_EQ(ugc_file_arr_add(&file), 0);
    EXPECT_EQ(ugc_file_arr_remove(&file), 0);
    EXPECT_EQ(ugc_file_arr_remove(&file), UGC_NOT_FOUND);
}

// A listed file leaves the list when its record is freed: no slot points at a freed record.
TEST(OpenFiles, AFreedFileLeavesTheList) {
    // No stream is needed, as the test is about the list alone.
    ugc_file* file = ugc_file_new(nullptr, u"listed");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(ugc_file_arr_add(file), 0);
    EXPECT_EQ(ugc_file_arr_holds(file), 1);
    // The address is kept as a value to look for. The record behind it is gone after ugc_dispose
    // and must not be read through this pointer.
    const ugc_file* freed = file;
    ugc_dispose(&file);
    EXPECT_EQ(ugc_file_arr_holds(freed), 0);
}

// Growth is measured from a fixed offset: a request for n bytes needs the offset, n and one spare
// byte, and the block grows just when its capacity is below that.
TEST(UncompressGrowth, RoomFromTheOffsetAndWhatWasProduced) {
    int32_t capacity = 100;
    int32_t produced = 40;
    auto* block = static_cast<char*>(std::malloc(size_t(capacity)));
    std::memset(block, 'k', 40);
    // The addresses of the block, the capacity and the produced count are handed over, so growing
    // updates the test's own variables.
    ugc_uncompress_growth* growth = ugc_uncompress_alloc_data(&block, nullptr, 40, &capacity, &produced);
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(ugc_uncompress_size(growth), 0);
    struct Case {
        int32_t n;
        int32_t capacity;
    };
    // With the offset at 40, 30 needs 71 bytes and 59 needs exactly 100, so both fit. 60 needs 101
    // and 1000 needs 1041, and the capacity becomes just that.
    for (const Case c : {Case{30, 100}, Case{59, 100}, Case{60, 101}, Case{1000, 1041}}) {
        char* at = ugc_uncompress_grow(c.n, growth);
        ASSERT_NE(at, nullptr) << c.n;
        // Growing may move the block, so the result is compared with the updated pointer and not
        // with one saved earlier.
        EXPECT_EQ(at, block + 40) << c.n;
        EXPECT_EQ(capacity, c.capacity) << c.n;
        // Requests replace one another instead of adding up: after 30 and then 59 the count is 99,
        // not 129.
        EXPECT_EQ(produced, 40 + c.n) << c.n;
        EXPECT_EQ(ugc_uncompress_size(growth), c.n);
        std::memset(at, 'n', size_t(c.n));
    }
    EXPECT_EQ(std::string(block, 40), std::string(40, 'k')) << "the bytes before the offset stay";
    // The growth record does not own the block, so the two are freed separately.
    freemem(growth);
    std::free(block);
}

TEST(CodedReadSize, ByPlainLengthAndRatio) {
    struct Case {
        int32_t ratio;
        int64_t plain;
        int32_t size;
    };
    // A known plain length gets 1600 bytes on top, at least 131072 and at most 99 * 131072 =
    // 12976128: 129471 gives 131071 and is raised, 129472 gives exactly 131072. With a length of 0
    // or -1 the ratio counts buffers of 131072 bytes instead, at least one and at most 99, so 150
    // is cut to 99.
    const Case cases[] = {
        {5, 129471, 0x20000}, {5, 129472, 131072},    {5, 1000000, 1001600}, {5, 20000000, 12976128},
        {0, 0, 131072},       {150, -1, 99 * 131072}, {3, 0, 3 * 131072},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ugc_coded_read_size(c.ratio, c.plain), c.size) << c.ratio << " " << c.plain;
    }
}

} // namespace
