// OzmMessageToBuffer over the test plug-in's message file: placeholders by address, translation
// lines, the fallback text after "|||", missing keys and files, and a text cut to the line.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/script.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kormo;

const std::string text_dir = std::string(HOST_FIXTURES) + "/text";

int to_buffer(OzmLine line, const char16_t* file, const char* key, const void* a0 = nullptr,
              const void* a1 = nullptr) {
    return api::OzmMessageToBuffer_v(1, line, file, key, a0, a1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, text_dir.c_str());
}

TEST(Messages, TextsComeFromTheFileFilledWithTheArguments) {
    int count = 3, status = -31;
    double depth = 12.5;
    int id = 7;
    std::u16string wide = u"two words";
    struct Case {
        const char* key;
        const void* a0;
        const void* a1;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"test_started", nullptr, nullptr, 0, "The test plug-in started."},
        {"test_hello %0s %1d", "you", &count, 0, "Hallo you, 3 Mal."},
        {"test_hit %0d %1f", &id, &depth, 0, "Surface 7 at depth 12.5000."},
        {"test_read %0w %1d", wide.c_str(), &status, 0, "Read \"two words\", status -31."},
        {"TEST_STARTED", nullptr, nullptr, 0, "The test plug-in started."},
        {"no_such_key|||%0s", "fallback", nullptr, 0, "fallback"},
        {"no_such_key", nullptr, nullptr, OZM_TK_MSG_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        OzmLine line = u"x";
        EXPECT_EQ(to_buffer(line, u"test_msg.txt", c.key, c.a0, c.a1), c.status) << c.key;
        EXPECT_EQ(btk::u16::to_utf8(line), c.text) << c.key;
    }
    OzmLine line = u"x";
    EXPECT_EQ(to_buffer(line, u"no_such_msg.txt", "test_started"), OZM_TK_MSG_NOT_FOUND);
}

// A message file of the host's own that the plug-in's folder lacks comes from the host's text folder,
// in the language of the caller's folder.
TEST(Messages, HostMessageFilesServeThePlugInsThatNameThem) {
    const std::u16string file = u"holechart_options.cfg";
    struct Case {
        std::string dir;
        const char* text;
    };
    const Case cases[] = {
        {text_dir, "The input configuration file holechart_options.cfg does not exist."},
        {std::string(HOST_FIXTURES) + "/german",
         "Die Eingabe-Konfigurationsdatei holechart_options.cfg existiert nicht."},
    };
    for (const Case& c : cases) {
        OzmLine line = u"x";
        EXPECT_EQ(api::OzmMessageToBuffer_v(1, line, u"msgtxt_g03.txt",
                                            "The input configuration file %0w does not exist.", file.c_str(),
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, c.dir.c_str()),
                  0)
            << c.dir;
        EXPECT_EQ(btk::u16::to_utf8(line), c.text) << c.dir;
    }
}

TEST(Messages, ALongTextIsCutToTheLine) {
    std::string long_text(120, 'a');
    OzmLine line = u"";
    EXPECT_EQ(to_buffer(line, u"test_msg.txt", "no_such_key|||%0s", long_text.c_str()), OZM_TK_MSG_TOO_LONG);
    EXPECT_EQ(btk::u16::to_utf8(line), long_text.substr(0, 80));
}

// Numbers typed in the message area: the value within its range, an empty line for the caller's
// default, quit; a number the range refuses ends the script, as a user would be asked again.
TEST(Messages, NumbersTypedInTheMessageArea) {
    session().script = Script::parse("text 12\ntext\ntext -0.25\nquit\n", "numbers.script");
    const int range[2] = {1, 20};
    int integer = 0;
    EXPECT_EQ(api::OzmMessageIntegerRead_v(0, range, &integer), OZM_TK_NO_ERROR);
    EXPECT_EQ(integer, 12);
    EXPECT_EQ(api::OzmMessageIntegerRead_v(0, nullptr, &integer), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(integer, 12);
    double real = 0;
    EXPECT_EQ(api::OzmMessageDoubleRead_v(0, nullptr, &real), OZM_TK_NO_ERROR);
    EXPECT_EQ(real, -0.25);
    EXPECT_EQ(api::OzmMessageDoubleRead_v(0, nullptr, &real), OZM_TK_MSG_USER_QUIT);
}

void read_out_of_range() {
    session().script = Script::parse("text 30\n", "range.script");
    const int range[2] = {1, 20};
    int value = 0;
    api::OzmMessageIntegerRead_v(0, range, &value);
}

TEST(MessagesDeathTest, ANumberOutsideTheRangeEndsTheScript) {
    EXPECT_EXIT(read_out_of_range(), testing::ExitedWithCode(exit_script_failed),
                "range.script:1: OzmMessageIntegerRead takes no \"30\"");
}

} // namespace
