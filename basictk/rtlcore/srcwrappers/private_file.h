// Files that nobody else may plant or read: made with exclusive creation, without following a
// link, in a folder only the user can enter.
#pragma once

// Makes `folder` (mode 0700) when it is missing; refuses one that is a link, not a folder, or not
// the user's. 0, or -1 with errno.
int btk_private_folder(const char* folder);

// Creates `name` in the private folder `folder` (mode 0600) for writing; an existing file or link
// of that name is never opened. The descriptor, or -1 with errno.
int btk_private_file_create(const char* folder, const char* name);
