// The lowest and highest points of a surface's boundary along a direction, as hole recognition asks
// for them: the first lowest and first highest of 73 x 73 samples over the surface's u and v ranges
// (u outer, v inner; a plane answers with its origin).
#pragma once

#include "host/model.h"

namespace kormo::api {

// d is a unit vector. Cylinders and cones evaluate only the samples that can be extreme.
void surface_extremes(const Surface& s, Vec3 d, Vec3* lo, Vec3* hi);
// The same by evaluating every sample; surface_extremes answers exactly as this does.
void sampled_surface_extremes(const Surface& s, Vec3 d, Vec3* lo, Vec3* hi);

} // namespace kormo::api
