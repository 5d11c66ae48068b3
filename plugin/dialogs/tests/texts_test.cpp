// The installation's texts that the commands and dialogs name: every menu label and help text,
// every dialog message and GUI text is found through the host (the host otherwise shows the raw
// key), and both languages hold the same keys.
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include <fstream>
#include <set>
#include <string>

namespace dialogs_test {
namespace {

using Texts = KormoDialogs;

// Collects the keys of one text file: the first word of each line that begins with the prefix. A
// file that cannot be opened gives an empty set, not an error, so a caller has to check for
// emptiness itself.
std::set<std::string> keys_of(const std::string& language, const std::string& file,
                              const std::string& prefix) {
    std::ifstream in(std::string(PLUGIN_ENTRY_DIR) + "/text/" + language + "/" + file);
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 looks at the start of the line alone, so a prefix further along,
        // say inside a text, does not count.
        if (line.rfind(prefix, 0) == 0) {
            // A line "tvq100_MNU_create Text" gives "tvq100_MNU_create"; without a space, find
            // returns npos and the whole line is the key.
            keys.insert(line.substr(0, line.find(' ')));
        }
    }
    return keys;
}

TEST_F(Texts, EveryNamedKeyHasItsText) {
    struct Case {
        const char16_t* file;
        const char16_t* prefix;
        std::vector<const char16_t*> keys;
    };
    // The lists are kept by hand and hold the keys without their prefix: a key newly used by a
    // command or dialog is checked once it is added here.
    const Case cases[] = {
        {u"tvq100_mnu.txt",
         u"tvq100_MNU_",
         {u"create",        u"create_help",        u"export",        u"export_help",
          u"update",        u"update_help",        u"intersect",     u"intersect_help",
          u"delete",        u"delete_help",        u"movetabs",      u"movetabs_help",
          u"movetabrows",   u"movetabrows_help",   u"notes_auto",    u"notes_auto_help",
          u"notes_arrange", u"notes_arrange_help", u"show_note",     u"show_note_help",
          u"change_id",     u"change_id_help",     u"define_viewnr", u"define_viewnr_help",
          u"excludesel",    u"excludesel_help",    u"excludeshow",   u"excludeshow_help",
          u"excluderessel", u"excluderessel_help", u"excluderesall", u"excluderesall_help",
          u"options",       u"options_help",       u"userguide",     u"userguide_help",
          u"info",          u"info_help"}},
        {u"tvq100_msg.txt",
         u"tvq100_MSG_",
         {u"benutzerabbruch",
          u"fertig",
          u"no_udfs_found",
          u"no_holes_found",
          u"prepare_dialog",
          u"prepare_main_list",
          u"prepare_table_lists",
          u"exclude_show",
          u"selcsys_create",
          u"sel_origin",
          u"60csyscreate2",
          u"60csysexists",
          u"nicht_drawingmode",
          u"sel_xaxis",
          u"sel_yaxis",
          u"create_csys_error",
          u"cannot_get_viewdata",
          u"select_view_for_csys",
          u"fehler",
          u"no_tab_for_update"}},
        {u"tvq100_gui.txt",
         u"tvq100_GUI_",
         {u"export_tables", u"create_tables", u"OK", u"Next", u"all_holes"}},
        {u"tvq100_gui.txt",
         u"tvq100_GUI_",
         {u"del", u"onetabformat_must", u"COLUMN", u"60standardvalues", u"60spezial_values",
          u"60holetype_values"}},
    };
    for (const Case& c : cases) {
        for (const char16_t* key : c.keys) {
            SCOPED_TRACE(btk::u16::narrow(key));
            // Zeroed so that the emptiness check below keeps its meaning: a call that reported 0
            // but wrote nothing would fail it.
            char16_t text[256] = {};
            EXPECT_EQ(CKRZ_Text::MessageToBuffer(key, c.file, c.prefix, text, 256), 0);
            EXPECT_NE(text[0], u'\0');
        }
    }
}

TEST_F(Texts, BothLanguagesHoldTheSameKeys) {
    struct Case {
        const char* file;
        const char* prefix;
    };
    // The option texts are compared here although none of their keys is looked up above.
    for (const Case& c : {Case{"tvq100_mnu.txt", "tvq100_MNU_"}, Case{"tvq100_msg.txt", "tvq100_MSG_"},
                          Case{"tvq100_gui.txt", "tvq100_GUI_"}, Case{"tvq100_opt.txt", "tvq100_OPT_"}}) {
        SCOPED_TRACE(c.file);
        const std::set<std::string> english = keys_of("usascii", c.file, c.prefix);
        // Two files that are missing or hold no such key would compare equal as empty sets; this
        // check catches that.
        EXPECT_FALSE(english.empty());
        // Comparing sets finds a key lacking on either side; order, repeats and the texts
        // themselves play no part.
        EXPECT_EQ(keys_of("german", c.file, c.prefix), english);
    }
}

} // namespace
} // namespace dialogs_test
