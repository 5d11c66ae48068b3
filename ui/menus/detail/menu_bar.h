// Shared between the menu bar's files: its own attribute ids and the item-list helpers.
#pragma once

#include "ui/resources/db/db.h"

#include <string>
#include <vector>

namespace menu_bar {

enum : int {
    k_MenuBarAnimated = 600,
    k_WasResized = 601,
    k_AppMenuBar = 602,
    k_ItemWidth = 696,
    // 697 here, not the pane's 698: the names of class attributes resolve per class.
    k_ItemHeight = 697,
};

std::vector<std::string> Strings(DBHandle bar, int attribute);
int StoreStrings(DBHandle bar, int attribute, const std::vector<std::string>& values);
// VisibleNames when it holds a name, otherwise Names.
std::vector<std::string> ItemList(DBHandle bar);

struct ItemSize {
    int width;
    int height;
};
// The size of one title: its text without mnemonic marks and a margin round it.
ItemSize SizeOf(DBHandle bar, const std::u16string& label);

// The main view: made at the first placement, drawn with the titles in a row.
int Resize(DBHandle bar, int x, int y, int width, int height);
int Unrealize(DBHandle bar);
void Repaint(DBHandle bar);
int DrawForeground(DBHandle bar, void* target, void* paint);

} // namespace menu_bar
