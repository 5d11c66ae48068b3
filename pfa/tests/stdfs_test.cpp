// A real file handled through the standard file-system location type: opened
// in each mode, written, positioned, cut and renamed, checked with stat.
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Here(const char* name) {
    char buffer[1024];
    return std::string(getcwd(buffer, sizeof(buffer))) + "/" + name;
}

pfa* OpenStream(const std::string& name, const char* mode) {
    pfa* f = pfa_new_file_from_name(name.c_str());
    if (f == nullptr) {
        return nullptr;
    }
    f->stream = new pfa_stream{f, nullptr, -4, 1};
    char16_t opened[PFA_NAME_SIZE];
    if (pfaloc_call_FLPPIPII(f, PfaFopen, opened, const_cast<char*>(mode), 0, nullptr, 0, 0) != PFA_OK) {
        delete f->stream;
        f->stream = nullptr;
        pfa_free_ozm_file(&f);
        return nullptr;
    }
    f->flags |= PFA_F_OPEN;
    return f;
}

void Close(pfa* f) {
    EXPECT_EQ(pfaloc_call_FL(f, PfaCloseFile), PFA_OK);
    delete f->stream;
    f->stream = nullptr;
    f->flags &= ~PFA_F_OPEN;
    pfa_free_ozm_file(&f);
}

off_t SizeOf(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? info.st_size : -1;
}

TEST(PfaStdFs, WritesSeeksTruncatesAndRenamesARealFile) {
    const std::string name = Here("data.txt");
    pfa* f = OpenStream(name, "w");
    ASSERT_NE(f, nullptr);
    char text[] = "hello world\n";
    EXPECT_EQ(pfaloc_call_FLPII(f, PfaWriteFile, text, 12, 0), PFA_OK);
    EXPECT_EQ(pfaloc_call_FL(f, PfaFlushFile), PFA_OK);
    EXPECT_EQ(SizeOf(name), 12);
    Close(f);

    f = OpenStream(name, "a");
    ASSERT_NE(f, nullptr);
    char more[] = "more\n";
    EXPECT_EQ(pfaloc_call_FLP(f, PfaFputs, more), PFA_OK);
    Close(f);
    EXPECT_EQ(SizeOf(name), 17);

    f = OpenStream(name, "r+");
    ASSERT_NE(f, nullptr);
    int64_t at = 6;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaSetFilePosition, &at), PFA_OK);
    char line[32];
    int32_t count = 0;
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaFgets, line, &count, 32), PFA_OK);
    EXPECT_STREQ(line, "world\n");
    int64_t position = 0;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaGetFilePosition, &position), PFA_OK);
    EXPECT_EQ(position, 12);
    int64_t length = 5;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaTruncateFile, &length), PFA_OK);
    EXPECT_EQ(SizeOf(name), 5);
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaReadFile, line, &count, 32), PFA_OK);
    EXPECT_EQ(std::string(line, size_t(count)), "hello");
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaReadFile, line, &count, 32), PFA_EOF);

    int64_t size = 0;
    EXPECT_EQ(pfaloc_call_FP(f, PfaGetFileSize, &size), PFA_OK);
    EXPECT_EQ(size, 5);
    int64_t modified = 0;
    EXPECT_EQ(pfaloc_call_FPPP(f, PfaGetFileTime, nullptr, &modified, nullptr), PFA_OK);
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(modified, int64_t(info.st_mtime));
    Close(f);

    const std::u16string from(name.begin(), name.end());
    const std::string target = Here("renamed.txt");
    const std::u16string to(target.begin(), target.end());
    pfa* any = pfa_new_file_from_name(name.c_str());
    EXPECT_EQ(pfaloc_call_FPP(any, PfaRenameFile, const_cast<char16_t*>(from.c_str()),
                              const_cast<char16_t*>(to.c_str())),
              PFA_OK);
    EXPECT_EQ(SizeOf(name), -1);
    EXPECT_EQ(SizeOf(target), 5);
    pfa_free_ozm_file(&any);
}

TEST(PfaStdFs, ReadOpenOfAMissingFileFails) {
    EXPECT_EQ(OpenStream(Here("missing.txt"), "r"), nullptr);
    EXPECT_EQ(pfa_fopen_name(Here("missing.txt").c_str(), "r", 0), nullptr);
}

TEST(PfaStdFs, LowerCasedNamesFindTheFileInAnyCase) {
    const std::string upper = Here("PART.PRT");
    FILE* raw = std::fopen(upper.c_str(), "w");
    ASSERT_NE(raw, nullptr);
    std::fputs("x\n", raw);
    std::fclose(raw);
    pfa* f = pfa_fopen_name(upper.c_str(), "r", 0);
    ASSERT_NE(f, nullptr);
    char line[8];
    int32_t count = 0;
    EXPECT_EQ(pfa_read_file_low(f, 8, &count, line, '\n'), PFA_OK);
    EXPECT_STREQ(line, "x\n");
    EXPECT_EQ(pfa_dispose(&f), PFA_OK);
}

TEST(PfaStdFs, StandardStreamsOpenOnlyInTheirDirection) {
    EXPECT_EQ(OpenStream("stdio://out", "r"), nullptr);
    EXPECT_EQ(OpenStream("stdio://in", "w"), nullptr);
    pfa* out = OpenStream("stdio://out", "w");
    ASSERT_NE(out, nullptr);
    Close(out);
    EXPECT_NE(std::fflush(stdout), EOF);
}

TEST(PfaStdFs, FreeingAnOpenObjectIsRefused) {
    pfa* f = OpenStream(Here("open.txt"), "w");
    ASSERT_NE(f, nullptr);
    pfa* held = f;
    EXPECT_EQ(pfa_free_ozm_file(&held), PFA_BUSY);
    EXPECT_EQ(held, f);
    Close(f);
}

} // namespace
