#include "plugin/toolkit/text.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int g_iTrailLevel = 0;
char16_t g_szLanguage[82] = u"";
char16_t g_szMsgFile[260] = u"";
char16_t g_szMsgPrefix[260] = u"";

namespace {

constexpr std::size_t trail_max = 255;

struct Name {
    int code;
    const char16_t* name;
};

constexpr Name host_status_names[] = {
    {0, u"OZM_TK_NO_ERROR"},
    {-1, u"OZM_TK_GENERAL_ERROR"},
    {-2, u"OZM_TK_BAD_INPUTS"},
    {-3, u"OZM_TK_USER_ABORT"},
    {-4, u"OZM_TK_E_NOT_FOUND"},
    {-5, u"OZM_TK_E_FOUND"},
    {-6, u"OZM_TK_LINE_TOO_LONG"},
    {-7, u"OZM_TK_CONTINUE"},
    {-8, u"OZM_TK_BAD_CONTEXT"},
    {-9, u"OZM_TK_NOT_IMPLEMENTED"},
    {-10, u"OZM_TK_OUT_OF_MEMORY"},
    {-11, u"OZM_TK_COMM_ERROR"},
    {-12, u"OZM_TK_NO_CHANGE"},
    {-13, u"OZM_TK_SUPP_PARENTS"},
    {-14, u"OZM_TK_PICK_ABOVE"},
    {-15, u"OZM_TK_INVALID_DIR"},
    {-16, u"OZM_TK_INVALID_FILE"},
    {-17, u"OZM_TK_CANT_WRITE"},
    {-18, u"OZM_TK_INVALID_TYPE"},
    {-19, u"OZM_TK_INVALID_PTR"},
    {-20, u"OZM_TK_UNAV_SEC"},
    {-21, u"OZM_TK_INVALID_MATRIX"},
    {-22, u"OZM_TK_INVALID_NAME"},
    {-23, u"OZM_TK_NOT_EXIST"},
    {-24, u"OZM_TK_CANT_OPEN"},
    {-25, u"OZM_TK_ABORT"},
    {-26, u"OZM_TK_NOT_VALID"},
    {-27, u"OZM_TK_INVALID_ITEM"},
    {-28, u"OZM_TK_MSG_NOT_FOUND"},
    {-29, u"OZM_TK_MSG_NO_TRANS"},
    {-30, u"OZM_TK_MSG_FMT_ERROR"},
    {-31, u"OZM_TK_MSG_USER_QUIT"},
    {-32, u"OZM_TK_MSG_TOO_LONG"},
    {-33, u"OZM_TK_CANT_ACCESS"},
    {-34, u"OZM_TK_OBSOLETE_FUNC"},
    {-35, u"OZM_TK_NO_COORD_SYSTEM"},
    {-36, u"OZM_TK_E_AMBIGUOUS"},
    {-37, u"OZM_TK_E_DEADLOCK"},
    {-38, u"OZM_TK_E_BUSY"},
    {-39, u"OZM_TK_E_IN_USE"},
    {-41, u"OZM_TK_BSPL_UNSUITABLE_DEGREE"},
    {-42, u"OZM_TK_BSPL_NON_STD_END_KNOTS"},
    {-43, u"OZM_TK_BSPL_MULTI_INNER_KNOTS"},
    {-44, u"OZM_TK_BAD_SRF_CRV"},
    {-45, u"OZM_TK_EMPTY"},
    {-46, u"OZM_TK_BAD_DIM_ATTACH"},
    {-47, u"OZM_TK_NOT_DISPLAYED"},
    {-48, u"OZM_TK_CANT_MODIFY"},
    {-49, u"OZM_TK_CHECKOUT_CONFLICT"},
    {-50, u"OZM_TK_CRE_VIEW_BAD_SHEET"},
    {-51, u"OZM_TK_CRE_VIEW_BAD_MODEL"},
    {-52, u"OZM_TK_CRE_VIEW_BAD_PARENT"},
    {-53, u"OZM_TK_CRE_VIEW_BAD_TYPE"},
    {-54, u"OZM_TK_CRE_VIEW_BAD_EXPLODE"},
    {-55, u"OZM_TK_UNATTACHED_FEATS"},
    {-56, u"OZM_TK_REGEN_AGAIN"},
    {-57, u"OZM_TK_DWGCREATE_ERRORS"},
};

constexpr Name extdata_status_names[] = {
    {0, u"OZMEXTDATA_TK_NO_ERROR"},
    {-1, u"OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS"},
    {-2, u"OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS"},
    {-3, u"OZMEXTDATA_TK_NAMES_TOO_LONG"},
    {-4, u"OZMEXTDATA_TK_SLOT_NOT_FOUND"},
    {-5, u"OZMEXTDATA_TK_BAD_KEY_BY_FLAG"},
    {-6, u"OZMEXTDATA_TK_INVALID_OBJ_TYPE"},
    {-7, u"OZMEXTDATA_TK_EMPTY_SLOT"},
    {-8, u"OZMEXTDATA_TK_BAD_DATA_ARGS"},
    {-9, u"OZMEXTDATA_TK_STREAM_TOO_LARGE"},
    {-10, u"OZMEXTDATA_TK_INVALID_SLOT_NAME"},
    {-11, u"OZMEXTDATA_TK_ERROR"},
};

constexpr Name surface_type_names[] = {
    {-3, u"OZM_SRF_NONE"},    {34, u"OZM_SRF_PLANE"},   {36, u"OZM_SRF_CYL"},     {37, u"OZM_SRF_CONE"},
    {38, u"OZM_SRF_TORUS"},   {39, u"OZM_SRF_COONS"},   {40, u"OZM_SRF_SPL"},     {41, u"OZM_SRF_FIL"},
    {42, u"OZM_SRF_RUL"},     {43, u"OZM_SRF_REV"},     {44, u"OZM_SRF_TABCYL"},  {45, u"OZM_SRF_B_SPL"},
    {46, u"OZM_SRF_FOREIGN"}, {48, u"OZM_SRF_CYL_SPL"}, {50, u"OZM_SRF_SPL2DER"},
};

template <std::size_t N> const char16_t* find_name(const Name (&table)[N], int code) {
    for (const Name& row : table) {
        if (row.code == code) {
            return row.name;
        }
    }
    return nullptr;
}

void write_trail(std::u16string_view text) {
    char16_t comment[trail_max + 1];
    btk::u16::copy(comment, sizeof comment / sizeof comment[0], text);
    OzmTrailfileCommentWrite(comment);
}

bool japanese() {
    return btk::u16::view(g_szLanguage) == u"japanese";
}

// Text in code page 932 converted through ICU, whole, before any cut.
std::u16string from_cp932(const char* in) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-932", &err);
    if (U_FAILURE(err)) {
        return std::u16string();
    }
    std::vector<char16_t> out(std::strlen(in) + 1);
    int32_t n = ucnv_toUChars(cnv, out.data(), static_cast<int32_t>(out.size()), in, -1, &err);
    ucnv_close(cnv);
    return U_FAILURE(err) ? std::u16string() : std::u16string(out.data(), static_cast<std::size_t>(n));
}

