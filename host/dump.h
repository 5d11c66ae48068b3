// The listing of a model as the loader and the part builder produced it, and the sorted dump of
// the session's state at its end; tests compare both with golden files.
#pragma once

#include <string>
#include <vector>

namespace kormo {

struct Model;
class Session;

// Features, surfaces, edges, axes, points and coordinate systems, one a line, in load order.
std::vector<std::string> list_model(const Model& model);

// Plug-ins, commands, recorded events and the state of every model, sorted.
std::vector<std::string> dump_lines(const Session& session);

} // namespace kormo
