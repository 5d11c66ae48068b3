// The picture of the session's drawings: each sheet with its frame, the views with their outlines
// and names, the holes of each view's model as seen in the view, tables with their grids and cell
// texts, notes with their leaders, symbols, and the datum axes and points made in the session. In
// sheet units (y up on the sheet, so flipped for SVG), one picture a person opens in a browser.
#pragma once

#include <string>

namespace kormo {

class Session;

// The SVG text of every drawing the session holds, one sheet below the other.
std::string drawings_svg(const Session& session);

} // namespace kormo
