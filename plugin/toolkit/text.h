// CKRZ_Text: the plug-in's trail comments, names of host status codes,
// conversion between wide and multibyte text, and keyed messages of the
// plug-in's message file shown in the host's message area.
#pragma once

#include <cstddef>

// Trail-log level: 0 none, 1 entry/exit and failed calls, 2 every call.
extern int g_iTrailLevel;
// Interface language that selects the code page of the conversions.
extern char16_t g_szLanguage[82];
extern char16_t g_szMsgFile[260];
extern char16_t g_szMsgPrefix[260];

class CKRZ_Text {
public:
    virtual ~CKRZ_Text() = default;

    static void TrailEnter(const char16_t* name);
    static void TrailLeave(const char16_t* name);
    static void TrailResult(const char16_t* callee, const char16_t* caller, int status, bool failed);
    // A plain comment, written whenever the level is not 0.
    static void TrailComment(const char16_t* text);
    // A result line with a fixed status name, written at levels 1 and 2.
    static void TrailFixedResult(const char16_t* label, const char16_t* caller, const char16_t* status_name);

    static int ErrorName(int code, char16_t* out);
    static int ExtdataErrorName(int code, char16_t* out, std::size_t size);
    static int SurfaceTypeName(int code, char16_t* out);

    static char16_t* ToWide(char16_t* out, const char* in, std::size_t size);
    static char* ToNarrow(char* out, const char16_t* in, std::size_t size);
    static char* ToNarrowMessage(char* out, const char16_t* in);

    static int MessageToBuffer(const char16_t* key, const char16_t* file, const char16_t* prefix,
                               char16_t* out, std::size_t size);
    static void MessageDisplay(const char16_t* key_or_text, const char16_t* file);
    static int MessageToBufferEx(char16_t* out, const char16_t* file, const char16_t* key,
                                 const char16_t* arg);
    static int MessageDisplayKey(const char16_t* file, const char16_t* prefix, const char16_t* key,
                                 const void* arg1, const void* arg2);
    static int MessageStringRead(char16_t* out, int count);
};

// One function's trail entry and exit: the entry comment when it is made, the exit comment when it
// goes, so that every way out of the function leaves the trail. The name must outlive the scope.
class CKRZ_TrailScope {
public:
    explicit CKRZ_TrailScope(const char16_t* name) : m_Name(name) { CKRZ_Text::TrailEnter(name); }
    ~CKRZ_TrailScope() { CKRZ_Text::TrailLeave(m_Name); }
    CKRZ_TrailScope(const CKRZ_TrailScope&) = delete;
    CKRZ_TrailScope& operator=(const CKRZ_TrailScope&) = delete;

private:
    const char16_t* m_Name;
};
