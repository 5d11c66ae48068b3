// Names of files that a document refers to (style sheets, images), resolved against the document's
// folder. A document comes from outside, so its names may reach only below that folder.
#pragma once

// A new text (freed with freemem): the percent-decoded name joined to the base directory, or null
// when the name is refused: empty, holding a NUL or a ".." part, absolute, UNC, or with a "name:"
// prefix.
char* _ui_html_resolve_name(const char* base_dir, const char* name);
