// The part builder: a block with holes, given by position, axis and stages, expanded at load into
// the surfaces, edges, axes and features a modelled part would have.
#pragma once

#include "host/json_reader.h"
#include "host/model.h"

namespace kormo {

// Reads one dimension object, as features in model files and the builder's holes give them.
Dimension read_dimension(JsonObject& dimension);

// Adds the block and its holes described by the builder object to the model.
void expand_builder(JsonObject builder, Model& model);

// Feature types the builder gives its features.
constexpr int feature_type_protrusion = 917;
constexpr int feature_type_hole = 911;
constexpr int feature_type_datum_axis = 926;

} // namespace kormo