std::string to_cp932(std::u16string_view in) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-932", &err);
    if (U_FAILURE(err)) {
        return std::string();
    }
    std::vector<char> out(in.size() * 2 + 1);
    int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                static_cast<int32_t>(in.size()), &err);
    ucnv_close(cnv);
    return U_FAILURE(err) ? std::string() : std::string(out.data(), static_cast<std::size_t>(n));
}

// The longest prefix of a multibyte text that fits max bytes without
// splitting a UTF-8 sequence or a double-byte character.
std::size_t narrow_cut(const std::string& text, std::size_t max, bool cp932) {
    if (text.size() <= max) {
        return text.size();
    }
    if (cp932) {
        std::size_t i = 0;
        while (i < text.size()) {
            auto lead = static_cast<unsigned char>(text[i]);
            std::size_t width = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
            if (i + width > max) {
                break;
            }
            i += width;
        }
        return i;
    }
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    return n;
}

std::u16string status_name(int code) {
    char16_t name[256];
    CKRZ_Text::ErrorName(code, name);
    return std::u16string(name);
}

} // namespace

void CKRZ_Text::TrailEnter(const char16_t* name) {
    if (g_iTrailLevel != 0) {
        write_trail(u"-> " + std::u16string(btk::u16::view(name)) + u" ->");
    }
}

