// The toolkit's own embedded browser: the thirteen functions of the BrowserWindow's interface over the
// HTML renderer, each browser a child window of the component's native window. It opens local files
// and "about:blank" only, follows links below the page's folder and records each followed link as a
// step (its URL).
#pragma once

// Binds the thirteen names to the built-in browser unless any of them is bound already (a binding an
// embedder made first keeps all of its names). 1 when bound, 0 when left alone.
int ui_builtin_browser_bind();