void CKRZ_Text::TrailLeave(const char16_t* name) {
    if (g_iTrailLevel != 0) {
        write_trail(u"<- " + std::u16string(btk::u16::view(name)) + u" <-");
    }
}

void CKRZ_Text::TrailResult(const char16_t* callee, const char16_t* caller, int status, bool failed) {
    if (g_iTrailLevel == 2 || (g_iTrailLevel == 1 && (failed || status != 0))) {
        write_trail(std::u16string(btk::u16::view(callee)) + u" in " +
                    std::u16string(btk::u16::view(caller)) + u" returned " + status_name(status));
    }
}

void CKRZ_Text::TrailComment(const char16_t* text) {
    if (g_iTrailLevel != 0) {
        write_trail(btk::u16::view(text));
    }
}

void CKRZ_Text::TrailFixedResult(const char16_t* label, const char16_t* caller, const char16_t* status_name) {
    if (g_iTrailLevel != 0) {
        write_trail(std::u16string(btk::u16::view(label)) + u" in " + std::u16string(btk::u16::view(caller)) +
                    u" returned " + std::u16string(btk::u16::view(status_name)));
    }
}

int CKRZ_Text::ErrorName(int code, char16_t* out) {
    btk::u16::copy(out, 256, u"OZM_TK_ERROR NOT FOUND");
    const char16_t* name = find_name(host_status_names, code);
    if (!name) {
        return -2;
    }
    btk::u16::copy(out, 256, name);
    return 0;
}

int CKRZ_Text::ExtdataErrorName(int code, char16_t* out, std::size_t size) {
    btk::u16::copy(out, size, u"OZMEXTDATA_TK_ERROR UNKNOWN");
    const char16_t* name = find_name(extdata_status_names, code);
    if (!name) {
        return -2;
    }
    btk::u16::copy(out, size, name);
    return 0;
}

int CKRZ_Text::SurfaceTypeName(int code, char16_t* out) {
    btk::u16::copy(out, 32, u"OZM_SRF_???");
    const char16_t* name = find_name(surface_type_names, code);
    if (!name) {
        return -4;
    }
    btk::u16::copy(out, 32, name);
    return 0;
}

char16_t* CKRZ_Text::ToWide(char16_t* out, const char* in, std::size_t size) {
    if (!out || size == 0) {
        return out;
    }
    if (!in) {
        out[0] = 0;
        return out;
    }
    if (japanese()) {
        btk::u16::copy(out, size, from_cp932(in));
        return out;
    }
    // The bytes are cut to the buffer first; a character the cut splits cannot be converted and is
    // left out with its lead byte.
    std::string bytes(in, std::min(std::strlen(in), size - 1));
    std::size_t start = bytes.size();
    for (int back = 0; start > 0 && back < 3 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80;
         ++back) {
        --start;
    }
    if (start > 0) {
        const auto first = static_cast<unsigned char>(bytes[start - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (start - 1 + length > bytes.size()) {
            bytes.resize(start - 1);
        }
    }
    std::vector<char16_t> wide(size);
    if (tk_multibyte_to_wide(wide.data(), static_cast<int>(size), bytes.c_str(), -1) != 0) {
        wide[0] = 0;
    }
    btk::u16::copy(out, size, btk::u16::view(wide.data()));
    return out;
}

char* CKRZ_Text::ToNarrow(char* out, const char16_t* in, std::size_t size) {
    if (!out || size == 0) {
        return out;
    }
    bool cp932 = japanese();
    std::string text = cp932 ? to_cp932(btk::u16::view(in)) : btk::u16::narrow(btk::u16::view(in));
    std::size_t n = narrow_cut(text, size - 1, cp932);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return out;
}

char* CKRZ_Text::ToNarrowMessage(char* out, const char16_t* in) {
    return ToNarrow(out, in, 256);
}
